/*
 * Holds the rectangle of each song tile and answers which songs a rubber band covers. sync lays
 * the entries out row by row, so the bottoms never decrease from one entry to the next. hitTest
 * depends on that order both for its bisection and for stopping early.
 */
#include "features/music/shell/list/view/music_list_tile_cache.h"

#include "features/music/shell/compat/music_list_item.h"
#include "features/music/shell/list/view/music_list_grid.h"

#include <algorithm>

namespace nas::music {

std::vector<qint64> MusicListTileCache::idsOf(const std::vector<MusicListItem>& rows) {
    std::vector<qint64> ids;
    ids.reserve(rows.size());
    for (const auto& row : rows) ids.push_back(row.id);
    return ids;
}

bool MusicListTileCache::sync(const std::vector<qint64>& ids, double width) {
    const QString signature = QString::number(ids.size()) + u'|' + QString::number(width, 'f', 2);
    if (signature == _signature) return false;
    _signature = signature;
    _entries.clear();
    _bottoms.clear();
    const int usable = std::max(0, int(width - 2 * kSidePadding));
    const int columns = MusicListGridLayout::columnsFor(usable);
    const double tile = MusicListGridLayout::tileWidthFor(usable);
    const double step = MusicListGridLayout::kSpacing;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        // A skipped entry still uses up its index, so its grid place stays empty, while _entries
        // and _bottoms both leave it out and stay parallel. With 4 columns, index 5 lands in
        // column 1 of row 1.
        if (ids[i] <= 0) continue;
        const double left = double(i % std::size_t(columns)) * (tile + step) + kSidePadding;
        const double top = double(i / std::size_t(columns)) * (tile + MusicListGridLayout::kTextHeight + step);
        _entries.push_back({ids[i], QRectF(left, top, tile, tile + MusicListGridLayout::kTextHeight)});
        _bottoms.push_back(top + tile + MusicListGridLayout::kTextHeight);
    }
    return true;
}

// Finds the first bottom strictly greater than `top`, so a tile that ends exactly at the band's
// top edge is passed over.
std::size_t MusicListTileCache::lowerBoundBottom(double top) const {
    return std::size_t(std::upper_bound(_bottoms.begin(), _bottoms.end(), top) - _bottoms.begin());
}

QSet<qint64> MusicListTileCache::hitTest(const QRectF& band) const {
    QSet<qint64> hits;
    for (std::size_t i = lowerBoundBottom(band.top()); i < _entries.size(); ++i) {
        const QRectF& r = _entries[i].rect;
        if (r.top() > band.bottom()) break;
        // Tiles left of the band are skipped rather than ending the loop, as later ones in the
        // same row may overlap.
        if (r.right() <= band.left()) continue;
        if (band.right() > r.left() && band.top() < r.bottom() && band.bottom() > r.top()) hits.insert(_entries[i].id);
    }
    return hits;
}

}  // namespace nas::music
