/*
 * Turns a view width and a list of aspect ratios into content-space rectangles, so that painting
 * and hit testing need no further measuring. layoutVideoMediaPage() walks down the page with one
 * running y, taking column counts and tile sizes from the metrics functions or the waterfall. The
 * cells it emits have tops that never decrease, and tallestCell records the greatest height among
 * them. visible() needs both facts for its binary search, and cellAt() builds on visible().
 */
#include "features/video/folders/video_media_layout.h"

#include "nas_core/api/models/video_items.h"

#include <algorithm>
#include <cmath>

namespace nas {

// Each column is counted with a gap of its own, so a tile falls below the target only when the
// minimum of two columns is forced. At 800 px, 800 / 188 gives 4 columns of (800 - 36) / 4 = 191
// px.
VideoMediaGridMetrics videoMediaGridMetrics(double width, bool showName) {
    const double target = width >= 520 ? 176 : 120;
    VideoMediaGridMetrics m;
    m.columns = std::clamp(int(std::floor(width / (target + kVideoMediaGap))), 2, 12);
    m.tileWidth = std::max(0.0, (width - (m.columns - 1) * kVideoMediaGap) / m.columns);
    m.pictureHeight = m.tileWidth * 3 / 4;
    m.cellHeight = m.pictureHeight + (showName ? kVideoMediaNameHeight : 0);
    return m;
}

VideoFolderGridMetrics videoFolderGridMetrics(double width) {
    const double target = width >= 520 ? 220 : 150;
    VideoFolderGridMetrics m;
    // n tiles have only n - 1 gaps, so one gap is added to the width before dividing. At 680 px,
    // 690 / 230 gives exactly 3 columns of 220 px.
    m.columns = std::clamp(int(std::floor((width + kVideoFolderGap) / (target + kVideoFolderGap))), 2, 8);
    m.tileWidth = std::max(0.0, (width - (m.columns - 1) * kVideoFolderGap) / m.columns);
    m.tileHeight = m.tileWidth * 3 / 4;
    return m;
}

double videoMediaAspect(const VideoItem& item) {
    // A missing side and a stored zero or negative one are treated alike, so the result is
    // positive and can be divided by.
    const qint64 w = item.width.value_or(0), h = item.height.value_or(0);
    if (w >= 1 && h >= 1) return double(w) / double(h);
    return item.mediaType == QLatin1String("image") ? 4.0 / 3.0 : 16.0 / 9.0;
}

// Placing each item at the lowest column end also keeps the tops in ascending order, which
// visible() relies on. At 500 px without names there are 2 columns of 244 px; aspects 2, 1, 1 give
// heights 122, 244, 244, and the third item lands in column 0 at y = 134.
VideoWaterfall videoWaterfallLayout(double width, const std::vector<double>& aspects, bool showName) {
    VideoWaterfall w;
    w.columns = std::clamp(int(std::floor(width / 240)), 2, 6);
    w.columnWidth = std::max(0.0, (width - (w.columns - 1) * kVideoMediaGap) / w.columns);
    std::vector<double> heights(size_t(w.columns), 0.0);
    w.cells.reserve(aspects.size());
    for (const double aspect : aspects) {
        // An aspect of zero or less gives a square picture instead of a division by zero or a
        // negative height.
        const double picture = aspect > 0 ? w.columnWidth / aspect : w.columnWidth;
        const double cell = picture + (showName ? kVideoMediaNameHeight : 0);
        // The shortest column; min_element keeps the first of equal ones, the leftmost.
        const auto shortest = std::min_element(heights.begin(), heights.end());
        const int column = int(shortest - heights.begin());
        w.cells.emplace_back(column * (w.columnWidth + kVideoMediaGap), *shortest, w.columnWidth, cell);
        *shortest += cell + kVideoMediaGap;
    }
    // Column ends include the gap after their last cell, so the height does too, and the next
    // section starts clear of the items.
    w.height = heights.empty() ? 0 : *std::max_element(heights.begin(), heights.end());
    return w;
}

namespace {

class Builder {
public:
    explicit Builder(VideoMediaPageLayout& out) : _out(out) {}
    // Cells have to be added through here, from top to bottom: a cell taller than tallestCell
    // could be missed by visible().
    void add(VideoMediaCellKind kind, int index, QRectF rect, double picture = 0) {
        _out.tallestCell = std::max(_out.tallestCell, rect.height());
        _out.cells.push_back({kind, index, rect, picture});
    }

private:
    VideoMediaPageLayout& _out;
};

}  // namespace

VideoMediaPageLayout layoutVideoMediaPage(const VideoMediaPageInput& input) {
    VideoMediaPageLayout layout;
    Builder add(layout);
    const double inner = std::max(0.0, input.width - 2 * kVideoMediaSide);
    const int items = int(input.aspects.size());
    double y = kVideoMediaTop;
    const bool folders = input.showFolders && input.folderCount > 0;
    // Besides folders and items there are at most four cells: the folder title, the progress line,
    // the items title or the gap, and the spinner.
    layout.cells.reserve(size_t(items + input.folderCount + 4));
    if (folders) {
        // A title cell carries the number of entries in its index field, not a position.
        add.add(VideoMediaCellKind::folderTitle, input.folderCount, QRectF(kVideoMediaSide, y, inner, kVideoMediaTitleHeight));
        y += kVideoMediaTitleHeight;
        const VideoFolderGridMetrics m = videoFolderGridMetrics(inner);
        for (int i = 0; i < input.folderCount; ++i) {
            const int line = i / m.columns, column = i % m.columns;
            add.add(VideoMediaCellKind::folder, i,
                    QRectF(kVideoMediaSide + column * (m.tileWidth + kVideoFolderGap), y + line * (m.tileHeight + kVideoFolderGap),
                           m.tileWidth, m.tileHeight));
        }
        // Rounds up, so 7 folders in 3 columns take 3 lines. The gap is counted after the last
        // line as well, which separates the next section.
        const int lines = (input.folderCount + m.columns - 1) / m.columns;
        y += lines * m.tileHeight + lines * kVideoFolderGap;
    }
    if (input.foldersLoading) {
        add.add(VideoMediaCellKind::progress, 0, QRectF(kVideoMediaSide, y, inner, kVideoMediaProgressHeight));
        y += kVideoMediaProgressHeight + 4;
    }
    if (folders && items > 0) {
        add.add(VideoMediaCellKind::itemsTitle, items, QRectF(kVideoMediaSide, y, inner, kVideoMediaTitleHeight));
        y += kVideoMediaTitleHeight;
    }
    // Without items a fixed gap keeps the page from collapsing: with nothing else to show, the
    // height is 4 + 40 + 80 = 124.
    if (items == 0) {
        add.add(VideoMediaCellKind::gap, 0, QRectF(kVideoMediaSide, y, inner, kVideoMediaEmptyGap));
        y += kVideoMediaEmptyGap;
    } else if (input.waterfall) {
        const VideoWaterfall w = videoWaterfallLayout(inner, input.aspects, input.showName);
        const double nameLine = input.showName ? kVideoMediaNameHeight : 0;
        for (int i = 0; i < items; ++i) {
            const QRectF cell = w.cells[size_t(i)].translated(kVideoMediaSide, y);
            // The waterfall's cell height includes the name line, so it is taken off again to get
            // the picture's share.
            add.add(VideoMediaCellKind::item, i, cell, cell.height() - nameLine);
        }
        y += w.height;
    } else {
        const VideoMediaGridMetrics m = videoMediaGridMetrics(inner, input.showName);
        for (int i = 0; i < items; ++i) {
            const int line = i / m.columns, column = i % m.columns;
            add.add(VideoMediaCellKind::item, i,
                    QRectF(kVideoMediaSide + column * (m.tileWidth + kVideoMediaGap), y + line * (m.cellHeight + kVideoMediaGap),
                           m.tileWidth, m.cellHeight),
                    m.pictureHeight);
        }
        const int lines = (items + m.columns - 1) / m.columns;
        y += lines * m.cellHeight + lines * kVideoMediaGap;
    }
    if (input.loadingMore) {
        add.add(VideoMediaCellKind::spinner, 0, QRectF(kVideoMediaSide, y, inner, kVideoMediaSpinnerHeight));
        y += kVideoMediaSpinnerHeight;
    }
    layout.height = y + kVideoMediaBottom;
    return layout;
}

std::pair<int, int> VideoMediaPageLayout::visible(double top, double bottom) const {
    // Tops never decrease, so every cell that reaches into the band starts below top - tallestCell.
    const auto from = std::lower_bound(cells.begin(), cells.end(), top - tallestCell,
                                       [](const VideoMediaCell& cell, double y) { return cell.rect.top() < y; });
    int first = -1, last = -1;
    for (auto it = from; it != cells.end() && it->rect.top() < bottom; ++it) {
        // The search starts early enough for the tallest cell, so shorter ones that end above the
        // band turn up here and are skipped.
        if (it->rect.bottom() <= top) continue;
        const int at = int(it - cells.begin());
        if (first < 0) first = at;
        last = at;
    }
    // The result is one unbroken range. In a waterfall it can include cells between first and last
    // that do not touch the band, so callers that need an exact hit must test the rectangle.
    if (first < 0) return {0, -1};
    return {first, last};
}

int VideoMediaPageLayout::cellAt(QPointF position) const {
    // A band one pixel high narrows the search to a few cells; a position in a gap between tiles
    // matches none of them.
    const auto [first, last] = visible(position.y(), position.y() + 1);
    for (int i = first; i <= last; ++i)
        if (cells[size_t(i)].rect.contains(position)) return i;
    return -1;
}

}  // namespace nas
