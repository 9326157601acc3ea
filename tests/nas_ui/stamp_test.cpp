// A mark painted once and copied after: the copy shows what the paint shows, a mark that differs in anything its key
// tells is painted anew, and a painter that keeps what is drawn (a recording) is given the paint itself.
#include "nas_ui/paint/stamp.h"

#include <QImage>
#include <QPainter>
#include <QPicture>
#include <gtest/gtest.h>

#include "support/image_difference.h"

#include <algorithm>
#include <cstdlib>

using namespace nas::ui;

namespace {

// A disc of `color` filling the box.
void disc(QPainter& painter, const QRectF& box, const QColor& color) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(box);
}

QImage canvas(double ratio) {
    QImage image((QSizeF(60, 40) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    return image;
}


}  // namespace

TEST(Stamp, ACopyShowsWhatThePaintShowsAndAnotherKeyIsPaintedAnew) {
    const struct {
        const char* what;
        double ratio;
    } cases[] = {{"at one pixel a point", 1.0}, {"on a sharper screen", 2.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int painted = 0;
        QImage direct = canvas(c.ratio), stamped = canvas(c.ratio);
        {
            QPainter painter(&direct);
            for (int i = 0; i < 3; ++i) disc(painter, QRectF(10, 8, 20, 20), Qt::darkCyan);
            disc(painter, QRectF(34, 8, 20, 20), Qt::darkRed);
        }
        {
            QPainter painter(&stamped);
            for (int i = 0; i < 3; ++i)
                drawStamp(painter, QPointF(10, 8), {QStringLiteral("disc"), {}, QColor(Qt::darkCyan).rgba(), 20, 20}, [&](QPainter& p, const QRectF& box) {
                    ++painted;
                    disc(p, box, Qt::darkCyan);
                });
            // The same mark in another colour is another picture.
            drawStamp(painter, QPointF(34, 8), {QStringLiteral("disc"), {}, QColor(Qt::darkRed).rgba(), 20, 20}, [&](QPainter& p, const QRectF& box) {
                ++painted;
                disc(p, box, Qt::darkRed);
            });
        }
        EXPECT_EQ(painted, 2) << "painted once for each key, then copied";
        // Blended over the canvas rather than painted on it, an edge pixel may round a step apart.
        EXPECT_LE(nas::test::largestChannelDifference(stamped, direct), 2) << "placed on whole pixels, the copy is the paint";
    }
}

TEST(Stamp, ARecordingIsGivenThePaintItself) {
    QPicture recording;
    int painted = 0;
    {
        QPainter painter(&recording);
        for (int i = 0; i < 2; ++i)
            drawStamp(painter, QPointF(5, 5), {QStringLiteral("recorded"), {}, 0, 10, 10}, [&](QPainter& p, const QRectF& box) {
                ++painted;
                disc(p, box, Qt::black);
            });
    }
    EXPECT_EQ(painted, 2);
    EXPECT_EQ(recording.boundingRect(), QRect(5, 5, 10, 10));
}
