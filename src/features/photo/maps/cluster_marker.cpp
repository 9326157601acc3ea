/*
 * Paints one map marker: a rounded square with a photo or an icon, a date strip along its bottom
 * and, for more than one photo, a count badge over the top right corner. clusterMarkerMetrics
 * derives the sizes from the diameter, and paintClusterMarker draws the layers from back to front,
 * clipping picture and strip to the rounded inner square.
 */
#include "features/photo/maps/cluster_marker.h"

#include "features/photo/maps/footprint_clusters.h"
#include "nas_ui/paint/elided_lines.h"
#include "nas_ui/paint/icons.h"

#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace nas::footprint {
namespace {

// A soft shadow: a few widening, fading rounded rectangles under the shape.
void paintShadow(QPainter& painter, const QRectF& shape, double radius, double dy, double blur) {
    painter.setPen(Qt::NoPen);
    const int steps = 3;
    for (int i = steps; i >= 1; --i) {
        // With blur 6 the rectangles grow by 3, 2 and 1 px. Each has alpha 22, and their overlap
        // makes the shadow darkest near the shape.
        const double grow = blur * i / steps / 2;
        painter.setBrush(QColor(0, 0, 0, int(0.26 * 255 / steps)));
        painter.drawRoundedRect(shape.translated(0, dy).adjusted(-grow, -grow, grow, grow), radius + grow, radius + grow);
    }
}

}  // namespace

// The limits keep small markers legible and large ones compact. For a = 64 the values are 12.8,
// 26.88, 8.96 and about 12.4; the last one follows the badge after its clamping.
ClusterMarkerMetrics clusterMarkerMetrics(double a) {
    const double badge = std::clamp(0.42 * a, 16.0, 30.0);
    return {std::clamp(0.2 * a, 6.0, 14.0), badge, std::clamp(0.14 * a, 8.0, 11.0), std::clamp(0.46 * badge, 9.0, 13.0)};
}

void paintClusterMarker(QPainter& painter, const QRectF& box, const ClusterMarkerLook& look) {
    const ClusterMarkerMetrics m = clusterMarkerMetrics(look.diameter);
    painter.setRenderHint(QPainter::Antialiasing);
    paintShadow(painter, box, m.radius, 2, 6);
    painter.setPen(QPen(Qt::white, 2));
    painter.setBrush(look.surface);
    // The 2 px pen is centred on the path, so the 1 px inset keeps the white border inside the
    // box.
    painter.drawRoundedRect(box.adjusted(1, 1, -1, -1), m.radius, m.radius);

    const QRectF inner = box.adjusted(2, 2, -2, -2);
    const double innerRadius = std::max(0.0, m.radius - 2);
    painter.save();
    QPainterPath clip;
    clip.addRoundedRect(inner, innerRadius, innerRadius);
    painter.setClipPath(clip);
    if (look.hasThumb && !look.thumb.isNull()) {
        // Cover: the middle of the picture, filling the square.
        const QSizeF s = look.thumb.size();
        // A 400 x 300 picture gives side 300, cut out from x = 50 and y = 0.
        const double side = std::min(s.width(), s.height());
        painter.drawImage(inner, look.thumb, QRectF((s.width() - side) / 2, (s.height() - side) / 2, side, side));
    } else {
        QColor tint = look.primary;
        tint.setAlphaF(0.12f);
        painter.fillRect(inner, look.surface);
        painter.fillRect(inner, tint);
        // A thumbnail that is expected but null gets an icon that shrinks with the marker; without
        // one, the outline icon has a fixed 18 px.
        const double glyph = look.hasThumb ? std::min(24.0, inner.width() / 2) : 18;
        ui::paintIcon(painter, look.hasThumb ? ui::NasIcon::image : ui::NasIcon::photoOutline,
                      QRectF(inner.center() - QPointF(glyph / 2, glyph / 2), QSizeF(glyph, glyph)), look.primary);
    }
    QFont dateFont = painter.font();
    dateFont.setPixelSize(std::max(1, int(std::round(m.dateFont))));
    const double stripHeight = QFontMetricsF(dateFont).height() + 2;
    const QRectF strip(inner.left(), inner.bottom() - stripHeight, inner.width(), stripHeight);
    painter.fillRect(strip, QColor(0, 0, 0, int(0.54 * 255)));
    painter.setFont(dateFont);
    painter.setPen(Qt::white);
    // A small marker (the map zoomed out) has less room than the date needs: it ends in an ellipsis.
    const QRectF dateRoom = strip.adjusted(3, 1, -3, -1);
    painter.drawText(dateRoom, Qt::AlignCenter, ui::elidedToWidth(QFontMetrics(dateFont), dateText(look.takenAt), int(dateRoom.width())));
    // Ends the clip, which would otherwise cut off the badge where it reaches 6 px past the box.
    painter.restore();

    if (look.count <= 1) return;
    QFont countFont = painter.font();
    countFont.setPixelSize(std::max(1, int(std::round(m.countFont))));
    countFont.setWeight(QFont::Bold);
    const QString text = countText(look.count);
    // Never narrower than it is high, so a short count sits in a circle. A longer one widens the
    // badge to the left, as its right edge is fixed.
    const double width = std::max(m.badge, QFontMetricsF(countFont).horizontalAdvance(text) + 12);
    const QRectF badge(box.right() + 6 - width, box.top() - 6, width, m.badge);
    painter.save();
    paintShadow(painter, badge, m.badge / 2, 1, 4);
    painter.setPen(QPen(Qt::white, 1.5));
    painter.setBrush(look.primary);
    painter.drawRoundedRect(badge, m.badge / 2, m.badge / 2);
    painter.setFont(countFont);
    painter.setPen(look.onPrimary);
    painter.drawText(badge, Qt::AlignCenter, text);
    painter.restore();
}

}  // namespace nas::footprint
