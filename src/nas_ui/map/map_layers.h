#pragma once

#include "core/map_helpers.h"

#include <QColor>
#include <QMap>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <functional>
#include <map>
#include <vector>

class QPainter;

namespace nas::ui {

// Where the tiles come from: a template with {z}, {x} and {y}, the headers sent with each tile (only to the
// session's own server), the deepest level the server has (deeper views scale its tiles up) and an identity;
// a layer with another identity drops the tiles of the old one.
struct MapTileLayer {
    QString urlTemplate;
    QMap<QString, QString> headers;
    int maxNativeZoom = 19;
    QString identity;
};

// A painted marker, centred on its point, of a fixed size in screen pixels.
struct MapMarker {
    LatLng at{0.0, 0.0};
    QSizeF size{24, 24};
    std::function<void(QPainter&, const QRectF&)> paint;
    std::function<void()> onTap;
};

struct MapPolyline {
    std::vector<LatLng> points;
    double width = 2;
    QColor color;
    double borderWidth = 0;
    QColor borderColor;
};

// A polyline's points in the unit world (x and y in 0..1), simplified per whole zoom level so that no point
// closer than half a pixel to the line is kept.
class MapLineShape {
public:
    explicit MapLineShape(const std::vector<LatLng>& points);
    const std::vector<QPointF>& atZoom(int zoom) const;
    const std::vector<QPointF>& full() const { return unit_; }

private:
    std::vector<QPointF> unit_;
    mutable std::map<int, std::vector<QPointF>> simplified_;
};

// Marker indexes bucketed over the unit world, so that a view asks only the buckets it overlaps.
class MapMarkerGrid {
public:
    static constexpr int kCells = 64;
    void rebuild(const std::vector<QPointF>& unitPositions);
    // Indexes of markers in the unit-world rectangle (x may leave 0..1; the world repeats), ascending.
    std::vector<int> query(QRectF unitRect) const;

private:
    std::vector<std::vector<int>> cells_ = std::vector<std::vector<int>>(kCells * kCells);
};

// Douglas–Peucker over points in any plane; keeps the first and last point.
std::vector<QPointF> simplifyLine(const std::vector<QPointF>& points, double tolerance);

}  // namespace nas::ui
