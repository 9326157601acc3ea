#include "features/music/shell/list/view/music_list_grid.h"

#include "features/music/shell/compat/api_controller.h"
#include "features/music/shell/list/controller/music_list_controller.h"
#include "features/music/shell/list/service/music_batch_targets.h"
#include "features/music/shell/play_service/controller/music_play_service_controller.h"
#include "nas_core/detached_task.h"
#include "nas_ui/images/nas_image_loader.h"
#include "nas_ui/paint/icons.h"
#include "nas_ui/theme/style_scope.h"

#include <QPainter>
#include <QMouseEvent>
#include <QPainterPath>
#include <QScrollBar>

#include <algorithm>

namespace nas::music {

namespace {

constexpr int kCoverDecodeWidth = 240;

class MusicTileDelegate final : public ui::NasTileDelegate {
public:
    MusicTileDelegate(const MusicListController& controller, const MusicListRowsModel& model, const QWidget& view)
        : _controller(controller), _model(model), _view(view), _title(view.font()), _sub(view.font()) {
        _title.setPixelSize(13);
        _title.setWeight(QFont::Medium);
        _sub.setPixelSize(12);
    }

    void paint(QPainter& painter, const QModelIndex& index, const ui::NasTileCell& cell) const override {
        const MusicListItem* row = _model.rowAt(index.row());
        if (!row) return;
        const ui::NasColorScheme& colors = ui::nasTheme(&_view).colors;
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF cover(cell.rect.left(), cell.rect.top(), cell.rect.width(), cell.rect.width());
        QPainterPath rounded;
        rounded.addRoundedRect(cover, 6, 6);
        painter.save();
        painter.setClipPath(rounded);
        if (cell.image && !cell.image->isNull()) {
            const QSizeF scaled = QSizeF(cell.image->size()).scaled(cover.size(), Qt::KeepAspectRatioByExpanding);
            painter.drawImage(QRectF(cover.center() - QPointF(scaled.width() / 2, scaled.height() / 2), scaled), *cell.image);
        } else {
            painter.fillRect(cover, QColor(0, 0, 0, 31));
            QColor note = colors.onSurface;
            note.setAlphaF(0.38F);
            painter.restore();
            painter.save();
            ui::paintIcon(painter, ui::NasIcon::musicNote, QRectF(cover.center() - QPointF(10, 10), QSizeF(20, 20)), note);
        }
        painter.restore();
        const bool multi = _controller.selection().multiSelect();
        const bool selected = _controller.selection().isSelected(row->id);
        if (cell.hovered || selected) {
            QColor wash = selected ? colors.primary : colors.onSurface;
            wash.setAlphaF(selected ? 0.22F : 0.06F);
            painter.fillPath(rounded, wash);
        }
        if (multi) paintCheck(painter, cover, selected, colors);

        const QRectF text(cell.rect.left() + 2, cover.bottom() + 6, cell.rect.width() - 4, MusicListGridLayout::kTextHeight - 8);
        const QFontMetrics titleMetrics(_title);
        painter.setFont(_title);
        painter.setPen(colors.onSurface);
        const QString titleText = row->title.trimmed().isEmpty() ? row->displayTitle() : row->title.trimmed();
        painter.drawText(QRectF(text.left(), text.top(), text.width(), titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         titleMetrics.elidedText(titleText, Qt::ElideRight, int(text.width())));
        painter.setFont(_sub);
        painter.setPen(colors.onSurfaceVariantOrOnSurface());
        const QFontMetrics subMetrics(_sub);
        painter.drawText(QRectF(text.left(), text.top() + titleMetrics.height() + 2, text.width(), subMetrics.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, subMetrics.elidedText(row->artist.trimmed(), Qt::ElideRight, int(text.width())));
    }

private:
    static void paintCheck(QPainter& painter, const QRectF& cover, bool selected, const ui::NasColorScheme& colors) {
        const QRectF mark(cover.right() - 28, cover.top() + 8, 20, 20);
        painter.setPen(QPen(selected ? colors.primary : QColor(255, 255, 255, 220), 1.6));
        painter.setBrush(selected ? colors.primary : QColor(0, 0, 0, 60));
        painter.drawEllipse(mark);
        if (selected) ui::paintIcon(painter, ui::NasIcon::check, mark.adjusted(3, 3, -3, -3), Qt::white);
    }

    const MusicListController& _controller;
    const MusicListRowsModel& _model;
    const QWidget& _view;
    QFont _title, _sub;
};

}  // namespace

int MusicListGridLayout::columnsFor(int width) { return std::clamp(width / kMinTileWidth, 2, 10); }

int MusicListGridLayout::tileWidthFor(int width) {
    const int columns = columnsFor(width);
    return std::max(1, (width - (columns - 1) * kSpacing) / columns);
}

ui::NasTileMetrics MusicListGridLayout::metricsFor(int width) {
    const int tile = tileWidthFor(width);
    ui::NasTileMetrics metrics;
    metrics.columns = columnsFor(width);
    metrics.cellWidth = tile;
    metrics.cellHeight = tile + kTextHeight;
    metrics.spacing = kSpacing;
    return metrics;
}

MusicListRowsModel::MusicListRowsModel(MusicListController& controller, QObject* parent)
    : QAbstractListModel(parent), _controller(controller) {
    sync();
}

int MusicListRowsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(_shownIds.size()); }

const MusicListItem* MusicListRowsModel::rowAt(int row) const {
    const auto& rows = _controller.rows();
    return row >= 0 && std::size_t(row) < rows.size() && std::size_t(row) < _shownIds.size() ? &rows[std::size_t(row)] : nullptr;
}

QVariant MusicListRowsModel::data(const QModelIndex& index, int role) const {
    const MusicListItem* row = rowAt(index.row());
    if (!row) return {};
    if (role == ui::kNasTileThumbRole) return ApiController::instance().getMusicCoverUrl(musicFilePathOf(*row), kCoverDecodeWidth);
    if (role == Qt::DisplayRole) return row->title;
    return {};
}

void MusicListRowsModel::sync() {
    std::vector<qint64> ids;
    ids.reserve(_controller.rows().size());
    for (const auto& row : _controller.rows()) ids.push_back(row.id);
    if (ids == _shownIds) return;
    beginResetModel();
    _shownIds = std::move(ids);
    endResetModel();
}

MusicListGrid::MusicListGrid(MusicListController& controller, QWidget* parent)
    : ui::NasTileGrid(ui::NasImageLoader::shared(), parent), _controller(controller), _model(new MusicListRowsModel(controller, this)) {
    setObjectName(QStringLiteral("musicListGrid"));
    setModel(_model);
    setDelegate(std::make_shared<MusicTileDelegate>(controller, *_model, *this));
    setMetrics([](int width) { return MusicListGridLayout::metricsFor(width); });
    setThumbnails({}, kCoverDecodeWidth);
    connect(this, &ui::NasTileGrid::tapped, this, &MusicListGrid::onTapped);
    connect(this, &ui::NasTileGrid::contextRequested, this, [this](int row, QPoint) {
        if (const MusicListItem* item = _model->rowAt(row)) _controller.toggleSelection(item->id);
    });
}

void MusicListGrid::repaintTileOf(qint64 id) {
    const auto& rows = _controller.rows();
    const auto it = std::find_if(rows.begin(), rows.end(), [id](const MusicListItem& row) { return row.id == id; });
    if (it == rows.end()) return viewport()->update();
    const QRectF cell = cellRect(int(it - rows.begin())).translated(0, -verticalScrollBar()->value());
    viewport()->update(cell.toAlignedRect().adjusted(-2, -2, 2, 2));
}

QSet<qint64> MusicListGrid::idsTouching(const QRectF& band) const {
    QSet<qint64> hits;
    if (band.isNull()) return hits;
    // A band dragged straight across has no height (or width) but still touches what it crosses.
    const QRectF probe = band.normalized().adjusted(-0.5, -0.5, 0.5, 0.5);
    for (int row = 0; row < _model->rowCount(); ++row) {
        const QRectF cell = cellRect(row);
        if (cell.top() > probe.bottom()) break;  // rows go down the grid: none further can touch
        if (!cell.intersects(probe)) continue;
        if (const MusicListItem* item = _model->rowAt(row); item && item->id > 0) hits.insert(item->id);
    }
    return hits;
}

QRectF MusicListGrid::band() const { return _banding && _pressAt ? QRectF(*_pressAt, _dragTo).normalized() : QRectF(); }

void MusicListGrid::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        _pressAt = event->position() + QPointF(0, verticalScrollBar()->value());
        _banding = false;
    }
    ui::NasTileGrid::mousePressEvent(event);
}

void MusicListGrid::mouseMoveEvent(QMouseEvent* event) {
    ui::NasTileGrid::mouseMoveEvent(event);
    if (!_pressAt || !(event->buttons() & Qt::LeftButton)) return;
    _dragTo = event->position() + QPointF(0, verticalScrollBar()->value());
    if (!_banding) {
        if ((_dragTo - *_pressAt).manhattanLength() < kDragThreshold) return;
        _banding = true;
        _controller.startDragSelection(event->modifiers().testFlag(Qt::ShiftModifier));
    }
    _controller.updateDragSelection(idsTouching(band()));
    _controller.applyDragSelection();
    viewport()->update();
}

void MusicListGrid::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && _banding) {
        // The end of a band, not a tap.
        _controller.finishDragSelection();
        _banding = false;
        _pressAt.reset();
        viewport()->update();
        event->accept();
        return;
    }
    _pressAt.reset();
    ui::NasTileGrid::mouseReleaseEvent(event);
}

void MusicListGrid::paintEvent(QPaintEvent* event) {
    ui::NasTileGrid::paintEvent(event);
    const QRectF shown = band().translated(0, -verticalScrollBar()->value());
    if (band().isNull()) return;
    QPainter painter(viewport());
    const QColor primary = ui::nasTheme(this).colors.primary;
    QColor fill = primary;
    fill.setAlphaF(0.12F);
    painter.setPen(QPen(primary, 1));
    painter.setBrush(fill);
    painter.drawRect(shown);
}

void MusicListGrid::onTapped(int row) {
    const MusicListItem* item = _model->rowAt(row);
    if (!item) return;
    if (_controller.selection().multiSelect()) {
        _controller.toggleSelection(item->id);
        return;
    }
    runDetached(MusicPlayServiceController::instance().playFromList(_controller.rows(), *item,
                                                                     MusicPlaylistPaging::fromQuery(_controller.buildPagingQuery())));
}

}  // namespace nas::music
