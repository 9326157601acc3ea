#pragma once

#include "nas_ui/map/map_camera.h"

#include <QString>

namespace nas::footprint {

// The area the marker query asks for: longitudes inside −180..180 (a view wider than the world or across the
// antimeridian asks for all of them) and latitudes inside the map's ±85.0511.
ui::MapBounds normalisedBounds(const ui::MapBounds& bounds);
// The four edges with 4 decimals and the zoom rounded, joined by ",": views that agree on it are one view.
QString viewportKey(const ui::MapBounds& bounds, double zoom);
// Markers asked for: 150 from zoom 6 on, else 60.
int markerLimit(double zoom);

}  // namespace nas::footprint
