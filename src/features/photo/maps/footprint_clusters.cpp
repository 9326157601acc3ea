/*
 * Merges map markers that would crowd each other on screen into clusters, and formats the count
 * and date texts. recluster turns places into world pixels at the given zoom and groups them by
 * distance; zoomTier and markerDiameterForTier supply the tier and the marker size that set this
 * distance. The functions hold no state, so the caller has to pass a tier that fits its zoom.
 */
#include "features/photo/maps/footprint_clusters.h"

#include "nas_ui/map/map_camera.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace nas::footprint {

int zoomTier(double zoom) { return zoom < 5 ? 0 : zoom < 7 ? 1 : zoom < 8 ? 2 : 3; }

double markerDiameterForTier(int tier) {
    switch (tier) {
        case 0: return 40;
        case 1: return 60;
        case 2: return 70;
        default: return 85;
    }
}

QPointF worldPx(double latitude, double longitude, double zoom) { return ui::mercator::worldPixel(latitude, longitude, zoom); }

std::vector<FootprintCluster> recluster(const std::vector<PhotoMapMarker>& markers, double zoom, int tier) {
    std::vector<size_t> order;
    for (size_t i = 0; i < markers.size(); ++i)
        if (ui::mercator::isDrawable(markers[i].latitude, markers[i].longitude)) order.push_back(i);
    // The largest marker left becomes the next seed; the id breaks ties, so with distinct ids the
    // result does not depend on the input order.
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (markers[a].photoCount != markers[b].photoCount) return markers[a].photoCount > markers[b].photoCount;
        return markers[a].id > markers[b].id;
    });
    std::vector<double> xs(order.size()), ys(order.size());
    for (size_t k = 0; k < order.size(); ++k) {
        const QPointF p = worldPx(markers[order[k]].latitude, markers[order[k]].longitude, zoom);
        xs[k] = p.x();
        ys[k] = p.y();
    }
    const double reach = 1.15 * markerDiameterForTier(tier);
    const double reach2 = reach * reach;
    std::vector<char> taken(order.size(), 0);
    std::vector<FootprintCluster> clusters;
    for (size_t s = 0; s < order.size(); ++s) {
        if (taken[s]) continue;
        taken[s] = 1;
        const PhotoMapMarker& seed = markers[order[s]];
        FootprintCluster cluster{seed, seed.photoCount, {}, seed.cellPrecision};
        if (!seed.cellKey.isEmpty()) cluster.keys << seed.cellKey;
        for (size_t k = s + 1; k < order.size(); ++k) {
            if (taken[k]) continue;
            const double dx = xs[k] - xs[s], dy = ys[k] - ys[s];
            // Distance is measured to the seed, not to members that joined, so clusters do not
            // chain. In tier 0 reach is 1.15 * 40 = 46 px: with the seed at 0, a marker at 40
            // joins and one at 80 stays free for a later cluster.
            if (dx * dx + dy * dy >= reach2) continue;
            taken[k] = 1;
            const PhotoMapMarker& m = markers[order[k]];
            cluster.photoCount += m.photoCount;
            if (!m.cellKey.isEmpty() && !cluster.keys.contains(m.cellKey)) cluster.keys << m.cellKey;
        }
        cluster.keys.sort();
        clusters.push_back(std::move(cluster));
    }
    return clusters;
}

QString countText(qint64 count) {
    if (count <= 0) return {};
    if (count < 100000) return QString::number(count);
    // Rounds to the nearest thousand: 123500 becomes 124000 / 1000, shown as 124k.
    return QString::number((count + 500) / 1000) + QLatin1Char('k');
}

QString dateText(qint64 takenAt) {
    const QDate date = QDateTime::fromSecsSinceEpoch(takenAt).date();
    return QStringLiteral("%1/%2").arg(date.year()).arg(date.month());
}

}  // namespace nas::footprint
