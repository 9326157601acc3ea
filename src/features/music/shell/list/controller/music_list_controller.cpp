/*
 * Keeps the state of a paged music list and turns changes of search, sort, folders or page into
 * server requests. Whatever alters the query goes through `startRefresh` and `refreshList` to
 * `load`, which builds the request from the current members, stores the answer and emits
 * `changed`. `_loading`, `_query` and `_refreshWaiting` together keep page loads from overlapping.
 * `onInit` has to run before the kept sort and folders apply, and `onClose` ends the scan watch
 * and both timers. Rubber-band selection works on the same object but sends no requests.
 */
#include "features/music/shell/list/controller/music_list_controller.h"

#include "features/music/shell/common/music_list_rules.h"
#include "features/music/shell/compat/cache_manager.h"
#include "features/music/shell/compat/music_host.h"
#include "features/music/shell/list/service/music_batch_targets.h"
#include "features/music/shell/list/service/music_list_api_service.h"
#include "nas_core/detached_task.h"

#include <QPointer>

#include <algorithm>
#include <unordered_set>

namespace nas::music {

namespace {

// The order must match `MusicListSortBy`, since the enum value is used as the index: `year` is 3
// and gives "year". Reordering one without the other would sort by the wrong column.
const QStringList& sortByParams() {
    static const QStringList params = {QStringLiteral("title"),    QStringLiteral("artist"), QStringLiteral("album"),
                                       QStringLiteral("year"),     QStringLiteral("duration"), QStringLiteral("ctime"),
                                       QStringLiteral("mtime"),    QStringLiteral("favorite_time")};
    return params;
}

// An unknown name gives index -1, which is raised to 0, so it falls back to `title`.
MusicListSortBy sortByOfParam(const QString& param) { return MusicListSortBy(std::max<qsizetype>(0, sortByParams().indexOf(param))); }

}  // namespace

QString musicListSortByParam(MusicListSortBy sortBy) { return sortByParams().value(int(sortBy)); }
QString musicListSortOrderParam(MusicListSortOrder order) {
    return order == MusicListSortOrder::asc ? QStringLiteral("asc") : QStringLiteral("desc");
}

MusicListController::MusicListController(MusicListSortBy defaultSortBy, MusicListSortOrder defaultOrder, bool favorite,
                                         std::unique_ptr<OneShotTimer> searchTimer, std::unique_ptr<OneShotTimer> scrollTimer,
                                         QObject* parent)
    : QObject(parent), MusicSelectedRowsActions(this), _favorite(favorite), _defaultSortBy(defaultSortBy), _defaultOrder(defaultOrder),
      _debouncer(kSearchDelayMs, std::move(searchTimer)),
      _scrollTimer(scrollTimer ? std::move(scrollTimer) : std::make_unique<QtOneShotTimer>()) {}

// Closing here too covers an owner that never called `onClose`; a second run does no harm.
MusicListController::~MusicListController() { onClose(); }

QString MusicListController::scope() const { return _favorite ? QStringLiteral("favorite") : QStringLiteral("lib_all"); }

namespace {

// The scope is part of both keys, so songs and favourites remember their sort separately, for
// example "music_list_sort_by_favorite" and "music_list_sort_by_lib_all". The kept folders use one
// key without a scope and are shared by the two pages.
SortPreference sortPreferenceOf(const QString& scope, MusicListSortBy sortBy, MusicListSortOrder order) {
    return SortPreference{QStringLiteral("music_list_sort_by_") + scope, QStringLiteral("music_list_sort_order_") + scope, sortByParams(),
                          {QStringLiteral("asc"), QStringLiteral("desc")}, musicListSortByParam(sortBy), musicListSortOrderParam(order)};
}

}  // namespace

// Sort and folders are restored before `startRefresh` because `_requestPage` reads them from the
// members; the other way round the first request would use the defaults.
void MusicListController::onInit() {
    const SortValues kept = sortPreferenceOf(scope(), _defaultSortBy, _defaultOrder).read();
    _sortBy = sortByOfParam(kept.field);
    _sortOrder = kept.order == QLatin1String("asc") ? MusicListSortOrder::asc : MusicListSortOrder::desc;
    _selectedPaths = _cleanStrings(CacheManager::instance().getStringList(kSelectedPathsKey).value_or(QStringList()));
    // The watch callback may outlive this object, so it holds a guarded pointer and checks it
    // before use.
    QPointer<MusicListController> self(this);
    _stopScanWatch = listenMusicScanDone([self] {
        if (self) self->startRefresh();
    });
    startRefresh();
}

void MusicListController::onClose() {
    // The exchange empties the member before calling the stop function, so it runs once even
    // though the destructor calls `onClose` again.
    if (_stopScanWatch) std::exchange(_stopScanWatch, nullptr)();
    _debouncer.cancel();
    _scrollTimer->stop();
}

void MusicListController::startRefresh() { runDetached(refreshList()); }

QCoro::Task<void> MusicListController::refreshList() {
    // Raised even while a load runs: that is how the running load notices that its answer is out
    // of date. Several refreshes during one load fold into a single rerun.
    ++_query;
    if (_loading) {
        // The running load is of an older query: its answer is dropped and this refresh runs after it.
        _refreshWaiting = true;
        co_return;
    }
    QCoro::Task<void> loading = load(1, true);
    co_await std::move(loading);
}

// Page changes leave `_query` alone and are ignored during a load instead of queued. `prevPage` on
// page 1 asks for 0, which is raised to 1 and then skipped as the page already shown. With no rows
// the same page is asked for again, so a retry can get through. There is no upper limit here.
QCoro::Task<void> MusicListController::goToPage(qint64 page) {
    page = std::max<qint64>(1, page);
    if (_loading || (page == _currentPage && !_rows.empty())) co_return;
    QCoro::Task<void> loading = load(page, false);
    co_await std::move(loading);
}

// `_failedPage` is set only by a failed page change, so a failed refresh starts over at page 1.
QCoro::Task<void> MusicListController::retryLoad() {
    QCoro::Task<void> again = _failedPage ? goToPage(*_failedPage) : refreshList();
    co_await std::move(again);
}

// The only place that fills `_rows` from the server. The caller must have checked `_loading`.
// `_query` is noted at the start and compared after each answer, and each path that leaves the
// loop while the object lives clears `_loading` below.
QCoro::Task<void> MusicListController::load(qint64 page, bool fromRefresh) {
    const quint64 query = _query;
    QPointer<MusicListController> self(this);
    _loading = true;
    _requestedPage = page;
    emit changed();
    // A refresh whose folders turned out stale asks once more without them; the second answer is final.
    for (int pass = 0; pass < 2; ++pass) {
        QCoro::Task<std::optional<MusicListPagedResult>> asked = _requestPage(page);
        const std::optional<MusicListPagedResult> answer = co_await std::move(asked);
        // The object may be destroyed while the request is out, so no member may be touched before
        // this check.
        if (!self) co_return;
        if (query != _query) break;
        if (!answer) {
            _loadFailed = true;
            // `_rows` and `_currentPage` stay as they were; only the failure and the page to retry
            // are recorded.
            _failedPage = fromRefresh ? std::nullopt : std::optional<qint64>(page);
            break;
        }
        _loadFailed = false;
        _failedPage.reset();
        _rows = answer->items;
        ++_rowsRevision;
        _applyPaging(answer->pagination);
        // A page change ends here: checking folders could change the filter, and the rows would
        // then no longer belong to the page asked for.
        if (!fromRefresh) break;
        _syncPathCatalog(answer->validPaths);
        if (!_dropStalePaths()) break;
    }
    _loading = false;
    emit changed();
    if (_refreshWaiting) {
        _refreshWaiting = false;
        // The query number is read afresh inside this call, so the rerun counts as current and
        // uses the latest search, sort and folders.
        QCoro::Task<void> again = load(1, true);
        co_await std::move(again);
    }
}

QCoro::Task<std::optional<MusicListPagedResult>> MusicListController::_requestPage(qint64 page) const {
    MusicListRequest request;
    request.listType = QString();
    request.isFavorite = _favorite;
    request.search = _searchText;
    if (!_selectedPaths.isEmpty()) request.sourceList = _selectedPaths;
    request.sortBy = musicListSortByParam(_sortBy);
    request.sortOrder = musicListSortOrderParam(_sortOrder);
    return MusicListApiService::instance()->listPagedOrFailure(int(page), kPageSize, std::move(request));
}

// Guards against odd figures from the server: a total of -1 becomes 0 and a page of 0 becomes 1,
// so page arithmetic always starts from a valid page.
void MusicListController::_applyPaging(const MusicListPagination& pagination) {
    _total = std::max<qint64>(0, pagination.total);
    _currentPage = std::max<qint64>(1, pagination.page);
    _totalPages = std::max<qint64>(0, pagination.totalPages);
    _hasMore = pagination.hasNextPage;
}

// Without a filter the answer's folders become both catalogue and snapshot. With a filter the
// snapshot from the last unfiltered answer is preferred; the answer's own list is used only when
// there is none yet, as after a start with restored folders.
void MusicListController::_syncPathCatalog(const std::vector<MusicListPathItem>& validPaths) {
    if (_selectedPaths.isEmpty()) {
        _catalogSnapshot = validPaths;
        _pathCatalog = validPaths;
    } else {
        _pathCatalog = _catalogSnapshot.empty() ? validPaths : _catalogSnapshot;
    }
}

// Returns true only if the selection shrank, which makes `load` ask again. With /a and /b selected
// and only /a in the catalogue, /b is dropped.
bool MusicListController::_dropStalePaths() {
    if (_selectedPaths.isEmpty()) return false;
    QSet<QString> known;
    for (const auto& item : _pathCatalog)
        if (const QString path = item.path.trimmed(); !path.isEmpty()) known.insert(path);
    // An empty catalogue says nothing about which folders exist, so the selection is left alone
    // instead of being wiped.
    if (known.isEmpty()) return false;
    const QStringList cleaned = _cleanStrings(_selectedPaths);
    QStringList kept;
    for (const QString& path : cleaned)
        if (known.contains(path)) kept.append(path);
    if (kept.size() == cleaned.size()) return false;
    setSelectedPaths(kept);
    return true;
}

// {" /b", "/a", "/b", ""} becomes {"/a", "/b"}: trimmed, without blanks or duplicates, and sorted,
// so the order of ticking does not affect the result.
QStringList MusicListController::_cleanStrings(const QStringList& values) {
    QStringList out;
    for (const QString& value : values)
        if (const QString t = value.trimmed(); !t.isEmpty() && !out.contains(t)) out.append(t);
    std::sort(out.begin(), out.end());
    return out;
}

// The member keeps the list as given while the cache gets the cleaned one; an empty result removes
// the key. It does not reload, which lets `_dropStalePaths` call it in the middle of a load.
void MusicListController::setSelectedPaths(const QStringList& paths) {
    _selectedPaths = paths;
    const QStringList cleaned = _cleanStrings(paths);
    if (cleaned.isEmpty())
        CacheManager::instance().remove(kSelectedPathsKey);
    else
        CacheManager::instance().setStringList(kSelectedPathsKey, cleaned);
    emit changed();
}

// Works on a copy so that ticking a folder already selected, or unticking one that is not, ends
// without a cache write or a request.
void MusicListController::setPathSelected(const QString& path, bool selected) {
    QStringList next = _selectedPaths;
    if (selected && !next.contains(path)) next.append(path);
    if (!selected) next.removeAll(path);
    if (next == _selectedPaths) return;
    setSelectedPaths(next);
    startRefresh();
}

void MusicListController::clearSelectedPaths() {
    setSelectedPaths({});
    startRefresh();
}

void MusicListController::onSearchChanged(const QString& text) {
    // The text is stored at once so that views show what was typed; only the request waits for the
    // 320 ms delay.
    _searchText = text;
    emit changed();
    QPointer<MusicListController> self(this);
    _debouncer.submit(text, [self](const QString&) {
        if (self) self->startRefresh();
    });
}

void MusicListController::setSearchImmediate(const QString& text) {
    _searchText = text;
    // Drops a search still waiting from earlier typing, which would otherwise trigger a second
    // refresh.
    _debouncer.cancel();
    emit changed();
    startRefresh();
}

void MusicListController::clearSearch() { setSearchImmediate(QString()); }

void MusicListController::setSort(MusicListSortBy sortBy, MusicListSortOrder order) {
    if (sortBy == _sortBy && order == _sortOrder) return;
    _sortBy = sortBy;
    _sortOrder = order;
    sortPreferenceOf(scope(), _defaultSortBy, _defaultOrder).write({musicListSortByParam(sortBy), musicListSortOrderParam(order)});
    emit changed();
    startRefresh();
}

MusicListPagingQuery MusicListController::buildPagingQuery() const {
    MusicListPagingQuery query;
    if (!_selectedPaths.isEmpty()) query.sourceList = _selectedPaths;
    query.sortOrder = musicListSortOrderParam(_sortOrder);
    query.sortField = musicListSortByParam(_sortBy);
    query.search = _searchText;
    query.pageSize = kPageSize;
    // Uses the page last asked for, which differs from `_currentPage` during a page change or
    // after one has failed.
    query.page = int(_requestedPage);
    query.listType = QString();
    query.isFavorite = _favorite;
    query.hasMore = _hasMore;
    return query;
}

void MusicListController::updateFavoriteStates(const std::vector<qint64>& ids, bool isFavorite) {
    const std::unordered_set<qint64> wanted(ids.begin(), ids.end());
    // Rows without a positive id are never matched, even if `ids` contains 0.
    const auto named = [&](const MusicListItem& row) { return row.id > 0 && wanted.contains(row.id); };
    std::size_t touched = 0;
    if (_favorite && !isFavorite) {
        // The favourites list loses the rows that are favourites no more.
        touched = std::erase_if(_rows, named);
        if (touched > 0) _total = lowerMusicTotal(_total, qint64(touched));
    } else {
        for (MusicListItem& row : _rows)
            if (named(row)) {
                row = row.copyWith(isFavorite);
                ++touched;
            }
    }
    // Without a match the revision stays put, so views have no reason to rebuild their rows.
    if (touched == 0) return;
    ++_rowsRevision;
    emit changed();
}

namespace {

// The rectangle spanned by two corners.
QRectF spanOf(QPointF a, QPointF b) { return QRectF(a, b).normalized(); }

}  // namespace

void MusicListController::startDragSelection(QPointF anchor, double scrollOffset) {
    _dragAnchor = anchor;
    _dragAnchorScroll = scrollOffset;
    // The selection at the press is kept because previews overwrite the live one during the drag.
    _dragBase = _selection.selectedIds();
    _dragRect = QRectF(anchor, QSizeF(0, 0));
    _dragContentRect = QRectF(anchor + QPointF(0, scrollOffset), QSizeF(0, 0));
    emit changed();
}

void MusicListController::updateDragSelection(QPointF pointer, double scrollOffset) {
    if (!_dragAnchor) return;
    _dragRect = spanOf(*_dragAnchor, pointer);
    // Each corner is shifted by the scroll offset of its own moment. An anchor at y 100 with
    // offset 0 and a pointer at y 50 with offset 300 span content y 100 to 350.
    _dragContentRect = spanOf(*_dragAnchor + QPointF(0, _dragAnchorScroll), pointer + QPointF(0, scrollOffset));
    emit changed();
}

// Joins the hits to the selection at the press, not to the current one, so tiles the band leaves
// again are deselected. With {1, 2} at the press, hits {3, 4} and then {3} give {1, 2, 3}.
QSet<qint64> MusicListController::_mergeDragHits(const QSet<qint64>& hits, bool additive) const {
    if (!additive) return hits;
    QSet<qint64> merged = _dragBase.value_or(_selection.selectedIds());
    merged.unite(hits);
    return merged;
}

void MusicListController::_writeDragSelection(const QSet<qint64>& ids) {
    if (ids == _selection.selectedIds()) return;
    _selection.replaceIds(ids);
    emit changed();
}

void MusicListController::updateDragPreview(const QSet<qint64>& hits, bool additive) { _writeDragSelection(_mergeDragHits(hits, additive)); }

// Call it before `finishDragSelection`, which resets the base; without a base an additive merge
// would start from the last preview.
void MusicListController::applyDragSelection(const QSet<qint64>& hits, bool additive, bool multiSelectAtPress) {
    const QSet<qint64> merged = _mergeDragHits(hits, additive);
    _selection.replaceIds(merged);
    if (!_selection.selectedIds().isEmpty()) _selection.setMultiSelect(true);
    else if (!multiSelectAtPress) _selection.clear();
    emit changed();
}

void MusicListController::finishDragSelection() {
    // Noted before the reset so that finishing without a drag emits nothing.
    const bool drawn = _dragRect.has_value();
    _dragRect.reset();
    _dragContentRect.reset();
    _dragAnchor.reset();
    _dragAnchorScroll = 0;
    _dragBase.reset();
    if (drawn) emit changed();
}

// Called for each scroll step, but `changed` goes out only on the first step and once when
// scrolling settles, which spares views an update per step.
void MusicListController::markScrolling() {
    const bool was = _scrolling;
    _scrolling = true;
    QPointer<MusicListController> self(this);
    _scrollTimer->start(kScrollSettleMs, [self] {
        if (!self || !self->_scrolling) return;
        self->_scrolling = false;
        emit self->changed();
    });
    if (!was) emit changed();
}

// For code that altered the rows through `mutableRows`: passing true moves the revision before
// `changed` goes out, so listeners already read the new number.
void MusicListController::notifyChanged(bool rowsChanged) {
    if (rowsChanged) ++_rowsRevision;
    emit changed();
}

}  // namespace nas::music

#include "moc_music_list_controller.cpp"
