/*
 * Converts between latitude and longitude, pixels of a square Mercator world and screen positions.
 * Both directions go through world pixels at the camera's zoom: the camera subtracts or adds its
 * top-left corner, and the free functions do the projection. Nothing is stored between calls, so
 * results depend on the arguments and the camera's public fields alone.
 */
#include "nas_ui/map/map_camera.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace nas::ui {
namespace mercator {

double worldSize(double zoom) { return kTileSize * std::exp2(zoom); }

QPointF worldPixel(double latitude, double longitude, double zoom) {
    const double size = worldSize(zoom);
    const double x = (longitude + 180.0) / 360.0 * size;
    // At a pole the sine is ±1 and the logarithm below would be infinite; the clamp keeps y
    // finite, though outside the world.
    const double s = std::clamp(std::sin(latitude * std::numbers::pi / 180.0), -0.9999999, 0.9999999);
    const double y = (0.5 - std::log((1 + s) / (1 - s)) / (4 * std::numbers::pi)) * size;
    return {x, y};
}

LatLng latLngAt(QPointF world, double zoom) {
    const double size = worldSize(zoom);
    const double longitude = wrapLongitude(world.x() / size * 360.0 - 180.0);
    const double y = std::clamp(world.y() / size, 0.0, 1.0);
    const double latitude = std::atan(std::sinh(std::numbers::pi * (1 - 2 * y))) * 180.0 / std::numbers::pi;
    return {std::clamp(latitude, -kMaxLatitude, kMaxLatitude), longitude};
}

double wrapLongitude(double longitude) {
    if (!std::isfinite(longitude)) return 0;
    if (longitude >= -180.0 && longitude <= 180.0) return longitude;
    // 190 gives fmod 10 and so −170; −190 gives −10, lifted to 350, and so 170.
    double wrapped = std::fmod(longitude + 180.0, 360.0);
    if (wrapped < 0) wrapped += 360.0;
    return wrapped - 180.0;
}

bool isDrawable(double latitude, double longitude) {
    return std::isfinite(latitude) && std::isfinite(longitude) && std::abs(latitude) <= 90.0 && std::abs(longitude) <= 180.0;
}

}  // namespace mercator

QPointF MapCamera::topLeftWorld() const {
    const QPointF c = mercator::worldPixel(center.first, center.second, zoom);
    return {c.x() - viewport.width() / 2, c.y() - viewport.height() / 2};
}

MapBounds MapCamera::bounds() const {
    const double size = mercator::worldSize(zoom);
    const QPointF topLeft = topLeftWorld();
    const double degreesPerPixel = 360.0 / size;
    MapBounds b;
    // Worked out linearly instead of through latLngAt, which would wrap: at zoom 0 a view 512
    // pixels wide centred on longitude 0 spans −360 to 360.
    b.west = topLeft.x() * degreesPerPixel - 180.0;
    b.east = (topLeft.x() + viewport.width()) * degreesPerPixel - 180.0;
    b.north = mercator::latLngAt({0, topLeft.y()}, zoom).first;
    b.south = mercator::latLngAt({0, topLeft.y() + viewport.height()}, zoom).first;
    return b;
}

QPointF MapCamera::toScreen(LatLng point) const {
    const double size = mercator::worldSize(zoom);
    const QPointF c = mercator::worldPixel(center.first, center.second, zoom);
    const QPointF p = mercator::worldPixel(point.first, point.second, zoom);
    double dx = p.x() - c.x();
    // Shifts by whole worlds to the copy nearest the centre. At zoom 0, from longitude 170 to
    // −170, dx is about −241.8 and becomes 14.2.
    dx -= size * std::round(dx / size);
    return {viewport.width() / 2 + dx, viewport.height() / 2 + (p.y() - c.y())};
}

LatLng MapCamera::toLatLng(QPointF screen) const {
    const QPointF topLeft = topLeftWorld();
    return mercator::latLngAt(topLeft + screen, zoom);
}

}  // namespace nas::ui
