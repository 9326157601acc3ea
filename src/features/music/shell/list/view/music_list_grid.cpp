/*
 * Lays the controller's rows out as tiles and turns mouse input into plays, favourite changes,
 * menus and selections. The rows stay in the controller: the model keeps their ids to notice a
 * change, and the delegate asks lookOf() for each tile's state as it paints. A left press becomes
 * either a click, resolved to a control on release, or a drag once it passes the threshold. A drag
 * feeds its rectangle to the controller, and throttled hit tests against the tile cache preview
 * the selection until the release applies it. Cell rectangles are in content coordinates, so the
 * scroll value is subtracted before they are used on the viewport.
 */
#include "features/music/shell/list/view/music_list_grid.h"

#include "features/music/shell/compat/api_controller.h"
#include "features/music/shell/compat/music_host.h"
#include "features/music/shell/compat/music_registry.h"
#include "features/music/shell/compat/ui/toast_util.h"
#include "features/music/shell/compat/ui/wave_spinner.h"
#include "features/music/shell/common/music_track_helpers.h"
#include "features/music/shell/list/controller/music_list_controller.h"
#include "features/music/shell/list/view/music_fallback_pictures.h"
#include "features/music/shell/list/view/music_item_context_menu.h"
#include "features/music/shell/play_service/controller/music_play_service_controller.h"
#include "nas_core/detached_task.h"
#include "nas_ui/images/nas_image_loader.h"
#include "nas_ui/scope/shown_watch.h"
#include "nas_ui/theme/style_scope.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace nas::music {

namespace {

// A function-local static, so all grids share one opener. It is empty until setSeriesOpener()
// fills it, which openItem() checks before calling.
std::function<void(const QString&, qint64)>& seriesOpener() {
    static std::function<void(const QString&, qint64)> opener;
    return opener;
}

// Null while no player is registered, so callers have to test the result.
MusicPlayServiceController* registeredPlayer() { return MusicRegistry::instance().find<MusicPlayServiceController>().get(); }

// `playing` is never set without `current`, since playerStateOf() fills both or neither.
struct PlayerState {
    bool current = false;
    bool playing = false;
};

// The entry is current when the player's entry plays the same file.
PlayerState playerStateOf(const MusicListItem& item) {
    const MusicPlayServiceController* player = registeredPlayer();
    if (!player || !isTrackCurrent(item, *player)) return {};
    return {true, player->isPlaying()};
}

// Draws one tile from the model's row and the grid's look, both fetched at paint time. Apart from
// the fonts it caches nothing, so repainting a tile is enough to show a changed flag. The two
// references must outlive the delegate.
class MusicTileDelegate final : public ui::NasTileDelegate {
public:
    MusicTileDelegate(const MusicListGrid& grid, const MusicListRowsModel& model) : _grid(grid), _model(model) {
        _fonts.title = grid.font();
        _fonts.title.setPixelSize(13);
        _fonts.title.setWeight(QFont::Medium);
        _fonts.subtitle = grid.font();
        _fonts.subtitle.setPixelSize(12);
        _fonts.badge = grid.font();
        _fonts.badge.setPixelSize(10);
        _fonts.badge.setWeight(QFont::Bold);
        // Has to follow the size and weight changes above, since a font's key is derived from
        // them.
        _fonts.prepareKeys();
    }

    void paint(QPainter& painter, const QModelIndex& index, const ui::NasTileCell& cell) const override {
        const MusicListItem* row = _model.rowAt(index.row());
        if (!row) return;
        // A cover that failed to load is passed as null, which makes the card paint its fallback
        // picture.
        MusicItemCard::paint(painter, cell.rect, *row, _grid.lookOf(index.row()), cell.failed ? nullptr : cell.image,
                             ui::nasTheme(&_grid).colors, _fonts, MusicFallbackPictures::shared());
    }

private:
    const MusicListGrid& _grid;
    const MusicListRowsModel& _model;
    MusicItemCard::Fonts _fonts;
};

}  // namespace

// The division drops the remainder: a width of 4.9 times kMinTileWidth gives 4 columns. Narrow
// pages still get 2, wide ones stop at 10.
int MusicListGridLayout::columnsFor(int usableWidth) { return std::clamp(usableWidth / kMinTileWidth, 2, 10); }

int MusicListGridLayout::tileWidthFor(int usableWidth) {
    const int columns = columnsFor(usableWidth);
    // There is one gap fewer than there are columns, so 4 columns share the width less 3 gaps.
    // With a width of 0 the quotient is not positive, and the lower bound keeps the tile at 1
    // pixel.
    return std::max(1, (usableWidth - (columns - 1) * kSpacing) / columns);
}

ui::NasTileMetrics MusicListGridLayout::metricsFor(int pageWidth, int bottom) {
    // A page narrower than its two side paddings counts as 0 wide, so the steps below never see a
    // negative width.
    const int usable = std::max(0, pageWidth - 2 * kSidePadding);
    const int tile = tileWidthFor(usable);
    ui::NasTileMetrics metrics;
    metrics.columns = columnsFor(usable);
    metrics.cellWidth = tile;
    // The cover is a square of the tile's width, with the text area below it.
    metrics.cellHeight = tile + kTextHeight;
    metrics.spacing = kSpacing;
    metrics.padding = QMargins(kSidePadding, 0, kSidePadding, bottom);
    return metrics;
}

MusicListRowsModel::MusicListRowsModel(MusicListController& controller, QObject* parent)
    : QAbstractListModel(parent), _controller(controller) {
    sync();
}

// Counts the ids last announced to the view, not the controller's rows, so the count changes only
// inside a model reset.
int MusicListRowsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(_shownIds.size()); }

const MusicListItem* MusicListRowsModel::rowAt(int row) const {
    const auto& rows = _controller.rows();
    // The controller's rows can change before sync() has run, so the index is checked against both
    // sizes. The pointer leads into the controller's vector and must not be kept across a reload.
    return row >= 0 && std::size_t(row) < rows.size() && std::size_t(row) < _shownIds.size() ? &rows[std::size_t(row)] : nullptr;
}

QVariant MusicListRowsModel::data(const QModelIndex& index, int role) const {
    const MusicListItem* row = rowAt(index.row());
    if (!row) return {};
    if (role == ui::kNasTileThumbRole) {
        const QString path = MusicItemCard::coverPath(*row);
        // An empty path, as for a series without files, yields an empty string instead of a cover
        // address.
        return path.isEmpty() ? QString() : ApiController::instance().getMusicCoverUrl(path, kCoverSize);
    }
    if (role == Qt::DisplayRole) return MusicItemCard::titleText(*row);
    return {};
}

void MusicListRowsModel::sync() {
    std::vector<qint64> ids = MusicListTileCache::idsOf(_controller.rows());
    // The same ids in the same order cause no reset, which would also clear the hovered row. A
    // changed field such as the favourite flag therefore needs a repaint of its own.
    if (ids == _shownIds) return;
    beginResetModel();
    _shownIds = std::move(ids);
    endResetModel();
}

// Wires up the model, the delegate and the timers. The player's signals are connected with the
// viewport as context, so those repaints end with it.
MusicListGrid::MusicListGrid(MusicListController& controller, QWidget* parent)
    : ui::NasTileGrid(ui::NasImageLoader::shared(), parent), _controller(controller), _model(new MusicListRowsModel(controller, this)),
      _hitTestTimer(new QTimer(this)), _hoverGrowth(new QVariantAnimation(this)), _waveTimer(new QTimer(this)) {
    setObjectName(QStringLiteral("musicListGrid"));
    // Tiles painted before the fallback pictures are decoded show placeholders until then.
    MusicFallbackPictures& fallbacks = MusicFallbackPictures::shared();
    fallbacks.preload();
    fallbacks.whenReady(viewport(), [grid = viewport()] { grid->update(); });
    setModel(_model);
    setDelegate(std::make_shared<MusicTileDelegate>(*this, *_model));
    // The bottom space is read at each layout, so setBottomSpace() has nothing more to do than ask
    // for a new one.
    setMetrics([this](int width) { return MusicListGridLayout::metricsFor(width, MusicListGridLayout::kSidePadding + _bottomSpace); });
    // A starting size; resizeEvent() replaces it once the real tile width is known.
    setThumbnails({}, MusicListRowsModel::kCoverSize);
    _hitTestTimer->setSingleShot(true);
    _hitTestTimer->setInterval(kHitTestMs);
    // The returned set is for mouseReleaseEvent(); on the timer's path the preview update is what
    // counts.
    connect(_hitTestTimer, &QTimer::timeout, this, [this] { performHitTest(); });
    _waveClock.start();
    // One step each 50 ms, or about 20 a second. The phase itself comes from _waveClock, so a late
    // tick does not slow the wave down.
    _waveTimer->setInterval(50);
    connect(_waveTimer, &QTimer::timeout, this, &MusicListGrid::repaintPlayingTiles);
    _hoverGrowth->setDuration(kHoverGrowMs);
    _hoverGrowth->setEasingCurve(QEasingCurve::OutCubic);
    _hoverGrowth->setStartValue(0.0);
    _hoverGrowth->setEndValue(1.0);
    connect(_hoverGrowth, &QVariantAnimation::valueChanged, this, [this] {
        // The 3 extra pixels on each side leave room for the hover growth: at kHoverScale a
        // 200-pixel tile becomes 204 wide.
        if (_hoveredRow >= 0) viewport()->update(cellRect(_hoveredRow).translated(0, -verticalScrollBar()->value()).toAlignedRect().adjusted(-3, -3, 3, 3));
    });
    connect(_model, &QAbstractItemModel::modelReset, this, [this] {
        // Set directly, because the old index refers to rows that are gone and setHoveredRow()
        // would look up its cell.
        _hoveredRow = -1;
        syncTileCache();
    });
    if (MusicPlayServiceController* player = registeredPlayer()) {
        connect(player, &MusicPlayServiceController::playlistChanged, viewport(), qOverload<>(&QWidget::update));
        connect(player, &MusicPlayServiceController::currentIndexChanged, viewport(), qOverload<>(&QWidget::update));
        connect(player, &MusicPlayServiceController::isPlayingChanged, viewport(), qOverload<>(&QWidget::update));
        connect(player, &MusicPlayServiceController::isPlayingChanged, this, &MusicListGrid::syncWaveTimer);
    }
    _shown = new ui::ShownWatch(this, [this](bool) { syncWaveTimer(); });
}

// The playing tiles' wave moves while a song plays and the grid is shown.
void MusicListGrid::syncWaveTimer() {
    const MusicPlayServiceController* player = registeredPlayer();
    // Both the player's signal and a change of visibility end up here, so either one can stop the
    // timer, while starting it takes both conditions.
    if (player && player->isPlaying() && _shown->isShown()) _waveTimer->start();
    else _waveTimer->stop();
}

MusicListGrid::~MusicListGrid() = default;

void MusicListGrid::setSeriesOpener(std::function<void(const QString&, qint64)> opener) { seriesOpener() = std::move(opener); }

void MusicListGrid::setBottomSpace(int pixels) {
    if (pixels == _bottomSpace) return;
    _bottomSpace = pixels;
    updateLayout();
}

// The cache depends on the order of the ids and on the viewport width, so it is synced after a
// model reset, after a resize and before each hit test.
void MusicListGrid::syncTileCache() { _tiles.sync(MusicListTileCache::idsOf(_controller.rows()), viewport()->width()); }

void MusicListGrid::repaintTileOf(qint64 id) {
    const auto& rows = _controller.rows();
    const auto it = std::find_if(rows.begin(), rows.end(), [id](const MusicListItem& row) { return row.id == id; });
    // An id that is no longer among the rows has no known cell, so the whole viewport is
    // repainted.
    if (it == rows.end()) return viewport()->update();
    const QRectF cell = cellRect(int(it - rows.begin())).translated(0, -verticalScrollBar()->value());
    viewport()->update(cell.toAlignedRect().adjusted(-3, -3, 3, 3));
}

// A pending target wins over the entry's own flag until toggleFavorite() removes it.
bool MusicListGrid::effectiveFavorite(const MusicListItem& item) const { return _pendingFavorite.value(item.id, item.isFavorite); }

MusicItemCard::Look MusicListGrid::lookOf(int row) const {
    MusicItemCard::Look look;
    const MusicListItem* item = _model->rowAt(row);
    if (!item) return look;
    // Hover is suppressed while the list scrolls or a drag runs, even if _hoveredRow still names
    // this row.
    look.hovered = row == _hoveredRow && !_controller.scrolling() && !_dragging;
    look.hoverProgress = _hoverGrowth->currentValue().toDouble();
    look.multiSelect = _controller.selection().multiSelect();
    look.selected = _controller.selection().isSelected(item->id);
    look.favorite = effectiveFavorite(*item);
    const PlayerState state = playerStateOf(*item);
    look.current = state.current;
    look.playing = state.playing;
    // The remainder over the period gives a phase from 0 to just under 1: a quarter of the way
    // through it is 0.25. All tiles read the same clock and so move in step.
    look.wave = double(_waveClock.elapsed() % WaveSpinner::kPeriodMs) / WaveSpinner::kPeriodMs;
    return look;
}

void MusicListGrid::repaintPlayingTiles() {
    const auto [first, last] = visibleRows();
    const double scrolled = verticalScrollBar()->value();
    // Only the visible rows are checked, so the cost of a wave step does not grow with the list.
    for (int row = first; row <= last; ++row)
        if (lookOf(row).playing) viewport()->update(cellRect(row).translated(0, -scrolled).toAlignedRect());
}

// Shows the new heart at once and asks the controller afterwards. For a plain entry the target
// true is stored and painted; when the request ends the target is dropped and the entry's own flag
// shows again, whichever way it went.
void MusicListGrid::toggleFavorite(const MusicListItem& item) {
    const qint64 id = item.id;
    // A second tap while the first is still pending is ignored, so there is never more than one
    // request per entry from this grid.
    if (id <= 0 || _pendingFavorite.contains(id)) return;
    const bool current = effectiveFavorite(item);
    const bool target = !current;
    _pendingFavorite.insert(id, target);
    repaintTileOf(id);
    QPointer<MusicListGrid> self(this);
    QPointer<MusicListController> controller(&_controller);
    // The lambda captures nothing and takes all it needs as parameters, because those are copied
    // into the coroutine's frame. Captures would belong to the closure, which is gone when this
    // method returns.
    const auto run = [](QPointer<MusicListGrid> self, QPointer<MusicListController> controller, qint64 id, bool target) -> QCoro::Task<void> {
        if (controller) {
            QCoro::Task<bool> asked = controller->setFavorite(id, target);
            co_await std::move(asked);
        }
        if (!self) co_return;
        // The entry carries the new flag now, or the heart goes back to the old one.
        self->_pendingFavorite.remove(id);
        self->repaintTileOf(id);
    };
    runDetached(run(self, controller, id, target));
}

// Opens a series through the shared opener, toggles play and pause for the current song, and
// otherwise starts a new queue. The queue holds the list's songs in order without the series: with
// a series, song A and song B in the list, opening B queues A and B and starts at B.
void MusicListGrid::openItem(const MusicListItem& item) {
    if (item.isSeries()) {
        if (item.id > 0 && seriesOpener()) seriesOpener()(item.filename.trimmed(), item.id);
        return;
    }
    auto& player = MusicPlayServiceController::instance();
    if (playerStateOf(item).current) {
        if (player.isPlaying()) player.pause();
        else runDetached(player.play());
        return;
    }
    std::vector<MusicListItem> queue;
    for (const auto& row : _controller.rows())
        if (!row.isSeries()) queue.push_back(row);
    // Possible when a menu opened earlier still holds an entry but the list now has no songs.
    if (queue.empty()) return;
    runDetached(player.playFromList(std::move(queue), item, MusicPlaylistPaging::fromQuery(_controller.buildPagingQuery())));
}

std::vector<ui::NasMenuEntry> MusicListGrid::menuEntriesFor(const MusicListItem& item) {
    QPointer<MusicListGrid> self(this);
    // The tile's own ways act on the entry as it was when the menu opened: its tap and its optimistic heart.
    const auto with = [self](const MusicListItem& entry, void (MusicListGrid::*act)(const MusicListItem&)) {
        return [self, entry, act] {
            if (self) (self->*act)(entry);
        };
    };
    const QString systemPath = MusicItemCard::systemFilePath(item);
    const auto system = [systemPath](bool show) -> std::function<void()> {
        return [systemPath, show] {
            // Without a usable path the command stays in the menu and does nothing when chosen.
            if (systemPath.isEmpty()) return;
            const ApiResult answer = show ? FileApiService::instance().showInSystem(systemPath) : FileApiService::instance().openInSystem(systemPath);
            ToastUtil::show(answer.message);
        };
    };
    // The assignments below must come after this call: the list's favourite action is replaced by
    // toggleFavorite(), which updates the heart before the answer arrives. No playlist id is
    // given, matching the false passed as the playlist context.
    MusicItemContextMenu::Actions actions = MusicItemContextMenu::rowActions(_controller, item);
    actions.open = with(item, &MusicListGrid::openItem);
    actions.favorite = with(item, &MusicListGrid::toggleFavorite);
    actions.showInSystem = system(true);
    actions.openInSystem = system(false);
    return MusicItemContextMenu::buildEntries(false, effectiveFavorite(item), true, _controller.selection().multiSelect(), actions);
}

ui::NasMenuPopup* MusicListGrid::openMenuFor(const MusicListItem& item, QPoint globalPos) {
    std::vector<ui::NasMenuEntry> entries = menuEntriesFor(item);
    if (entries.empty()) return nullptr;
    // At most one menu of this grid stays open; the previous one is closed before its pointer is
    // overwritten.
    if (_menu) _menu->close();
    _menu = new ui::NasMenuPopup(entries, this);
    _menu->popupAt(globalPos);
    return _menu;
}

// The speed grows linearly from 0 at the inner border of the edge zone to kMaxStep at the
// viewport's edge, negative for upwards. Half of kEdge away from the top gives minus half of
// kMaxStep. A pointer outside the viewport is clamped to the full step.
double MusicListGrid::autoScrollStep(double y, double height) {
    if (y < kEdge) return -(std::clamp(kEdge - y, 0.0, kEdge) / kEdge) * kMaxStep;
    if (height - y < kEdge) return (std::clamp(kEdge - (height - y), 0.0, kEdge) / kEdge) * kMaxStep;
    return 0;
}

void MusicListGrid::autoScrollTick() {
    // The timer keeps running once the first drag has created it, so this flag is what limits
    // scrolling to a drag.
    if (!_autoScrolling) return;
    const double step = autoScrollStep(_pointer.y(), viewport()->height());
    if (step == 0) return;
    // At least a pixel, so that a pointer just inside the edge still moves the list.
    const int pixels = step > 0 ? int(std::ceil(step)) : int(std::floor(step));
    QScrollBar* bar = verticalScrollBar();
    // Moving the bar leads to scrollContentsBy(), which extends the rectangle and schedules the
    // hit test even if the mouse rests.
    bar->setValue(std::clamp(bar->value() + pixels, 0, bar->maximum()));
}

QSet<qint64> MusicListGrid::performHitTest() {
    // A direct call from the release also cancels the test still scheduled.
    _hitTestTimer->stop();
    if (!_autoScrolling || !_controller.dragContentRect()) return {};
    syncTileCache();
    const QSet<qint64> hits = _tiles.hitTest(*_controller.dragContentRect());
    _controller.updateDragPreview(hits, _additiveAtPress);
    return hits;
}

void MusicListGrid::scheduleHitTest() {
    // A running timer is not restarted. Steady movement thus still gets a test after each
    // interval, where a restart would put it off until the pointer rests.
    if (!_hitTestTimer->isActive()) _hitTestTimer->start();
}

// Only notes the state at the press; whether it is a click or a drag is decided later. Left
// presses are not passed to the base class.
void MusicListGrid::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return ui::NasTileGrid::mousePressEvent(event);
    _pressPosition = event->position();
    _multiSelectAtPress = _controller.selection().multiSelect();
    _additiveAtPress = event->modifiers().testFlag(Qt::ShiftModifier);
    _dragging = false;
    event->accept();
}

void MusicListGrid::mouseMoveEvent(QMouseEvent* event) {
    if (!_pressPosition || !(event->buttons() & Qt::LeftButton)) {
        // While scrolling, the hovered row is kept as it is, so passing tiles are not picked up.
        const int row = _controller.scrolling() ? _hoveredRow : rowAt(event->position().toPoint());
        setHoveredRow(row);
        return ui::NasTileGrid::mouseMoveEvent(event);
    }
    const QPointF at = event->position();
    if (!_dragging) {
        const QPointF moved = at - *_pressPosition;
        // Movement up to the threshold still counts as a click, which forgives a slightly unsteady
        // hand.
        if (std::hypot(moved.x(), moved.y()) <= kDragThreshold) return;
        _dragging = true;
        _autoScrolling = true;
        _pointer = at;
        if (!_autoScrollTimer) {
            _autoScrollTimer = new QTimer(this);
            _autoScrollTimer->setInterval(kAutoScrollMs);
            connect(_autoScrollTimer, &QTimer::timeout, this, &MusicListGrid::autoScrollTick);
            _autoScrollTimer->start();
        }
        // Shift is read again here, so the key's state when the drag begins decides, not the one
        // at the press.
        _additiveAtPress = event->modifiers().testFlag(Qt::ShiftModifier);
        setHoveredRow(-1);
        // The rectangle starts at the press position, so the distance covered before the threshold
        // is part of it.
        _controller.startDragSelection(*_pressPosition, verticalScrollBar()->value());
    }
    _pointer = at;
    _controller.updateDragSelection(at, verticalScrollBar()->value());
    scheduleHitTest();
}

void MusicListGrid::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return ui::NasTileGrid::mouseReleaseEvent(event);
    const bool wasDragging = _dragging;
    const bool pressed = _pressPosition.has_value();
    if (wasDragging) {
        // The last hit test must run before _autoScrolling is cleared, since performHitTest()
        // returns an empty set without it. It also catches movement since the last timed test.
        const QSet<qint64> hits = performHitTest();
        _autoScrolling = false;
        _controller.finishDragSelection();
        _controller.applyDragSelection(hits, _additiveAtPress, _multiSelectAtPress);
    } else {
        _controller.finishDragSelection();
    }
    _pressPosition.reset();
    _dragging = false;
    event->accept();
    // A click without movement belongs to the tile under it.
    if (!wasDragging && pressed) {
        const int row = rowAt(event->position().toPoint());
        if (row >= 0) onClicked(row, event->position());
    }
}

void MusicListGrid::onClicked(int row, QPointF viewportPos) {
    const MusicListItem* found = _model->rowAt(row);
    if (!found) return;
    // A copy, so the steps below do not depend on the controller's vector staying as it is.
    const MusicListItem item = *found;
    const QRectF cell = cellRect(row).translated(0, -verticalScrollBar()->value());
    MusicItemCard::Look look = lookOf(row);
    look.hovered = !look.multiSelect;  // a click lands on a hovered tile
    // The control is looked up in tile coordinates: a click at (215, 310) on a cell whose corner
    // is at (200, 300) becomes (15, 10).
    switch (MusicItemCard::controlAt(viewportPos - cell.topLeft(), cell.width(), look)) {
    case MusicItemCard::Control::none: return;
    case MusicItemCard::Control::check: return _controller.toggleSelection(item.id);
    case MusicItemCard::Control::favorite: return toggleFavorite(item);
    case MusicItemCard::Control::more: {
        const QRectF more = MusicItemCard::moreRect(cell.width()).translated(cell.topLeft());
        openMenuFor(item, viewport()->mapToGlobal(more.topLeft().toPoint() + QPoint(0, 30)));
        return;
    }
    case MusicItemCard::Control::centre: return openItem(item);
    case MusicItemCard::Control::tile:
        // In multi-select mode a click anywhere on the tile selects instead of playing.
        if (_controller.selection().multiSelect()) return _controller.toggleSelection(item.id);
        return openItem(item);
    }
}

void MusicListGrid::contextMenuEvent(QContextMenuEvent* event) {
    const int row = rowAt(event->pos());
    if (const MusicListItem* item = _model->rowAt(row)) openMenuFor(*item, event->globalPos());
    event->accept();
}

void MusicListGrid::setHoveredRow(int row) {
    if (row == _hoveredRow) return;
    // The old tile is repainted to lose its hover look; the new one is repainted by the steps of
    // the growth animation.
    if (_hoveredRow >= 0) viewport()->update(cellRect(_hoveredRow).translated(0, -verticalScrollBar()->value()).toAlignedRect().adjusted(-3, -3, 3, 3));
    _hoveredRow = row;
    if (row >= 0) {
        _hoverGrowth->stop();
        _hoverGrowth->start();
    }
}

void MusicListGrid::leaveEvent(QEvent* event) {
    setHoveredRow(-1);
    ui::NasTileGrid::leaveEvent(event);
}

void MusicListGrid::resizeEvent(QResizeEvent* event) {
    ui::NasTileGrid::resizeEvent(event);
    syncTileCache();
    // Covers are decoded at the size they are drawn, so that a tile copies its picture instead of scaling it.
    const int side = int(std::lround(metrics().cellWidth * devicePixelRatioF()));
    if (side > 0 && side != _decodeSide) {
        _decodeSide = side;
        setThumbnails({}, side);
    }
}

void MusicListGrid::scrollContentsBy(int dx, int dy) {
    ui::NasTileGrid::scrollContentsBy(dx, dy);
    // The tile under a resting pointer moved away; tiles passing under it do not light up while scrolling.
    setHoveredRow(-1);
    // The pointer may rest while the content moves below it, so the rectangle is updated from the
    // last known position and the new scroll value.
    if (_autoScrolling) {
        _controller.updateDragSelection(_pointer, verticalScrollBar()->value());
        scheduleHitTest();
    }
    _controller.markScrolling();
}

void MusicListGrid::paintEvent(QPaintEvent* event) {
    // The tiles come first, so that the translucent selection band lies on top of them. The band
    // is drawn without a scroll offset, as its rectangle is already in viewport coordinates.
    ui::NasTileGrid::paintEvent(event);
    const auto& band = _controller.dragRect();
    if (!band) return;
    QPainter painter(viewport());
    const QColor blue(0x21, 0x96, 0xf3);
    QColor fill = blue;
    fill.setAlphaF(0.15F);
    painter.setPen(QPen(blue, 1));
    painter.setBrush(fill);
    painter.drawRect(*band);
}

}  // namespace nas::music
