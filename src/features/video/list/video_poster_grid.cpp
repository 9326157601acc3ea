#include "features/video/list/video_poster_grid.h"

#include "features/video/cards/video_card_facts.h"
#include "features/video/cards/video_poster_card.h"
#include "features/video/list/video_list_model.h"
#include "nas_ui/grid/nas_tile_grid.h"
#include "nas_ui/theme/style_scope.h"

#include <QPointer>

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

// Each cell is a poster card: the poster with its badges and watch progress, the title and the summary line.
class VideoPosterDelegate : public ui::NasTileDelegate {
public:
    VideoPosterDelegate(QWidget* host, VideoListModel* model) : _host(host), _model(model) {}

    void paint(QPainter& painter, const QModelIndex&, const ui::NasTileCell& cell) const override {
        if (!_host) return;
        VideoPosterCardInputs inputs;
        if (const double watched = _model->watchedFraction(cell.row); watched > 0) inputs.progress = watched;
        paintVideoPosterCard(painter, cell.rect, _model->itemAt(cell.row), inputs, cell.image, cell.hovered, ui::nasTheme(_host).colors,
                             _host->font());
    }

private:
    QPointer<QWidget> _host;
    VideoListModel* _model;
};

}  // namespace

ui::NasTileGrid* makeVideoPosterGrid(VideoListModel* model, ui::NasImageLoader& loader, const std::optional<QString>& token) {
    auto* grid = new ui::NasTileGrid(loader);
    grid->setModel(model);
    grid->setDelegate(std::make_shared<VideoPosterDelegate>(grid, model));
    grid->setThumbnails(videoArtHeaders(token), kPosterDecodeWidth);
    grid->setMetrics([](int width) {
        ui::NasTileMetrics m;
        m.padding = kGridPadding;
        m.spacing = kSpacing;
        const double usable = std::max(1, width - kGridPadding.left() - kGridPadding.right());
        m.columns = std::clamp(int(std::floor((usable + kSpacing) / (kCardWidth + kSpacing))), kGridMinColumns, kGridMaxColumns);
        m.cellWidth = (usable - (m.columns - 1) * kSpacing) / m.columns;
        m.cellHeight = m.cellWidth * 1.5 + kGridCaptionHeight;
        return m;
    });
    return grid;
}

}  // namespace nas
