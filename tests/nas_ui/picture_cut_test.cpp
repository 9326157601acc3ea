#include "nas_ui/images/picture_cut.h"

#include <QPainter>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

using namespace nas::ui;

namespace {

// Counts its paints, so that a test sees the repaint a finished cut asks for.
class PaintCounter : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

// Red on the left half, blue on the right.
QImage twoHalves(QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.fillRect(0, 0, size.width() / 2, size.height(), Qt::red);
    painter.fillRect(size.width() / 2, 0, size.width() - size.width() / 2, size.height(), Qt::blue);
    return image;
}

}  // namespace

// The fitted copy comes from a worker and repaints its widget; it is made at the area's device pixels, so that a
// paint copies it as it is; a new size keeps the old copy on show until the new one is there; a new picture drops
// the old one's copies.
TEST(PictureCut, FitsThePictureOffTheUIThreadAndRepaintsItsWidget) {
    PaintCounter owner;
    owner.resize(200, 200);
    owner.show();
    PictureCut cut(&owner);
    EXPECT_EQ(cut.fitted(QSizeF(100, 100), 2.0), nullptr) << "no picture: nothing to draw";

    cut.setSource(twoHalves(QSize(400, 200)));
    EXPECT_EQ(cut.fitted(QSizeF(100, 100), 2.0), nullptr) << "the copy is made on a worker, never in the paint";
    const int paintsBefore = owner.paints;
    ASSERT_TRUE(QTest::qWaitFor([&] { return cut.ready(QSizeF(100, 100), 2.0); }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return owner.paints > paintsBefore; })) << "the widget is repainted when the copy is there";
    const QImage* copy = cut.fitted(QSizeF(100, 100), 2.0);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->size(), QSize(200, 200));
    EXPECT_EQ(copy->devicePixelRatio(), 2.0);
    // Covering a square with a 2:1 picture keeps its middle: red left of the centre line, blue right of it.
    EXPECT_EQ(copy->pixelColor(40, 100), QColor(Qt::red));
    EXPECT_EQ(copy->pixelColor(160, 100), QColor(Qt::blue));

    const QImage* meanwhile = cut.fitted(QSizeF(60, 60), 2.0);
    ASSERT_NE(meanwhile, nullptr) << "the copy for the old size shows until the new one is made";
    EXPECT_EQ(meanwhile->size(), QSize(200, 200));
    ASSERT_TRUE(QTest::qWaitFor([&] { return cut.ready(QSizeF(60, 60), 2.0); }));
    EXPECT_EQ(cut.fitted(QSizeF(60, 60), 2.0)->size(), QSize(120, 120));

    cut.setSource(twoHalves(QSize(40, 40)));
    EXPECT_EQ(cut.fitted(QSizeF(60, 60), 2.0), nullptr) << "the earlier picture is not shown any more";
    ASSERT_TRUE(QTest::qWaitFor([&] { return cut.ready(QSizeF(60, 60), 2.0); }));
}

// Contained, the copy keeps the picture's shape inside the area; painting draws it centred.
TEST(PictureCut, AContainedPictureKeepsItsShapeAndIsDrawnCentred) {
    QWidget owner;
    PictureCut cut(&owner, PictureCut::Fit::contain);
    cut.setSource(twoHalves(QSize(400, 200)));
    cut.fitted(QSizeF(100, 100), 1.0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return cut.ready(QSizeF(100, 100), 1.0); }));
    EXPECT_EQ(cut.fitted(QSizeF(100, 100), 1.0)->size(), QSize(100, 50));

    QImage canvas(100, 100, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    ASSERT_TRUE(cut.paint(painter, QRectF(0, 0, 100, 100)));
    painter.end();
    EXPECT_EQ(canvas.pixelColor(50, 10), QColor(Qt::white)) << "above the picture";
    EXPECT_EQ(canvas.pixelColor(10, 50), QColor(Qt::red));
    EXPECT_EQ(canvas.pixelColor(90, 50), QColor(Qt::blue));
    EXPECT_EQ(canvas.pixelColor(50, 90), QColor(Qt::white)) << "below the picture";
}

// A widget that goes before its copy is made is left alone.
TEST(PictureCut, ACopyForAWidgetThatWentIsDropped) {
    auto owner = std::make_unique<QWidget>();
    auto cut = std::make_unique<PictureCut>(owner.get());
    cut->setSource(twoHalves(QSize(2000, 1000)));
    cut->fitted(QSizeF(500, 500), 1.0);
    cut.reset();
    owner.reset();
    QTest::qWait(50);
    SUCCEED();
}
