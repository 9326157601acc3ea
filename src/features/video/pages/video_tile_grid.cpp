/*
 * Lays out tiles by hand in equal columns. Adding a tile or resizing runs `place()`, which uses
 * the same column and size arithmetic that `heightForWidth()` reports to the parent layout, so the
 * two must change together.
 */
#include "features/video/pages/video_tile_grid.h"

#include <algorithm>
#include <cmath>

namespace nas {

VideoTileGrid::VideoTileGrid(int maxTileWidth, int gap, double aspect, QWidget* parent)
    : QWidget(parent), _maxTileWidth(maxTileWidth), _gap(gap), _aspect(aspect) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void VideoTileGrid::addTile(QWidget* tile) {
    tile->setParent(this);
    _tiles.push_back(tile);
    place();
    updateGeometry();
}

// Rounds up so that tiles never exceed the maximum: with maximum 200, gap 10 and width 640, 650 /
// 210 gives 3.1, so 4 columns of 152.5 each.
int VideoTileGrid::columnsFor(int width) const { return std::max(1, int(std::ceil(double(width + _gap) / double(_maxTileWidth + _gap)))); }

int VideoTileGrid::heightForWidth(int width) const {
    if (_tiles.empty() || width <= 0) return 0;
    const int columns = columnsFor(width);
    const double tileWidth = double(width - _gap * (columns - 1)) / columns;
    // Rounds up to count a partly filled last row: 9 tiles in 4 columns make (9 + 3) / 4 = 3 rows.
    const int rows = int((_tiles.size() + size_t(columns) - 1) / size_t(columns));
    return int(std::ceil(rows * (tileWidth / _aspect) + (rows - 1) * _gap));
}

QSize VideoTileGrid::sizeHint() const { return {_maxTileWidth * 4, heightForWidth(_maxTileWidth * 4)}; }

void VideoTileGrid::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

void VideoTileGrid::place() {
    const int width = this->width();
    if (width <= 0) return;
    _columns = columnsFor(width);
    const double tileWidth = double(width - _gap * (_columns - 1)) / _columns;
    const double tileHeight = tileWidth / _aspect;
    for (size_t i = 0; i < _tiles.size(); ++i) {
        const int column = int(i % size_t(_columns)), row = int(i / size_t(_columns));
        const QRectF box(column * (tileWidth + _gap), row * (tileHeight + _gap), tileWidth, tileHeight);
        // Aligning rounds the box outward to whole pixels; taking one off the right and bottom
        // makes up for that growth.
        _tiles[i]->setGeometry(box.toAlignedRect().adjusted(0, 0, -1, -1));
        _tiles[i]->show();
    }
    setMinimumHeight(heightForWidth(width));
}

}  // namespace nas

#include "moc_video_tile_grid.cpp"
