/*
 * Draws small repeated marks from a per-thread cache of pictures, looked up by key and pixel
 * ratio. A miss renders the mark into a transparent image and stores it. Where a picture would not
 * do, or is too large to keep, the caller's paint function draws straight onto the painter.
 */
#include "nas_ui/paint/stamp.h"

#include "nas_ui/paint/banded_image.h"

#include <QCache>
#include <QHashFunctions>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>

#include <cmath>

namespace nas::ui {

namespace {

struct SizedStamp {
    StampKey key;
    double ratio = 1;

    bool operator==(const SizedStamp& other) const = default;
};

size_t qHash(const SizedStamp& stamp, size_t seed = 0) { return qHashMulti(seed, stamp.key, stamp.ratio); }

// A few screens of marks; each is small.
constexpr qsizetype kKeptKilobytes = 8 * 1024;

}  // namespace

size_t qHash(const StampKey& key, size_t seed) { return qHashMulti(seed, key.what, key.font, key.color, key.width, key.height); }

void drawStamp(QPainter& painter, const QPointF& topLeft, const StampKey& key, const std::function<void(QPainter&, const QRectF&)>& paint) {
    const QRectF box(0, 0, key.width, key.height);
    const QTransform& world = painter.worldTransform();
    if (!paintsPixels(painter) || world.type() > QTransform::TxTranslate || box.isEmpty()) {
        painter.save();
        painter.translate(topLeft);
        paint(painter, box);
        painter.restore();
        return;
    }
    const double ratio = painter.device()->devicePixelRatioF();
    // Painters are used from more than one thread (pictures made on workers): each keeps its own.
    thread_local QCache<SizedStamp, QImage> kept(kKeptKilobytes);
    const SizedStamp sized{key, ratio};
    QImage* image = kept.object(sized);
    if (!image) {
        const QSize pixels(int(std::ceil(key.width * ratio)), int(std::ceil(key.height * ratio)));
        image = new QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        image->setDevicePixelRatio(ratio);
        image->fill(Qt::transparent);
        {
            QPainter stamp(image);
            // Only the render hints carry over, not the painter's pen, font or opacity, so `paint`
            // must set what it needs. Neither the hints nor `paint` are in the key: the first call
            // for a key decides the picture.
            stamp.setRenderHints(painter.renderHints());
            paint(stamp, box);
        }
        // The cache owns the image from here. The + 1 gives pictures under 1 KB a cost too.
        kept.insert(sized, image, qsizetype(image->sizeInBytes() / 1024) + 1);
        // Too large to keep: inserting it deleted it.
        if (!kept.contains(sized)) {
            painter.save();
            painter.translate(topLeft);
            paint(painter, box);
            painter.restore();
            return;
        }
    }
    // On whole device pixels the picture is copied, not resampled.
    const QPointF device = world.map(topLeft) * ratio;
    // At ratio 1.5, a mapped x of 10.3 is device pixel 15.45, rounded to 15, so the shift is 10 -
    // 10.3 = -0.3.
    const QPointF shift = QPointF(std::round(device.x()), std::round(device.y())) / ratio - world.map(topLeft);
    drawImageInBands(painter, topLeft + shift, *image);
}

}  // namespace nas::ui
