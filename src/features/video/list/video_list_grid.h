#pragma once

// The library grid's cells: poster or fan-art cards with their "more" button, ticked or not in selection mode,
// placed by the library grid's column rule at the chosen scale.

#include <QPoint>

namespace nas {

class VideoGridModel;
class VideoListSelection;

namespace ui {
class NasTileGrid;
}

// What the cells are drawn with; owned by the view, read at every paint and layout.
struct VideoListGridLook {
    double scale = 1.0;
    bool fanart = false;
    const VideoListSelection* selection = nullptr;
};

// Paints `grid`'s cells as library cards and places them by the column rule of `look`.
void styleVideoListGrid(ui::NasTileGrid* grid, VideoGridModel* model, const VideoListGridLook* look);
// Whether a tap at `viewportPos` on `row` hit the card's "more" button.
bool videoListMoreButtonHit(const ui::NasTileGrid* grid, const VideoGridModel* model, const VideoListGridLook& look, int row,
                            QPoint viewportPos);

}  // namespace nas
