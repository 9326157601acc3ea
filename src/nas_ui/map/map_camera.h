#pragma once

#include "core/map_helpers.h"

#include <QPointF>
#include <QSizeF>

namespace nas::ui {

// Web Mercator with 256-pixel tiles: the world is 256 × 2^zoom pixels square at a real-valued zoom.
namespace mercator {
inline constexpr double kTileSize = 256.0;
inline constexpr double kMaxLatitude = 85.0511287798;

double worldSize(double zoom);
// The point's position in the world at `zoom`, x from the antimeridian eastwards, y from the north edge.
QPointF worldPixel(double latitude, double longitude, double zoom);
// The inverse of worldPixel; x wraps around the world and y is clamped to it.
LatLng latLngAt(QPointF world, double zoom);
// Longitude brought into −180..180.
double wrapLongitude(double longitude);
// Whether a point can be drawn: finite and within ±90 and ±180.
bool isDrawable(double latitude, double longitude);
}  // namespace mercator

// The visible area in degrees. West and east are what the view covers and may leave −180..180 when the view
// crosses the antimeridian or is wider than the world.
struct MapBounds {
    double south = 0;
    double west = 0;
    double north = 0;
    double east = 0;
};

// What the map shows: a centre, a zoom and the size of the view; no rotation.
struct MapCamera {
    LatLng center{0.0, 0.0};
    double zoom = 0;
    QSizeF viewport;

    MapBounds bounds() const;
    // Screen position of a point, for the copy of the world nearest the centre.
    QPointF toScreen(LatLng point) const;
    // The point under a screen position, longitude wrapped into −180..180.
    LatLng toLatLng(QPointF screen) const;
    // World pixel of the view's top-left corner (x may fall outside the world; it wraps).
    QPointF topLeftWorld() const;
};

}  // namespace nas::ui
