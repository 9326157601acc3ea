#include "nas_ui/paint/banded_image.h"

#include "nas_ui/paint/row_bands.h"

#include <QImage>
#include <QPainter>

namespace nas::ui {

void drawImageInBands(QPainter& painter, const QPointF& at, const QImage& image) {
    const double ratio = image.devicePixelRatio();
    forRowBands(0, image.height(), kUnthreadedRows, [&](int top, int rows) {
        painter.drawImage(QPointF(at.x(), at.y() + top / ratio), image, QRectF(0, top, image.width(), rows));
    });
}

}  // namespace nas::ui
