#include "nas_ui/paint/banded_image.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace nas::ui;

namespace {

// Every row and column a colour of its own, so that a band drawn a row off shows.
QImage numbered(QSize size, double ratio) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) image.setPixelColor(x, y, QColor(x % 256, y % 256, (y / 256) * 40, 200));
    image.setDevicePixelRatio(ratio);
    return image;
}

QImage canvas(double ratio) {
    QImage target(QSize(420, 420) * ratio, QImage::Format_ARGB32_Premultiplied);
    target.setDevicePixelRatio(ratio);
    target.fill(Qt::white);
    return target;
}

}  // namespace

// Drawn in bands, an image or a part of one lands exactly where and as one drawImage call puts it.
TEST(BandedImage, DrawsTheSamePixelsAsOneCopy) {
    struct Case {
        const char* name;
        double ratio;
        QRect source;  // empty: the whole image
        QPointF at;
    };
    const Case cases[] = {
        {"whole, ratio 1", 1, {}, {10, 20}},
        {"whole, ratio 2", 2, {}, {10, 20}},
        {"a part, ratio 1", 1, {30, 70, 200, 250}, {5, 7}},
        {"a part, ratio 2", 2, {30, 70, 200, 250}, {5, 7}},
        {"a part reaching past the image", 1, {0, 200, 100, 400}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage image = numbered(QSize(300, 330), c.ratio);
        QImage banded = canvas(c.ratio), single = canvas(c.ratio);
        {
            QPainter painter(&banded);
            if (c.source.isEmpty()) drawImageInBands(painter, c.at, image);
            else drawImageInBands(painter, c.at, image, c.source);
        }
        {
            QPainter painter(&single);
            const QRect part = c.source.isEmpty() ? image.rect() : (c.source & image.rect());
            const QPointF shift = QPointF(part.topLeft() - (c.source.isEmpty() ? QPoint() : c.source.topLeft())) / c.ratio;
            painter.drawImage(c.at + shift, image, part);
        }
        EXPECT_EQ(banded, single);
    }
}
