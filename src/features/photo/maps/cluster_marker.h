#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>

class QPainter;

namespace nas::footprint {

// What one cluster marker shows: a square thumbnail with a date strip and a count badge.
struct ClusterMarkerLook {
    qint64 count = 0;
    double diameter = 40;
    bool hasThumb = false;  // false: the tinted placeholder with a photo glyph
    QImage thumb;           // null while loading or when it failed (the image glyph stands in)
    qint64 takenAt = 0;
    QColor surface;
    QColor primary;
    QColor onPrimary = Qt::white;  // the count on the badge filled with primary
};

// Corner radius, badge height and the two font sizes for a diameter.
struct ClusterMarkerMetrics {
    double radius, badge, dateFont, countFont;
};
ClusterMarkerMetrics clusterMarkerMetrics(double diameter);

// Paints the marker into `box` (the square, centred on the place); the badge reaches 6 px beyond its corner.
void paintClusterMarker(QPainter& painter, const QRectF& box, const ClusterMarkerLook& look);

}  // namespace nas::footprint
