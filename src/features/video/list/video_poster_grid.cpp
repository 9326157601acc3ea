#include "features/video/list/video_poster_grid.h"

#include "features/video/cards/video_card_facts.h"
#include "features/video/list/video_list_model.h"
#include "nas_ui/grid/nas_tile_grid.h"
#include "nas_ui/paint/icons.h"
#include "nas_ui/theme/style_scope.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace nas {
namespace {

const QMargins kGridPadding(12, 8, 12, 12);
constexpr double kSpacing = 12;
constexpr double kCardWidth = 150;
constexpr double kCaptionHeight = 40;
constexpr int kMinColumns = 2;
constexpr int kMaxColumns = 9;
constexpr int kPosterDecodeWidth = 320;

// A poster with the title and the summary line under it, and the watch progress along the poster's foot.
class VideoPosterDelegate : public ui::NasTileDelegate {
public:
    VideoPosterDelegate(QWidget* host, VideoListModel* model) : _host(host), _model(model) {}

    void paint(QPainter& painter, const QModelIndex& index, const ui::NasTileCell& cell) const override {
        if (!_host) return;
        const ui::NasColorScheme& c = ui::nasTheme(_host).colors;
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRectF poster(cell.rect.left(), cell.rect.top(), cell.rect.width(), cell.rect.height() - kCaptionHeight);
        painter.save();
        QPainterPath clip;
        clip.addRoundedRect(poster, 8, 8);
        painter.setClipPath(clip);
        painter.fillRect(poster, c.surfaceContainerHighestOrSurface());
        if (cell.image) {
            const QSizeF size = QSizeF(cell.image->size()).scaled(poster.size(), Qt::KeepAspectRatioByExpanding);
            painter.drawImage(QRectF(poster.center().x() - size.width() / 2, poster.center().y() - size.height() / 2,
                                     size.width(), size.height()),
                              *cell.image);
        } else {
            ui::paintIcon(painter, ui::NasIcon::movie, QRectF(poster.center().x() - 18, poster.center().y() - 18, 36, 36),
                          c.onSurfaceVariantOrOnSurface());
        }
        const double watched = _model->watchedFraction(cell.row);
        if (watched > 0) {
            const QRectF track(poster.left(), poster.bottom() - 4, poster.width(), 4);
            painter.fillRect(track, QColor(0, 0, 0, 120));
            painter.fillRect(QRectF(track.left(), track.top(), track.width() * watched, track.height()), c.primary);
        }
        if (cell.hovered) painter.fillRect(poster, QColor(255, 255, 255, 24));
        painter.restore();

        QFont f = _host->font();
        const QRectF caption(cell.rect.left() + 2, poster.bottom() + 4, cell.rect.width() - 4, kCaptionHeight - 4);
        f.setPixelSize(13);
        painter.setFont(f);
        painter.setPen(c.onSurface);
        // Drawn as plain text: titles come from the server.
        painter.drawText(QRectF(caption.left(), caption.top(), caption.width(), 18), Qt::AlignLeft | Qt::AlignVCenter,
                         painter.fontMetrics().elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, int(caption.width())));
        f.setPixelSize(11);
        painter.setFont(f);
        painter.setPen(c.onSurfaceVariantOrOnSurface());
        painter.drawText(QRectF(caption.left(), caption.top() + 18, caption.width(), 16), Qt::AlignLeft | Qt::AlignVCenter,
                         painter.fontMetrics().elidedText(videoMetaLine(_model->itemAt(cell.row)), Qt::ElideRight, int(caption.width())));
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
        m.columns = std::clamp(int(std::floor((usable + kSpacing) / (kCardWidth + kSpacing))), kMinColumns, kMaxColumns);
        m.cellWidth = (usable - (m.columns - 1) * kSpacing) / m.columns;
        m.cellHeight = m.cellWidth * 1.5 + kCaptionHeight;
        return m;
    });
    return grid;
}

}  // namespace nas
