/*
 * Prepares lines and markers for cheap drawing in a unit world, where positions stay valid at any
 * zoom. Line shapes project their points once and thin them out per zoom level on demand; the
 * marker grid sorts indexes into cells that a view rectangle then picks from. Grid results are
 * coarse, since whole cells are returned.
 */
#include "nas_ui/map/map_layers.h"

#include "nas_ui/map/map_camera.h"

#include <algorithm>
#include <cmath>

namespace nas::ui {
namespace {

double distanceToSegment(QPointF p, QPointF a, QPointF b) {
    const QPointF ab = b - a;
    const double length2 = QPointF::dotProduct(ab, ab);
    // A segment of no length, as when a line ends where it began, is measured as the single point
    // a.
    const double t = length2 > 0 ? std::clamp(QPointF::dotProduct(p - a, ab) / length2, 0.0, 1.0) : 0.0;
    const QPointF d = p - (a + t * ab);
    return std::hypot(d.x(), d.y());
}

}  // namespace

std::vector<QPointF> simplifyLine(const std::vector<QPointF>& points, double tolerance) {
    if (points.size() < 3) return points;
    std::vector<char> keep(points.size(), 0);
    keep.front() = keep.back() = 1;
    // An explicit stack replaces recursion, so a long line cannot exhaust the call stack. Each
    // entry is a span whose two ends are already kept.
    std::vector<std::pair<size_t, size_t>> stack{{0, points.size() - 1}};
    while (!stack.empty()) {
        const auto [first, last] = stack.back();
        stack.pop_back();
        double worst = -1;
        size_t at = first;
        for (size_t i = first + 1; i < last; ++i) {
            const double d = distanceToSegment(points[i], points[first], points[last]);
            if (d > worst) worst = d, at = i;
        }
        // With no points between the ends, worst is still −1 and the span is finished. Otherwise
        // the split point lies strictly inside, so both halves are shorter and the loop ends.
        if (worst > tolerance) {
            keep[at] = 1;
            stack.push_back({first, at});
            stack.push_back({at, last});
        }
    }
    std::vector<QPointF> out;
    for (size_t i = 0; i < points.size(); ++i)
        if (keep[i]) out.push_back(points[i]);
    return out;
}

MapLineShape::MapLineShape(const std::vector<LatLng>& points) {
    unit_.reserve(points.size());
    for (const auto& [lat, lng] : points)
        if (mercator::isDrawable(lat, lng)) unit_.push_back(mercator::worldPixel(lat, lng, 0) / mercator::kTileSize);
}

// Half a pixel in unit coordinates is 0.5 / 512 at zoom 1. The first call for a zoom fills the
// cache despite const; std::map keeps earlier returned references valid when it grows.
const std::vector<QPointF>& MapLineShape::atZoom(int zoom) const {
    auto found = simplified_.find(zoom);
    if (found == simplified_.end())
        found = simplified_.emplace(zoom, simplifyLine(unit_, 0.5 / mercator::worldSize(zoom))).first;
    return found->second;
}

void MapMarkerGrid::rebuild(const std::vector<QPointF>& unitPositions) {
    for (auto& cell : cells_) cell.clear();
    for (int i = 0; i < int(unitPositions.size()); ++i) {
        const QPointF p = unitPositions[size_t(i)];
        // A position of exactly 1.0 would give cell 64, so it is clamped to 63.
        const int cx = std::clamp(int(p.x() * kCells), 0, kCells - 1);
        const int cy = std::clamp(int(p.y() * kCells), 0, kCells - 1);
        cells_[size_t(cy * kCells + cx)].push_back(i);
    }
}

std::vector<int> MapMarkerGrid::query(QRectF unitRect) const {
    std::vector<int> out;
    const int y0 = std::clamp(int(std::floor(unitRect.top() * kCells)), 0, kCells - 1);
    const int y1 = std::clamp(int(std::floor(unitRect.bottom() * kCells)), 0, kCells - 1);
    const int x0 = int(std::floor(unitRect.left() * kCells));
    // At most 64 columns are visited, so a view wider than the world returns no index twice.
    const int x1 = std::min(int(std::floor(unitRect.right() * kCells)), x0 + kCells - 1);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            // The double modulo handles columns left of the world: −1 becomes 63.
            const auto& cell = cells_[size_t(y * kCells + ((x % kCells) + kCells) % kCells)];
            out.insert(out.end(), cell.begin(), cell.end());
        }
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace nas::ui
