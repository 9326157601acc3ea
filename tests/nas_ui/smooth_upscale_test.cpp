#include "nas_ui/paint/smooth_upscale.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include "support/image_difference.h"

#include <cstdlib>

using namespace nas::ui;

namespace {

// An opaque picture whose channels change at different rates across and down, and one sharp step.
QImage picture(QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb((x * 255) / std::max(1, size.width() - 1), (y * 255) / std::max(1, size.height() - 1),
                                      x < size.width() / 2 ? 30 : 220));
    return image;
}

// Qt's smooth scaling, which the upscale stands in for.
QImage qtScaled(const QImage& source, QSize size) {
    QImage out(size, QImage::Format_RGB32);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QRect(QPoint(0, 0), size), source);
    return out;
}


}  // namespace

// The whole scaled up is Qt's smooth scaling to within a step of rounding; any part of it, filled alone into a band
// of its own size, is exactly that part of the whole.
TEST(SmoothUpscale, MatchesQtsSmoothScalingAndEveryPartIsThatPartOfTheWhole) {
    struct Case { QSize from; QSize to; };
    for (const Case c : {Case{{300, 200}, {1200, 800}}, Case{{105, 79}, {421, 317}}, Case{{1, 1}, {3, 5}}, Case{{40, 30}, {40, 30}}}) {
        const QImage source = picture(c.from);
        QImage whole(c.to, QImage::Format_RGB32);
        upscaleSmoothly(source, c.to, whole.rect(), whole);
        EXPECT_LE(nas::test::largestChannelDifference(whole, qtScaled(source, c.to)), 2) << c.to.width();
        for (const QRect part : {QRect(0, 0, c.to.width(), 1), QRect(c.to.width() / 3, c.to.height() / 2, c.to.width() / 2, c.to.height() / 2),
                                 QRect(c.to.width() - 1, c.to.height() - 1, 1, 1)}) {
            QImage band(part.size(), QImage::Format_RGB32);
            upscaleSmoothly(source, c.to, part, band);
            EXPECT_TRUE(band == whole.copy(part)) << c.to.width() << " " << part.x() << "," << part.y();
        }
    }
}
