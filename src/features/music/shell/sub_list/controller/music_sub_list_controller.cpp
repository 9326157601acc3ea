/*
 * Keeps one track list's rows together with its search, sort and paging state, and hands them to
 * the player, the downloader and the selection actions. Search, sort and finished scans lead to a
 * refresh that replaces the rows, while further pages are appended. Both kinds of load are
 * coroutines: they note the counters _query and _moreLoad before waiting and compare them
 * afterwards, so a late answer changes nothing. Views follow changed(), and rowsRevision tells
 * them whether the rows themselves moved on. onInit() starts the first load and the scan watch,
 * and onClose() ends the watch and both timers.
 */
#include "features/music/shell/sub_list/controller/music_sub_list_controller.h"

#include "features/music/shell/common/music_download_told.h"
#include "features/music/shell/compat/api_controller.h"
#include "features/music/shell/compat/cache_manager.h"
#include "features/music/shell/compat/music_host.h"
#include "features/music/shell/list/batch/music_batch_actions.h"
#include "features/music/shell/list/service/download_controller.h"
#include "features/music/shell/list/service/music_batch_targets.h"
#include "features/music/shell/list/service/music_list_api_service.h"
#include "features/music/shell/play_service/controller/music_play_service_controller.h"
#include "nas_core/detached_task.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <iterator>
#include <unordered_set>

namespace nas::music {

namespace {

// Indexed by the enum's number, so the order must match MusicSubListSortBy: favoriteTime is 8 and
// finds "favorite_time" at index 8. The same strings are stored as the user's choice, so a renamed
// entry would no longer be recognised when read back.
const QStringList& sortByParams() {
    static const QStringList params = {QStringLiteral("filename"), QStringLiteral("title"),    QStringLiteral("artist"),
                                       QStringLiteral("album"),    QStringLiteral("year"),     QStringLiteral("duration"),
                                       QStringLiteral("ctime"),    QStringLiteral("mtime"),    QStringLiteral("favorite_time"),
                                       QStringLiteral("album_order"), QStringLiteral("hot")};
    return params;
}

QString orderParam(MusicSubListSortOrder order) {
    return order == MusicSubListSortOrder::asc ? QStringLiteral("asc") : QStringLiteral("desc");
}

}  // namespace

QString musicSubListSortByParam(MusicSubListSortBy sortBy) { return sortByParams().value(int(sortBy), QStringLiteral("filename")); }

// The match is exact and case-sensitive. Unknown or empty text gives nullopt, which leaves the
// fallback to the caller.
std::optional<MusicSubListSortBy> musicSubListSortByOfParam(const QString& param) {
    const qsizetype at = sortByParams().indexOf(param);
    if (at < 0) return std::nullopt;
    return MusicSubListSortBy(at);
}

MusicSubListController::MusicSubListController(MusicSubListSortBy defaultSortBy, QString listType, QString listName,
                                               MusicSubListOptions options, std::unique_ptr<OneShotTimer> searchTimer, QObject* parent)
    : QObject(parent), MusicSelectedRowsActions(this), _listType(std::move(listType)), _listName(std::move(listName)),
      _options(options), _defaultSortBy(defaultSortBy), _sortBy(defaultSortBy), _scrollTimer(new QTimer(this)),
      _debouncer(kSearchDelayMs, std::move(searchTimer)) {
    _scrollTimer->setSingleShot(true);
    _scrollTimer->setInterval(kScrollingMs);
    connect(_scrollTimer, &QTimer::timeout, this, [this] {
        _scrolling = false;
        emit changed();
    });
}

MusicSubListController::~MusicSubListController() { onClose(); }

void MusicSubListController::onInit() {
    _sortBy = _defaultSortBy;
    _sortOrder = MusicSubListSortOrder::asc;
    if (!_options.ignoreStoredSort) {
        auto& store = CacheManager::instance();
        // A missing entry becomes an empty string, which is no known parameter, so it ends at the
        // default just like an unknown one.
        _sortBy = musicSubListSortByOfParam(store.getString(kSortByKey).value_or(QString())).value_or(_defaultSortBy);
        // Only the exact text "desc" sorts descending; a missing or different value means
        // ascending.
        _sortOrder = store.getString(kSortOrderKey) == QStringLiteral("desc") ? MusicSubListSortOrder::desc : MusicSubListSortOrder::asc;
    }
    // The watch may call back after this object is gone, so it holds a QPointer and not a bare
    // this.
    QPointer<MusicSubListController> self(this);
    _stopScanWatch = listenMusicScanDone([self] {
        if (self) self->startRefresh();
    });
    startRefresh();
}

void MusicSubListController::onClose() {
    // The member is emptied before the call, so a second onClose(), such as the destructor's after
    // an explicit one, does not stop the watch twice.
    if (_stopScanWatch) std::exchange(_stopScanWatch, nullptr)();
    _scrollTimer->stop();
    _debouncer.cancel();
}

void MusicSubListController::markScrolling() {
    // start() on a running timer begins the interval anew. Scroll events at 0, 50 and 100 ms
    // therefore give one changed() at 0 and one at about 220 ms.
    _scrollTimer->start();
    if (_scrolling) return;
    _scrolling = true;
    emit changed();
}

void MusicSubListController::startRefresh() { runDetached(refreshList()); }

bool MusicSubListController::isArtist() const { return _listType.trimmed().toLower() == QLatin1String("artist"); }

// The history is never narrowed by name, whatever its type says. Otherwise the type is compared
// trimmed and in lower case, so " Album " counts as an album.
std::optional<QStringList> MusicSubListController::albumsFilter() const {
    if (_options.isHistory || _listType.trimmed().toLower() != QLatin1String("album")) return std::nullopt;
    return QStringList{_listName};
}

std::optional<QStringList> MusicSubListController::artistsFilter() const {
    if (_options.isHistory || !isArtist()) return std::nullopt;
    return QStringList{_listName};
}

QString MusicSubListController::headerCoverPath() const { return _rows.empty() ? QString() : musicFilePathOf(_rows.front()); }

QString MusicSubListController::headerCoverUrl() const {
    if (_rows.empty() || _rows.front().hasInnerCover != 1) return {};
    const QString path = headerCoverPath();
    return path.isEmpty() ? QString() : ApiController::instance().getMusicCoverUrl(path, 500);
}

MusicListRequest MusicSubListController::pageRequest() const {
    MusicListRequest request;
    request.listId = _options.listId;
    request.seriesIndexId = _options.seriesIndexId;
    request.isHistory = _options.isHistory;
    request.search = _searchText;
    request.artists = artistsFilter();
    request.albums = albumsFilter();
    request.sortBy = musicSubListSortByParam(_sortBy);
    request.sortOrder = orderParam(_sortOrder);
    request.dedupe = _options.dedupe;
    return request;
}

// Carries the same filters, order and ids as pageRequest(), plus the last page loaded and whether
// more follow. A filter added to one belongs in the other, or the player would continue with a
// different list.
MusicListPagingQuery MusicSubListController::pagingQuery() const {
    MusicListPagingQuery query;
    query.sortOrder = orderParam(_sortOrder);
    query.sortField = musicSubListSortByParam(_sortBy);
    query.seriesIndexId = _options.seriesIndexId;
    query.search = _searchText;
    query.pageSize = kPageSize;
    query.page = int(_currentPage);
    query.listId = _options.listId;
    query.isHistory = _options.isHistory;
    query.hasMore = _hasMore;
    query.dedupe = _options.dedupe;
    query.artists = artistsFilter();
    query.albums = albumsFilter();
    return query;
}

void MusicSubListController::_applyPaging(const MusicListPagination& pagination) {
    _total = std::max<qint64>(0, pagination.total);
    _hasMore = pagination.hasNextPage;
}

void MusicSubListController::_reserveForTotal() {
    // Room for every row the server counts, made once: a list that doubles its block as pages arrive copies all its
    // rows each time, a stall that grows with the list. Memory is only touched as rows arrive; a count past any
    // real library is not trusted.
    constexpr qint64 kMostReserved = 1'000'000;
    // A total of 25,000 reserves 25,000 rows at once; 5,000,000 reserves only 1,000,000, and the
    // vector grows by itself beyond that. A refresh swaps in the answer's own block, so the room
    // is made again after it.
    const auto wanted = std::size_t(std::min(_total, kMostReserved));
    if (wanted > _rows.capacity()) _rows.reserve(wanted);
}

QCoro::Task<void> MusicSubListController::refreshList() {
    const quint64 query = ++_query;
    ++_moreLoad;  // a further page of the older query is not appended, and its end does not touch the flag
    QPointer<MusicSubListController> self(this);
    _loading = true;
    // The superseded page load returns without touching this flag, so it has to be cleared here or
    // loadMore() would stay blocked.
    _loadingMore = false;
    _loadMoreFailed = false;
    emit changed();
    const auto service = MusicListApiService::instance();
    QCoro::Task<std::optional<MusicListPagedResult>> asked = service->listPagedOrFailure(1, kPageSize, pageRequest());
    std::optional<MusicListPagedResult> answer = co_await std::move(asked);
    // self is tested first because reading _query goes through this, which is invalid once the
    // controller was destroyed during the wait.
    if (!self || query != _query) co_return;  // a newer refresh owns the flags now
    _loading = false;
    _loadFailed = !answer;
    if (answer) {
        _currentPage = 1;
        _rows = std::move(answer->items);
        _applyPaging(answer->pagination);
        _reserveForTotal();
        ++_rowsRevision;
    }
    emit changed();
}

// Does nothing while any load runs or when the server has no further page. After a failure,
// scrolling is turned away too, since each scroll step would otherwise repeat the request.
QCoro::Task<void> MusicSubListController::loadMore(bool fromScroll) {
    if (_loadingMore || _loading || !_hasMore) co_return;
    if (fromScroll && _loadMoreFailed) co_return;
    const quint64 query = _query;
    const quint64 load = ++_moreLoad;
    // _currentPage advances only on success, so a failed page 4 is asked for again as page 4.
    const qint64 page = _currentPage + 1;
    QPointer<MusicSubListController> self(this);
    _loadingMore = true;
    emit changed();
    const auto service = MusicListApiService::instance();
    QCoro::Task<std::optional<MusicListPagedResult>> asked = service->listPagedOrFailure(int(page), kPageSize, pageRequest());
    std::optional<MusicListPagedResult> answer = co_await std::move(asked);
    if (!self || load != _moreLoad || query != _query) co_return;
    _loadingMore = false;
    _loadMoreFailed = !answer;
    if (answer) {
        _currentPage = page;
        _applyPaging(answer->pagination);
        // Reserving comes before the insert, so the rows already held are moved to a larger block
        // at most once.
        _reserveForTotal();
        _rows.insert(_rows.end(), std::make_move_iterator(answer->items.begin()), std::make_move_iterator(answer->items.end()));
        ++_rowsRevision;
    }
    emit changed();
}

void MusicSubListController::onSearchChanged(const QString& text) {
    _searchText = text;
    emit changed();
    QPointer<MusicSubListController> self(this);
    // The callback ignores its argument because the refresh reads _searchText when it builds the
    // request.
    _debouncer.submit(text, [self](const QString&) {
        if (self) self->startRefresh();
    });
}

void MusicSubListController::clearSearch() {
    _searchText.clear();
    // Without this, a search still waiting out its delay would start a second, identical refresh.
    _debouncer.cancel();
    emit changed();
    startRefresh();
}

void MusicSubListController::setSort(MusicSubListSortBy sortBy, MusicSubListSortOrder order) {
    if (sortBy == _sortBy && order == _sortOrder) return;
    _sortBy = sortBy;
    _sortOrder = order;
    _persistSort();
    emit changed();
    startRefresh();
}

void MusicSubListController::_persistSort() const {
    // A list that ignores the stored sort does not write it either, so its order does not spill
    // over to the lists sharing these keys.
    if (_options.ignoreStoredSort) return;
    auto& store = CacheManager::instance();
    store.setString(kSortByKey, musicSubListSortByParam(_sortBy));
    store.setString(kSortOrderKey, orderParam(_sortOrder));
}

void MusicSubListController::toggleMultiSelectMode() {
    _selection.setMultiSelect(!_selection.multiSelect());
    emit changed();
}

int MusicSubListController::clampedPlayIndex(int index, std::size_t rows) {
    // Index 7 of 3 rows gives 2 and -1 gives 0. No rows are handled apart, as std::clamp is
    // undefined when the upper bound, here -1, lies below the lower.
    return rows == 0 ? 0 : std::clamp(index, 0, int(rows) - 1);
}

QCoro::Task<void> MusicSubListController::playAll(int initialIndex) {
    if (_rows.empty()) co_return;
    // The player gets a copy, as a refresh may replace _rows while it works. The clicked row is
    // copied out before the vector is moved away.
    std::vector<MusicListItem> rows = _rows;
    MusicListItem clicked = rows[std::size_t(clampedPlayIndex(initialIndex, rows.size()))];
    std::optional<MusicPlaylistPaging> paging = MusicPlaylistPaging::fromQuery(pagingQuery());
    QCoro::Task<void> playing = MusicPlayServiceController::instance().playFromList(std::move(rows), std::move(clicked), std::move(paging));
    co_await std::move(playing);
}

QCoro::Task<void> MusicSubListController::downloadAll() {
    const QStringList paths = musicPathsOf(_rows);
    if (paths.isEmpty()) co_return;
    QCoro::Task<void> submitting = downloadMusicAndTell(paths);
    co_await std::move(submitting);
}

void MusicSubListController::updateFavoriteStates(const std::vector<qint64>& ids, bool isFavorite) {
    const std::unordered_set<qint64> wanted(ids.begin(), ids.end());
    bool touched = false;
    for (MusicListItem& row : _rows)
        if (row.id > 0 && wanted.contains(row.id)) {
            row = row.copyWith(isFavorite);
            touched = true;
        }
    if (touched) notifyChanged(true);
}

QCoro::Task<void> MusicSubListController::removeFromPlayListSelected() {
    QCoro::Task<bool> removing = removeIdsFromPlayList(selectedIndexIds(), _options.listId.value_or(0), true);
    co_await std::move(removing);
}

// True only when fewer rows than one page remain: 300 loaded rows less 20 removed leave 280 and
// qualify, while 580 do not.
bool MusicSubListController::_canAutoLoad() const {
    return _hasMore && !_loading && !_loadingMore && _rows.size() < std::size_t(kPageSize);
}

void MusicSubListController::_autoLoadMoreIfNeeded() {
    if (!_canAutoLoad()) return;
    QPointer<MusicSubListController> self(this);
    // Waits for the next turn of the event loop and asks again there, since a refresh or another
    // page may have started meanwhile.
    QTimer::singleShot(0, this, [self] {
        if (self && self->_canAutoLoad()) runDetached(self->loadMore(false));
    });
}

void MusicSubListController::notifyChanged(bool rowsChanged) {
    // Raised before the signal, so listeners already read the new number.
    if (rowsChanged) ++_rowsRevision;
    emit changed();
}

}  // namespace nas::music

#include "moc_music_sub_list_controller.cpp"
