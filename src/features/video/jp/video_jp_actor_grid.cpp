/*
 * Builds the card grid of performers: a list model turns the records into tiles, a delegate paints
 * each tile, and a factory wires both to a tile grid. The model holds a pointer to the caller's
 * vector and an order of indexes into it, so with the order {4, 1} row 0 is record 4. Picture
 * addresses come from the model's data(), and the loaded image reaches the delegate through the
 * cell. The star is painted and is no widget, so painting and tap handling share jpStarRect() to
 * agree on where it is.
 */
#include "features/video/jp/video_jp_actor_grid.h"

#include "features/video/cards/video_card_facts.h"
#include "nas_core/i18n.h"
#include "nas_ui/paint/picture_chip.h"
#include "nas_ui/grid/nas_tile_grid.h"
#include "nas_ui/paint/icons.h"
#include "nas_ui/theme/style_scope.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>

#include <cmath>

namespace nas {
namespace {

constexpr double kPortraitRadius = 4;

// The picture spans the cell's width from its top, and its height follows from the shape: a cell
// 180 wide gets 120 for fanart and 270 for a poster. The text starts below this rectangle, so the
// row height has to leave room for it.
QRectF imageRect(const QRectF& cell, bool fanart) {
    const double height = fanart ? cell.width() / 1.5 : cell.width() * 1.5;
    return {cell.left(), cell.top(), cell.width(), height};
}

class ActorDelegate : public ui::NasTileDelegate {
public:
    ActorDelegate(VideoJpActorModel* model, QWidget* grid) : _model(model), _grid(grid) {}

    void paint(QPainter& p, const QModelIndex& index, const ui::NasTileCell& cell) const override {
        const Json& actor = _model->actorAt(index.row());
        const auto& colors = ui::nasTheme(_grid).colors;
        const QRectF image = imageRect(cell.rect, _model->fanart());
        QPainterPath clip;
        clip.addRoundedRect(image, kPortraitRadius, kPortraitRadius);
        p.save();
        p.setClipPath(clip);
        p.fillRect(image, colors.surfaceContainerHighestOrSurface());
        if (cell.image && !cell.image->isNull()) {
            // cover for posters, contain for fanart
            const QSizeF size = QSizeF(cell.image->size()).scaled(image.size(), _model->fanart() ? Qt::KeepAspectRatio : Qt::KeepAspectRatioByExpanding);
            // The scaled picture is centred and the clip cuts what hangs over: a 200 x 400 poster
            // in a 180 x 270 area scales to 180 x 360 and loses 45 at the top and at the bottom.
            const QRectF target(image.center() - QPointF(size.width() / 2, size.height() / 2), size);
            p.drawImage(target, *cell.image);
        } else {
            ui::paintIcon(p, ui::NasIcon::personOutline, QRectF(image.center() - QPointF(18, 18), QSizeF(36, 36)), colors.onSurfaceVariantOrOnSurface());
        }
        p.restore();

        // Drawn after restore(), so the rounded clip of the picture no longer applies to the star
        // and the text.
        const QRectF star = jpStarRect(cell.rect);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 107));
        p.drawEllipse(star);
        const bool favorite = actor.is_object() && actor.contains("favorite") && actor["favorite"].is_boolean() && actor["favorite"].get<bool>();
        ui::paintIcon(p, favorite ? ui::NasIcon::star : ui::NasIcon::starBorder,
                         star.adjusted(5, 5, -5, -5), favorite ? QColor(0xFFF5B301) : QColor(Qt::white));

        const qint64 unwatched = jpInt(actor, "unwatchedCount");
        QFont font = _grid->font();
        if (unwatched > 0) {
            font.setPixelSize(11);
            font.setBold(true);
            p.setFont(font);
            const QString text = QString::number(unwatched);
            const double height = ui::pictureChipSize(text, font).height();
            ui::paintPictureChip(p, QPointF(image.left() + 6, image.bottom() - 6 - height), text, colors.seedOrPrimary(), font, 1, -1);
        }
        double y = image.bottom() + 6;
        // Draws one line at y and moves y down by its height plus 1, so the calls below stack in
        // the order they are made. From weight 600 up the line is bold, below that normal.
        const auto line = [&](const QString& text, int size, int weight, const QColor& color) {
            font.setPixelSize(size);
            font.setWeight(QFont::Weight(weight));
            font.setBold(weight >= 600);
            p.setFont(font);
            p.setPen(color);
            const QFontMetricsF metrics(font);
            p.drawText(QRectF(cell.rect.left(), y, cell.rect.width(), metrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                       metrics.elidedText(text, Qt::ElideRight, cell.rect.width()));
            y += metrics.height() + 1;
        };
        line(jpStr(actor, "name"), 14, 600, colors.onSurface);
        line(QString::number(jpWorksCount(actor)) + QLatin1Char(' ') + nas::tr(QStringLiteral("video.jp.items")), 12, 400,
             colors.onSurfaceVariantOrOnSurface());
        if (const qint64 height = jpInt(actor, "heightCm"); height > 0) line(QString::number(height) + QStringLiteral(" cm"), 12, 700, colors.primary);
    }

private:
    VideoJpActorModel* _model;
    QWidget* _grid;
};

// Remembers where the last press ended, so that a tap can tell the star from the rest of the card.
class StarTapFilter : public QObject {
public:
    using QObject::QObject;
    QPoint lastRelease;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A filter sees the event before the viewport does, so the position is already stored when
        // the grid reacts to the release. The event itself is passed on.
        if (event->type() == QEvent::MouseButtonRelease) lastRelease = static_cast<QMouseEvent*>(event)->position().toPoint();
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

ui::NasTileMetrics jpTileMetrics(const JpGridGeometry& geometry) {
    ui::NasTileMetrics m;
    m.columns = geometry.columns;
    m.cellWidth = geometry.cellWidth;
    m.cellHeight = geometry.rowHeight;
    m.spacing = 12;
    m.padding = QMargins(12, 12, 12, 12);
    return m;
}

QRectF jpStarRect(const QRectF& cell) { return {cell.right() - 4 - 28, cell.top() + 4, 28, 28}; }

VideoJpActorModel::VideoJpActorModel(QString baseUrl, QObject* parent) : QAbstractListModel(parent), _baseUrl(std::move(baseUrl)) {}

// The vector is not copied: it must outlive its use here, and each value in the order must be a
// valid index into it. The reset makes views read all rows again.
void VideoJpActorModel::setActors(const std::vector<Json>* actors, std::vector<size_t> order, bool fanart, int decodeWidth) {
    beginResetModel();
    _actors = actors;
    _order = std::move(order);
    _fanart = fanart;
    _decodeWidth = decodeWidth;
    endResetModel();
}

int VideoJpActorModel::rowCount(const QModelIndex& parent) const { return parent.isValid() || !_actors ? 0 : int(_order.size()); }

QVariant VideoJpActorModel::data(const QModelIndex& index, int role) const {
    // actorAt() does not check for a missing vector and throws on a row past the order, so both
    // are ruled out first.
    if (!index.isValid() || !_actors || index.row() >= rowCount()) return {};
    const Json& actor = actorAt(index.row());
    if (role == Qt::DisplayRole) return jpStr(actor, "name");
    if (role == ui::kNasTileThumbRole) {
        if (const auto cover = _coverItemOf(actor))
            return videoPosterUrl(_baseUrl, *cover, _fanart ? QStringLiteral("fanart") : QStringLiteral("poster"), _decodeWidth);
        return jpPictureUrl(jpStr(actor, "avatarUrl")).value_or(QString());
    }
    return {};
}

ui::NasTileGrid* makeVideoJpActorGrid(VideoJpActorModel* model, ui::NasImageLoader& loader, const std::optional<QString>& token,
                                      std::function<void(int row)> onOpen, std::function<void(int row)> onStar) {
    auto* grid = new ui::NasTileGrid(loader);
    grid->setObjectName(QStringLiteral("videoJpActorGrid"));
    grid->setModel(model);
    grid->setDelegate(std::make_shared<ActorDelegate>(model, grid));
    // The shape is read from the model whenever the metrics are computed, so it follows the last
    // setActors().
    grid->setMetrics([model](int width) { return jpTileMetrics(jpActorGrid(width, model->fanart())); });
    grid->setThumbnails(videoArtHeaders(token), 336);
    auto* taps = new StarTapFilter(grid);
    grid->viewport()->installEventFilter(taps);
    QObject::connect(grid, &ui::NasTileGrid::tapped, grid, [grid, taps, onOpen = std::move(onOpen), onStar = std::move(onStar)](int row) {
        QRectF cell = grid->cellRect(row);
        // The cell is in content coordinates and the release in the viewport's, so the scroll
        // offset is taken off: a cell at y 900, scrolled by 600, is tested at 300.
        cell.translate(0, -grid->verticalScrollBar()->value());
        if (jpStarRect(cell).contains(taps->lastRelease)) onStar(row);
        else onOpen(row);
    });
    return grid;
}

}  // namespace nas

#include "moc_video_jp_actor_grid.cpp"
