#pragma once

// The cells of the virtualised video grids painted as poster cards. The poster is cut to the art area with its
// corners rounded off the UI thread (by the grid), and each finished card is kept as a picture keyed by its item's
// id, its size, the display's pixel ratio and everything else it shows: a repaint of a card in view is one copy of
// pixels. A change of the model's rows drops the pictures of the rows it touches.

#include "features/video/cards/video_poster_card.h"

#include <functional>
#include <memory>

namespace nas {

namespace ui {
class NasTileDelegate;
class NasTileGrid;
}  // namespace ui

struct VideoCardTileSource {
    std::function<QString(int row)> id;
    std::function<VideoItem(int row)> item;
    std::function<VideoPosterCardInputs(int row)> inputs;  // artCut is set by the cells
    std::function<bool()> fanart;                          // the cells show fan art (fitted inside the art area)
};

// Paints `grid`'s cells (over its model, set before) as poster cards from `source`.
void setVideoCardTiles(ui::NasTileGrid* grid, VideoCardTileSource source);

}  // namespace nas
