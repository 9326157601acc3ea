#include "nas_ui/images/cover_tile.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace nas::ui {

QImage coverTile(const QImage& source, QSize pixels, double radius, double ratio) {
    QImage tile(pixels, QImage::Format_ARGB32_Premultiplied);
    tile.fill(Qt::transparent);
    if (!source.isNull() && !pixels.isEmpty()) {
        QPainter painter(&tile);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRectF box(QPointF(0, 0), QSizeF(pixels));
        if (radius > 0) {
            QPainterPath clip;
            clip.addRoundedRect(box, radius, radius);
            painter.setClipPath(clip);
        }
        const QSizeF size = source.size();
        const double scale = std::max(box.width() / size.width(), box.height() / size.height());
        const QSizeF shown(box.width() / scale, box.height() / scale);
        painter.drawImage(box, source, QRectF((size.width() - shown.width()) / 2, (size.height() - shown.height()) / 2, shown.width(), shown.height()));
    }
    tile.setDevicePixelRatio(ratio);
    return tile;
}

}  // namespace nas::ui
