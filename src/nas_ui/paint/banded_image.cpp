/*
 * Splits an image draw into successive bands of rows, and tells whether a painter runs on the
 * raster engine.
 */
#include "nas_ui/paint/banded_image.h"

#include "nas_ui/paint/row_bands.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>

namespace nas::ui {

void drawImageInBands(QPainter& painter, const QPointF& at, const QImage& image) { drawImageInBands(painter, at, image, image.rect()); }

void drawImageInBands(QPainter& painter, const QPointF& at, const QImage& image, const QRect& source) {
    const double ratio = image.devicePixelRatio();
    const QRect part = source & image.rect();
    forRowBands(part.top(), part.height(), kUnthreadedRows, [&](int top, int rows) {
        // Rows count image pixels, the target logical units: at ratio 2, a band 64 rows below
        // source.top() lands 32 units lower.
        painter.drawImage(QPointF(at.x(), at.y() + (top - source.top()) / ratio), image, QRectF(part.left(), top, part.width(), rows));
    });
}

bool paintsPixels(const QPainter& painter) {
    const QPaintEngine* engine = painter.paintEngine();
    // An inactive painter has no engine and gives false.
    return engine && engine->type() == QPaintEngine::Raster;
}

}  // namespace nas::ui
