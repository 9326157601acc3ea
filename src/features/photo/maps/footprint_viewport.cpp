/*
 * Turns a raw map viewport into the area, the comparison key and the marker limit of a marker
 * query; the three functions keep no state and depend only on their arguments.
 */
#include "features/photo/maps/footprint_viewport.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace nas::footprint {

ui::MapBounds normalisedBounds(const ui::MapBounds& b) {
    ui::MapBounds out = b;
    const double limit = ui::mercator::kMaxLatitude;
    out.south = std::clamp(std::isfinite(b.south) ? b.south : -limit, -limit, limit);
    out.north = std::clamp(std::isfinite(b.north) ? b.north : limit, -limit, limit);
    const bool finite = std::isfinite(b.west) && std::isfinite(b.east);
    if (!finite || b.east - b.west >= 360.0) {
        out.west = -180;
        out.east = 180;
        return out;
    }
    // Shift so that the west edge lies in −180..180; a view that then runs past 180 crosses the antimeridian.
    out.west = ui::mercator::wrapLongitude(b.west);
    out.east = out.west + (b.east - b.west);
    // A west edge of exactly 180 is the meridian −180 seen from the other side: 180..190 becomes
    // −180..−170 and stays a narrow query instead of widening below.
    if (out.west == 180.0 && out.east > 180.0) out.west -= 360, out.east -= 360;
    // A view from 170 that is 30 wide ends at 200, which one west–east pair inside −180..180
    // cannot express.
    if (out.east > 180.0) {
        out.west = -180;
        out.east = 180;
    }
    return out;
}

QString viewportKey(const ui::MapBounds& b, double zoom) {
    return QStringList{QString::number(b.south, 'f', 4), QString::number(b.west, 'f', 4), QString::number(b.north, 'f', 4),
                       QString::number(b.east, 'f', 4), QString::number(qint64(std::round(zoom)))}
        .join(QLatin1Char(','));
}

int markerLimit(double zoom) { return zoom >= 6 ? 150 : 60; }

}  // namespace nas::footprint
