/*
 * Paints a picture into a new transparent tile of an exact pixel size, with one shared routine
 * doing the work for both the cropping and the fitting variant.
 */
#include "nas_ui/images/cover_tile.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace nas::ui {

namespace {

QImage fittedTile(const QImage& source, QSize pixels, double radius, double ratio, bool contain) {
    QImage tile(pixels, QImage::Format_ARGB32_Premultiplied);
    tile.fill(Qt::transparent);
    // A null source leaves the tile fully transparent; the check also keeps the divisions by the
    // source's size below from dividing by zero.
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
        if (contain) {
            const QSizeF shown = size.scaled(box.size(), Qt::KeepAspectRatio);
            painter.drawImage(QRectF(QPointF((box.width() - shown.width()) / 2, (box.height() - shown.height()) / 2), shown), source);
        } else {
            // The larger ratio fills both sides: a 400x200 source in a 100x100 box gives 0.5, so
            // the centred 200x200 part from x = 100 is drawn.
            const double scale = std::max(box.width() / size.width(), box.height() / size.height());
            const QSizeF shown(box.width() / scale, box.height() / scale);
            painter.drawImage(box, source, QRectF((size.width() - shown.width()) / 2, (size.height() - shown.height()) / 2, shown.width(), shown.height()));
        }
    }
    // Set only after painting, since a painter on an image with a ratio scales its coordinates,
    // and `box` is in device pixels.
    tile.setDevicePixelRatio(ratio);
    return tile;
}

}  // namespace

QImage coverTile(const QImage& source, QSize pixels, double radius, double ratio) {
    return fittedTile(source, pixels, radius, ratio, false);
}

QImage containTile(const QImage& source, QSize pixels, double radius, double ratio) {
    return fittedTile(source, pixels, radius, ratio, true);
}

}  // namespace nas::ui
