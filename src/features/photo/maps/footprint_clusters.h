#pragma once

#include "nas_core/api/models/photo_maps.h"

#include <QPointF>
#include <QStringList>

#include <vector>

namespace nas {

// One marker drawn on the footprint map: the seed marker (its place, picture and date stand for all) and the
// cells merged into it.
struct FootprintCluster {
    PhotoMapMarker marker;
    qint64 photoCount = 0;
    QStringList keys;  // distinct non-empty cell keys, ascending
    qint64 precision = 0;
};

namespace footprint {

// 0 below zoom 5, 1 below 7, 2 below 8, 3 from 8 on.
int zoomTier(double zoom);
// Side of a cluster marker in logical pixels: 40, 60, 70 or 85.
double markerDiameterForTier(int tier);
QPointF worldPx(double latitude, double longitude, double zoom);
// Greedy clustering from the largest cells: every marker closer to a seed than 1.15 diameters joins it.
// Markers whose place cannot be drawn are left out.
std::vector<FootprintCluster> recluster(const std::vector<PhotoMapMarker>& markers, double zoom, int tier);

// "", the number, or thousands with k from 100000 on.
QString countText(qint64 count);
// The local date as year/month, month without a leading zero.
QString dateText(qint64 takenAt);

}  // namespace footprint
}  // namespace nas
