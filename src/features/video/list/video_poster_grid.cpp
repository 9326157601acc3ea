/*
 * Builds a poster grid over a list model: the model supplies the id, item and watch progress of a
 * row, while the metrics function works out columns and cell size from the width it is given. The
 * callbacks hold the model as a raw pointer, so it has to live as long as the grid may ask for
 * rows.
 */
#include "features/video/list/video_poster_grid.h"

#include "features/video/cards/video_card_facts.h"
#include "features/video/cards/video_card_tiles.h"
#include "features/video/cards/video_poster_card.h"
#include "features/video/list/video_list_model.h"
#include "nas_ui/grid/nas_tile_grid.h"

#include <algorithm>
#include <cmath>

namespace nas {
namespace {

const QMargins kGridPadding(12, 8, 12, 12);
constexpr double kSpacing = 12;
constexpr double kCardWidth = 150;
constexpr double kGridCaptionHeight = kVideoPosterCaption;
constexpr int kGridMinColumns = 2;
constexpr int kGridMaxColumns = 9;

}  // namespace

ui::NasTileGrid* makeVideoPosterGrid(VideoListModel* model, ui::NasImageLoader& loader, const std::optional<QString>& token) {
    auto* grid = new ui::NasTileGrid(loader);
    grid->setModel(model);
    // Each cell is a poster card: the poster with its badges and watch progress, the title and the summary line.
    setVideoCardTiles(grid, {.id = [model](int row) { return model->itemAt(row).id; },
                             .item = [model](int row) { return model->itemAt(row); },
                             .inputs =
                                 [model](int row) {
                                     VideoPosterCardInputs inputs;
                                     // Progress stays unset when nothing was watched.
                                     if (const double watched = model->watchedFraction(row); watched > 0) inputs.progress = watched;
                                     return inputs;
                                 },
                             .fanart = {}});
    grid->setThumbnails(videoArtHeaders(token), kPosterDecodeWidth);
    grid->setMetrics([](int width) {
        ui::NasTileMetrics m;
        m.padding = kGridPadding;
        m.spacing = kSpacing;
        const double usable = std::max(1, width - kGridPadding.left() - kGridPadding.right());
        // n columns take n * 150 + (n - 1) * 12, hence the spacing added on both sides of the
        // division. Width 1000 leaves 976 usable and 988 / 162 gives 6 columns; width 300 gives 1,
        // raised to 2.
        m.columns = std::clamp(int(std::floor((usable + kSpacing) / (kCardWidth + kSpacing))), kGridMinColumns, kGridMaxColumns);
        // The cells share what the gaps leave, so they can differ from 150: (976 - 60) / 6 is
        // about 152.7.
        m.cellWidth = (usable - (m.columns - 1) * kSpacing) / m.columns;
        m.cellHeight = m.cellWidth * 1.5 + kGridCaptionHeight;
        return m;
    });
    return grid;
}

}  // namespace nas
