#pragma once

#include <QString>
#include <utility>

namespace nas {

using LatLng = std::pair<double, double>;  // (latitude, longitude) in degrees

// WGS-84 <-> GCJ-02 for points inside China's bounding box; points outside it come back unchanged.
LatLng wgsToGcj(double latitude, double longitude);
// A single-step inverse, accurate to a few metres.
LatLng gcjToWgs(double latitude, double longitude);
bool insideChinaBox(double latitude, double longitude);

}  // namespace nas
