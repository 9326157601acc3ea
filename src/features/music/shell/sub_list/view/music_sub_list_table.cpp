/*
 * Shows the controller's rows as a one-column tile grid and turns pointer, scroll and player
 * events into row actions. The controller owns the items; the model keeps just the ids last
 * announced to the view and compares them with the list on sync. The table's sync refreshes covers
 * after a scroll, then the model, the footer and the wave. Scrolling marks the controller, which
 * holds back cover loads and hover marks meanwhile, and nearing the end asks for the next page.
 */
#include "features/music/shell/sub_list/view/music_sub_list_table.h"

#include "core/api_session.h"
#include "features/music/shell/common/music_paged_list_footer.h"
#include "features/music/shell/compat/music_registry.h"
#include "features/music/shell/compat/music_session.h"
#include "features/music/shell/compat/music_text_table.h"
#include "features/music/shell/compat/ui/wave_spinner.h"
#include "features/music/shell/play_service/controller/music_play_service_controller.h"
#include "features/music/shell/sub_list/controller/music_sub_list_controller.h"
#include "features/music/shell/sub_list/view/music_sub_list_row_actions.h"
#include "features/music/shell/sub_list/view/music_sub_list_row_facts.h"
#include "features/music/shell/sub_list/view/music_sub_list_rows.h"
#include "nas_core/detached_task.h"
#include "nas_ui/images/nas_image_loader.h"
#include "nas_ui/menus/nas_context_menu.h"
#include "nas_ui/scope/kept_text.h"

#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace nas::music {

namespace {

// The player's dock shows while the player has started and holds a queue.
bool dockShown() {
    const auto player = MusicRegistry::instance().find<MusicPlayServiceController>();
    return player && player->serviceReady() && !player->playlist().empty();
}

}  // namespace

MusicSubListRowsModel::MusicSubListRowsModel(const MusicSubListController& controller, QObject* parent)
    : QAbstractListModel(parent), _controller(controller) {
    sync();
}

int MusicSubListRowsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(_shownIds.size()); }

// Checks both the controller's list and the announced ids, since either can be the shorter one
// before a sync. The pointer leads into the controller's list, so it must not be kept across a
// change of it.
const MusicListItem* MusicSubListRowsModel::rowAt(int row) const {
    const auto& rows = _controller.rows();
    return row >= 0 && std::size_t(row) < rows.size() && std::size_t(row) < _shownIds.size() ? &rows[std::size_t(row)] : nullptr;
}

QVariant MusicSubListRowsModel::data(const QModelIndex& index, int role) const {
    const MusicListItem* row = rowAt(index.row());
    if (!row) return {};
    if (role == ui::kNasTileThumbRole) {
        // An empty answer leaves the cell without an image of its own, and the delegate then
        // paints the packaged picture. A cover held back during a scroll is announced again
        // through coversChanged.
        const QString url = MusicSubListRowFacts::coverUrl(*row, MusicSubListTable::kCoverSize);
        if (url.isEmpty() || !_controller.scrolling()) return url;
        // Passing by: only a cover that is at hand, so that a fast scroll starts (and drops) no loads.
        return ui::NasImageLoader::shared().cached(QUrl(url), _coverWidth).isNull() ? QString() : url;
    }
    if (role == Qt::DisplayRole) return row->filename;
    return {};
}

void MusicSubListRowsModel::coversChanged(int first, int last) {
    first = std::max(first, 0);
    last = std::min(last, rowCount() - 1);
    if (first <= last) emit dataChanged(index(first), index(last), {ui::kNasTileThumbRole});
}

// Brings the announced ids in line with the controller by the mildest signal that fits: appended
// rows are inserted, equal ids send a data change, and the rest resets the model. True means the
// rows before stayed in place, false that the view starts over.
bool MusicSubListRowsModel::sync() {
    const auto& rows = _controller.rows();
    const std::size_t shown = _shownIds.size();
    // Announced 1, 2, 3 against 1, 2, 3, 4, 5 is growth, and rows 3 to 4 are inserted; 1, 3, 4, 5
    // is not, as the second id differs. An empty start counts as growth too.
    const bool grew = rows.size() > shown && std::equal(_shownIds.begin(), _shownIds.end(), rows.begin(),
                                                        [](qint64 id, const MusicListItem& row) { return id == row.id; });
    if (grew) {
        beginInsertRows({}, int(shown), int(rows.size()) - 1);
        for (std::size_t i = shown; i < rows.size(); ++i) _shownIds.push_back(rows[i].id);
        endInsertRows();
        return true;
    }
    std::vector<qint64> ids;
    ids.reserve(rows.size());
    for (const auto& row : rows) ids.push_back(row.id);
    if (ids == _shownIds) {
        // The same rows with other values (a favourite flag, a cover): the cells read them again.
        if (!ids.empty()) emit dataChanged(index(0), index(int(ids.size()) - 1));
        return true;
    }
    beginResetModel();
    _shownIds = std::move(ids);
    endResetModel();
    return false;
}

MusicSubListFooter::MusicSubListFooter(MusicSubListController& controller, QWidget* parent) : QWidget(parent), _controller(controller) {
    setObjectName(QStringLiteral("music_sub_list_footer"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 18, 0, 0);
    column->setSpacing(0);
    _paged = new MusicPagedListFooter(textOf("music_list_no_more"), textOf("music_list_load_more"),
                                      [this] { runDetached(_controller.loadMore(false)); });
    _paged->setMinimumHeight(20);
    column->addWidget(_paged);
    _space = new QWidget;
    column->addWidget(_space);
    sync();
}

// Room below the last row: 20 plain or 66 in multi-select mode, and 112 more while the dock counts
// as shown, which makes 132 or 178.
int MusicSubListFooter::bottomSpace() const { return (_controller.multiSelect() ? 66 : 20) + (dockShown() ? 112 : 0); }

void MusicSubListFooter::sync() {
    // While pages remain they come by scrolling; the button shows only after a further page failed.
    _paged->setFlags(_controller.loadingMore(), _controller.hasMore(), _controller.loadMoreFailed());
    _space->setFixedHeight(18 + bottomSpace());
}

MusicSubListTable::MusicSubListTable(MusicSubListController& controller, QWidget* parent)
    : ui::NasTileGrid(ui::NasImageLoader::shared(), parent), _controller(controller), _model(new MusicSubListRowsModel(controller, this)),
      _footer(new MusicSubListFooter(controller)), _waveTimer(new QTimer(this)) {
    setObjectName(QStringLiteral("musicSubListTable"));
    setModel(_model);
    // These functions are asked at paint time, so the delegate sees the table's present hover,
    // wave, width and player without being told of changes.
    MusicSubListRowState state{.hoveredRow = [this] { return _hoverRow; },
                               .wavePhase =
                                   [this] {
                                       // The phase is 0 until the clock has been started. After
                                       // that the remainder within a period, divided as a double,
                                       // runs from 0 to just under 1.
                                       const qint64 at = _waveClock.isValid() ? _waveClock.elapsed() : 0;
                                       return double(at % WaveSpinner::kPeriodMs) / WaveSpinner::kPeriodMs;
                                   },
                               .phone = [this] { return _phone; },
                               .player = [this] { return player(); }};
    setDelegate(std::make_shared<MusicSubListRowDelegate>(controller, *_model, *this, std::move(state)));
    setMetrics([](int width) {
        ui::NasTileMetrics metrics;
        metrics.columns = 1;
        metrics.cellWidth = std::max(1, width);
        metrics.cellHeight = kRowHeight;
        metrics.spacing = 0;
        return metrics;
    });
    setEdgeWidgets(nullptr, _footer);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    _waveTimer->setInterval(kWaveFrameMs);
    connect(_waveTimer, &QTimer::timeout, this, [this] { viewport()->update(); });
    connect(this, &ui::NasTileGrid::tapped, this, &MusicSubListTable::onTapped);
    connect(this, &ui::NasTileGrid::contextRequested, this, &MusicSubListTable::onContext);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &MusicSubListTable::loadAheadIfNearEnd);
    bindPlayer();
    sync();
}

const MusicPlayServiceController* MusicSubListTable::player() const { return _player.data(); }

// Finds the player once the registry has one. sync calls this again, so a player registered after
// the table is still picked up, and the first check keeps the signals from being connected twice.
void MusicSubListTable::bindPlayer() {
    if (_player) return;
    const auto found = MusicRegistry::instance().find<MusicPlayServiceController>();
    if (!found) return;
    _player = found.get();
    const auto changed = [this] {
        syncWave();
        viewport()->update();
    };
    connect(_player, &MusicPlayServiceController::currentIndexChanged, this, changed);
    connect(_player, &MusicPlayServiceController::isPlayingChanged, this, changed);
    connect(_player, &MusicPlayServiceController::playlistChanged, this, changed);
}

bool MusicSubListTable::waveRunning() const { return _waveTimer->isActive(); }

void MusicSubListTable::syncWave() {
    // The wave moves only while the playing row is in view.
    bool wanted = false;
    if (isVisible() && _player && _player->isPlaying()) {
        const auto [first, last] = visibleRows();
        for (int row = first; row <= last && !wanted; ++row)
            if (const MusicListItem* item = _model->rowAt(row)) wanted = MusicSubListRowFacts::isCurrent(*item, _player);
    }
    // Leaving early matters: starting a running timer restarts its interval, and calls at each
    // scroll step could then hold the next frame back.
    if (wanted == _waveTimer->isActive()) return;
    if (wanted) {
        // The clock is started once and runs on while the timer rests, so the wave resumes at the
        // phase the time has reached.
        if (!_waveClock.isValid()) _waveClock.start();
        _waveTimer->start();
    } else {
        _waveTimer->stop();
    }
}

void MusicSubListTable::sync() {
    bindPlayer();
    // A scroll has ended since the last sync: the rows in view are asked for their covers again,
    // now with loading allowed.
    if (_wasScrolling && !_controller.scrolling()) {
        const auto [first, last] = visibleRows();
        _model->coversChanged(first, last);
    }
    _wasScrolling = _controller.scrolling();
    // An unchanged revision spares comparing the ids; the footer and the wave below are brought up
    // to date regardless.
    if (_shownRevision != _controller.rowsRevision()) {
        _shownRevision = _controller.rowsRevision();
        _model->sync();
    }
    _footer->sync();
    syncWave();
    viewport()->update();
}

// Repaints the one row with this id, or the whole view when the list no longer holds it.
void MusicSubListTable::repaintRowOf(qint64 id) {
    const auto& rows = _controller.rows();
    const auto it = std::find_if(rows.begin(), rows.end(), [id](const MusicListItem& row) { return row.id == id; });
    if (it == rows.end()) return viewport()->update();
    // cellRect counts from the top of the content, so the scroll position is taken off: a cell at
    // 620 with the bar at 600 is repainted at 20.
    const QRectF cell = cellRect(int(it - rows.begin())).translated(0, -verticalScrollBar()->value());
    viewport()->update(cell.toAlignedRect());
}

void MusicSubListTable::resizeEvent(QResizeEvent* event) {
    ui::NasTileGrid::resizeEvent(event);
    const bool phone = width() < 600;
    if (phone == _phone) return;
    _phone = phone;
    // A phone row shows its file's cover no smaller than the desktop one: the same decode width serves both.
    viewport()->update();
}

void MusicSubListTable::showEvent(QShowEvent* event) {
    ui::NasTileGrid::showEvent(event);
    // At a ratio of 1.25 the 46 wide cover asks for 58 pixels (57.5 rounded up). Model and grid
    // get the same width, so the model's cache lookup matches what the grid loads.
    const int side = int(std::ceil(MusicSubListRowLayout::kCover * devicePixelRatioF()));
    _model->setCoverWidth(side);
    setThumbnails(musicSession().authHeaders(), side);
    syncWave();
}

void MusicSubListTable::hideEvent(QHideEvent* event) {
    ui::NasTileGrid::hideEvent(event);
    _waveTimer->stop();
}

void MusicSubListTable::followPointer(const QPoint& viewportPos) {
    const int row = viewport()->rect().contains(viewportPos) ? rowAt(viewportPos) : -1;
    if (row == _pointerRow) return;
    _pointerRow = row;
    // A row entered while the list scrolls stays plain until the pointer enters another one.
    _hoverRow = _controller.scrolling() ? -1 : row;
    viewport()->update();
}

void MusicSubListTable::scrollContentsBy(int dx, int dy) {
    // Marked before the base class moves the content, so a cover asked for during the move already
    // counts as passing by.
    _controller.markScrolling();
    // Set here as well as in sync, since a short scroll may begin and end between two syncs and
    // would otherwise leave its covers unasked.
    _wasScrolling = true;
    ui::NasTileGrid::scrollContentsBy(dx, dy);
    // The content moves beneath a resting pointer, so the row under it is looked up without a
    // mouse move.
    if (underMouse()) followPointer(viewport()->mapFromGlobal(QCursor::pos()));
    syncWave();
}

void MusicSubListTable::mouseMoveEvent(QMouseEvent* event) {
    ui::NasTileGrid::mouseMoveEvent(event);
    followPointer(event->position().toPoint());
}

void MusicSubListTable::leaveEvent(QEvent* event) {
    ui::NasTileGrid::leaveEvent(event);
    _pointerRow = -1;
    _hoverRow = -1;
}

// Catches left releases on the heart (desktop) and the more button (phone) before the grid handles
// them. These go straight to QAbstractScrollArea, past the NasTileGrid handler, so the grid gets
// no release to turn into a tap. Other releases take the grid's way.
void MusicSubListTable::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    const int row = event->button() == Qt::LeftButton ? rowAt(at) : -1;
    const MusicListItem* item = _model->rowAt(row);
    if (item) {
        const QRectF cell = cellRect(row).translated(0, -verticalScrollBar()->value());
        if (!_phone && MusicSubListRowLayout::heart(cell).contains(at)) {
            MusicSubListRowActions::toggleFavorite(_controller, *item);
            return QAbstractScrollArea::mouseReleaseEvent(event);
        }
        if (_phone && MusicSubListRowLayout::more(cell).contains(at)) {
            // In multi-select mode the release ends here, with neither a sheet nor a flip of the
            // selection.
            if (!_controller.multiSelect()) MusicSubListRowActions::openSheet(window(), _controller, row);
            return QAbstractScrollArea::mouseReleaseEvent(event);
        }
    }
    ui::NasTileGrid::mouseReleaseEvent(event);
}

void MusicSubListTable::loadAheadIfNearEnd() {
    const QScrollBar* bar = verticalScrollBar();
    // A maximum of 0 means the content fits the view without scrolling, and no page is asked for
    // then.
    if (bar->maximum() > 0 && bar->value() >= bar->maximum() - kLoadAheadPx) runDetached(_controller.loadMore(true));
}

void MusicSubListTable::onTapped(int row) { MusicSubListRowActions::tap(_controller, row, _phone); }

void MusicSubListTable::onContext(int row, QPoint globalPos) {
    if (_phone) return;
    std::vector<ui::NasMenuEntry> entries = MusicSubListRowActions::contextEntries(_controller, row);
    if (entries.empty()) return;
    // A menu still open is closed first, so that a second request doesn't stack another one over
    // it.
    if (_menu) _menu->close();
    auto* menu = new ui::NasMenuPopup(entries, this);
    menu->setObjectName(QStringLiteral("musicSubListRowMenu"));
    menu->popupAt(globalPos);
    _menu = menu;
}

}  // namespace nas::music
