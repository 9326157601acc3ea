/*
 * Ties the library grid's cells to the row model and to the look that the view owns. The tile code
 * pulls ids, items, inputs and the art kind through callbacks, so a changed look needs a repaint
 * or a new layout, not another set-up. Painting and the hit test both take their inputs from
 * inputsFor, which keeps the button's hit area on the drawn button.
 */
#include "features/video/list/video_list_grid.h"

#include "features/video/cards/video_card_tiles.h"
#include "features/video/cards/video_poster_card.h"
#include "features/video/list/video_list_look.h"
#include "features/video/list/video_grid_model.h"
#include "features/video/list/video_list_selection.h"
#include "nas_ui/grid/nas_tile_grid.h"
#include <QScrollBar>

namespace nas {
namespace {

VideoPosterCardInputs inputsFor(const VideoGridModel* model, const VideoListGridLook& look, int row) {
    VideoPosterCardInputs inputs;
    inputs.fanart = look.fanart;
    inputs.hasMore = true;
    // A fraction of 0 leaves the progress unset instead of setting it to zero.
    if (const double watched = model->watchedFraction(row); watched > 0) inputs.progress = watched;
    if (look.selection && look.selection->active()) {
        inputs.selectMode = true;
        inputs.selected = look.selection->contains(model->idAt(row), row);
    }
    return inputs;
}

}  // namespace

// The callbacks keep `model` and `look` as plain pointers, so both must live as long as the grid
// calls them.
void styleVideoListGrid(ui::NasTileGrid* grid, VideoGridModel* model, const VideoListGridLook* look) {
    setVideoCardTiles(grid, {.id = [model](int row) { return model->idAt(row); },
                             .item = [model](int row) { return model->itemAt(row); },
                             .inputs = [model, look](int row) { return inputsFor(model, *look, row); },
                             .fanart = [look] { return look->fanart; }});
    grid->setMetrics([look](int width) { return videoListGridMetrics(width, look->scale, look->fanart); });
}

bool videoListMoreButtonHit(const ui::NasTileGrid* grid, const VideoGridModel* model, const VideoListGridLook& look, int row,
                            QPoint viewportPos) {
    if (row < 0 || row >= model->rowCount()) return false;
    // Cell rectangles lie in content coordinates: a cell at y 1000 with the bar at 900 is at y 100
    // in the viewport.
    const QRectF cell = grid->cellRect(row).translated(0, -grid->verticalScrollBar()->value());
    const VideoPosterCardLayout layout = layoutVideoPosterCard(cell, model->itemAt(row), inputsFor(model, look, row), grid->font());
    return layout.more && layout.more->contains(viewportPos);
}

}  // namespace nas
