#include "features/video/list/video_list_grid.h"

#include "features/video/cards/video_poster_card.h"
#include "features/video/list/video_list_look.h"
#include "features/video/list/video_grid_model.h"
#include "features/video/list/video_list_selection.h"
#include "nas_ui/grid/nas_tile_grid.h"
#include "nas_ui/theme/style_scope.h"

#include <QPointer>
#include <QScrollBar>

namespace nas {
namespace {

VideoPosterCardInputs inputsFor(const VideoGridModel* model, const VideoListGridLook& look, int row) {
    VideoPosterCardInputs inputs;
    inputs.fanart = look.fanart;
    inputs.hasMore = true;
    if (const double watched = model->watchedFraction(row); watched > 0) inputs.progress = watched;
    if (look.selection && look.selection->active()) {
        inputs.selectMode = true;
        inputs.selected = look.selection->contains(model->idAt(row));
    }
    return inputs;
}

class VideoListCardDelegate : public ui::NasTileDelegate {
public:
    VideoListCardDelegate(QWidget* host, VideoGridModel* model, const VideoListGridLook* look) : _host(host), _model(model), _look(look) {}

    void paint(QPainter& painter, const QModelIndex&, const ui::NasTileCell& cell) const override {
        if (!_host) return;
        paintVideoPosterCard(painter, cell.rect, _model->itemAt(cell.row), inputsFor(_model, *_look, cell.row), cell.image, cell.hovered,
                             ui::nasTheme(_host).colors, _host->font());
    }

private:
    QPointer<QWidget> _host;
    VideoGridModel* _model;
    const VideoListGridLook* _look;
};

}  // namespace

void styleVideoListGrid(ui::NasTileGrid* grid, VideoGridModel* model, const VideoListGridLook* look) {
    grid->setDelegate(std::make_shared<VideoListCardDelegate>(grid, model, look));
    grid->setMetrics([look](int width) { return videoListGridMetrics(width, look->scale, look->fanart); });
}

bool videoListMoreButtonHit(const ui::NasTileGrid* grid, const VideoGridModel* model, const VideoListGridLook& look, int row,
                            QPoint viewportPos) {
    if (row < 0 || row >= model->rowCount()) return false;
    const QRectF cell = grid->cellRect(row).translated(0, -grid->verticalScrollBar()->value());
    const VideoPosterCardLayout layout = layoutVideoPosterCard(cell, model->itemAt(row), inputsFor(model, look, row), grid->font());
    return layout.more && layout.more->contains(viewportPos);
}

}  // namespace nas
