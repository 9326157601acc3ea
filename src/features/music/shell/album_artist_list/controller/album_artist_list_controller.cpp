/*
 * Keeps the query of the albums or artists page (search text, sort, chosen folders) with the rows
 * loaded for it. A change to the query ends in startRefresh(), at once or after the search delay,
 * while loadMore() goes on from the last page. Both loads copy _query before they wait and compare
 * it afterwards, which decides whether an answer still counts. Views follow through changed().
 * onInit() starts the page, and onClose() also runs from the destructor.
 */
#include "features/music/shell/album_artist_list/controller/album_artist_list_controller.h"

#include "features/music/shell/compat/music_host.h"
#include "features/music/shell/compat/music_text_table.h"
#include "features/music/shell/compat/ui/toast_util.h"
#include "features/music/shell/list/batch/music_batch_actions.h"
#include "features/music/shell/list/service/music_list_api_service.h"
#include "nas_core/detached_task.h"

#include <QPointer>

#include <set>

namespace nas::music {

AlbumArtistListController::AlbumArtistListController(QString kind, std::unique_ptr<OneShotTimer> searchTimer, QObject* parent)
    : QObject(parent), _kind(std::move(kind)), _debouncer(kSearchDelayMs, std::move(searchTimer)) {}

AlbumArtistListController::~AlbumArtistListController() { onClose(); }

// Any kind other than "artist", whatever its case or outer spaces, counts as albums, the same rule
// as the service's pathFor().
bool AlbumArtistListController::isArtist() const { return _kind.trimmed().toLower() == QLatin1String("artist"); }

QString AlbumArtistListController::badgeLabel() const {
    return MusicCompatTr::tr(isArtist() ? QStringLiteral("music_menu_library_artists") : QStringLiteral("music_menu_library_albums"));
}

void AlbumArtistListController::onInit() {
    _sortBy = AlbumArtistListSortBy::count;
    _ascending = false;
    QPointer<AlbumArtistListController> self(this);
    _stopScanWatch = listenMusicScanDone([self] {
        if (self) self->startRefresh();
    });
    startRefresh();
}

void AlbumArtistListController::onClose() {
    // The member is emptied before the stop function runs, so a second onClose(), such as the
    // destructor's, does not call it again.
    if (_stopScanWatch) std::exchange(_stopScanWatch, nullptr)();
    _debouncer.cancel();
}

void AlbumArtistListController::startRefresh() { runDetached(refreshList()); }

// With no folder chosen the source list stays unset rather than empty, which leaves the filter out
// of the request.
QCoro::Task<std::optional<AlbumArtistListPagedResult>> AlbumArtistListController::_requestPage(int page) const {
    std::optional<QStringList> sources;
    if (!_selectedPaths.isEmpty()) sources = _selectedPaths;
    return AlbumArtistListApiService::instance()->listPaged(_kind, page, _searchText, _sortBy, _ascending, std::move(sources));
}

void AlbumArtistListController::_applyPage(const AlbumArtistListPagedResult& result) {
    // A negative total from the server counts as 0.
    _total = std::max<qint64>(0, result.pagination.total);
    _hasMore = result.pagination.hasNextPage;
    _pathCatalog = result.validPaths;
}

QCoro::Task<void> AlbumArtistListController::refreshList() {
    const quint64 query = ++_query;
    QPointer<AlbumArtistListController> self(this);
    _loading = true;
    _loadingMore = false;  // a further page of the older query is dropped when it comes
    _loadMoreFailed = false;
    emit changed();
    QCoro::Task<std::optional<AlbumArtistListPagedResult>> asked = _requestPage(1);
    const std::optional<AlbumArtistListPagedResult> answer = co_await std::move(asked);
    // The pointer is tested first, since _query belongs to an object that may be gone. If this
    // load took number 5 and a newer one 6, it leaves everything alone, _loading included, because
    // that flag now belongs to the newer load.
    if (!self || query != _query) co_return;
    if (answer) {
        _rows = answer->items;
        _currentPage = 1;
        _applyPage(*answer);
        _refreshFailed = false;
    } else {
        _refreshFailed = true;
    }
    _loading = false;
    emit changed();
}

QCoro::Task<void> AlbumArtistListController::loadMore(bool fromScroll) {
    if (_loadingMore || _loading || !_hasMore || (fromScroll && _loadMoreFailed)) co_return;
    // Copied, not raised: a further page belongs to the query running and must not make other
    // answers stale.
    const quint64 query = _query;
    QPointer<AlbumArtistListController> self(this);
    _loadingMore = true;
    emit changed();
    // The page number moves on only after success. If page 3 fails, _currentPage stays 2 and a
    // retry asks for page 3 again.
    QCoro::Task<std::optional<AlbumArtistListPagedResult>> asked = _requestPage(_currentPage + 1);
    const std::optional<AlbumArtistListPagedResult> answer = co_await std::move(asked);
    // A stale answer leaves _loadingMore as it is: the refresh has already cleared it, and a newer
    // loadMore() may have set it since.
    if (!self || query != _query) co_return;
    if (answer) {
        ++_currentPage;
        _rows.insert(_rows.end(), answer->items.begin(), answer->items.end());
        _applyPage(*answer);
        _loadMoreFailed = false;
    } else {
        _loadMoreFailed = true;
    }
    _loadingMore = false;
    emit changed();
}

void AlbumArtistListController::onSearchChanged(const QString& text) {
    _searchText = text;
    emit changed();
    QPointer<AlbumArtistListController> self(this);
    _debouncer.submit(text, [self](const QString&) {
        if (self) self->startRefresh();
    });
}

void AlbumArtistListController::setSearchImmediate(const QString& text) {
    _searchText = text;
    // Drops a typed search still waiting, which would otherwise refresh a second time.
    _debouncer.cancel();
    startRefresh();
}

void AlbumArtistListController::clearSearch() {
    _debouncer.cancel();
    if (_searchText.isEmpty()) return;
    _searchText.clear();
    startRefresh();
}

void AlbumArtistListController::setSort(AlbumArtistListSortBy sortBy, bool ascending) {
    if (sortBy == _sortBy && ascending == _ascending) return;
    _sortBy = sortBy;
    _ascending = ascending;
    startRefresh();
}

void AlbumArtistListController::setPathSelected(const QString& path, bool selected) {
    // Returns when the path is already in the state asked for, which saves a refresh and keeps
    // duplicates out of the list.
    if (selected == _selectedPaths.contains(path)) return;
    if (selected)
        _selectedPaths.append(path);
    else
        _selectedPaths.removeAll(path);
    startRefresh();
}

void AlbumArtistListController::clearSelectedPaths() {
    _selectedPaths.clear();
    startRefresh();
}

// Reads the controller's fields before the first wait and then works on locals only. An unset
// result means a failed page; an empty one means a blank name or no songs.
QCoro::Task<std::optional<std::vector<qint64>>> AlbumArtistListController::_collectIndexIds(AlbumArtistGroupItem item) const {
    const QString name = item.name.trimmed();
    if (name.isEmpty()) co_return std::vector<qint64>{};
    const QString keyType = item.keyType.trimmed().toLower();
    MusicListRequest request;
    if (keyType == QLatin1String("artist")) request.artists = QStringList{name};
    if (keyType == QLatin1String("album")) request.albums = QStringList{name};
    if (!_selectedPaths.isEmpty()) request.sourceList = _selectedPaths;
    const auto service = MusicListApiService::instance();
    std::set<qint64> ids;
    // Bounds the loop at 200 pages of 200 rows, 40,000 in all, even if the server keeps reporting
    // a next page.
    for (int page = 1; page <= kCollectMaxPages; ++page) {
        QCoro::Task<std::optional<MusicListPagedResult>> asked = service->listPagedOrFailure(page, kCollectPageSize, request);
        const std::optional<MusicListPagedResult> answer = co_await std::move(asked);
        if (!answer) co_return std::nullopt;
        // The set drops songs seen on more than one page and gives the ascending order.
        for (const auto& row : answer->items)
            if (row.id > 0) ids.insert(row.id);
        if (!answer->pagination.hasNextPage) break;
        // Stops early once the group's own count is reached: with 400 songs, two full pages of
        // distinct ids are enough. A count of 0 leaves the end to the pagination.
        if (item.indexCount >= 1 && qint64(ids.size()) >= item.indexCount) break;
    }
    co_return std::vector<qint64>(ids.begin(), ids.end());
}

QCoro::Task<void> AlbumArtistListController::addToPlayList(AlbumArtistGroupItem item) {
    if (item.name.trimmed().isEmpty()) co_return;
    QPointer<AlbumArtistListController> self(this);
    QCoro::Task<std::optional<PlayListItem>> picking = pickMusicPlayList();
    const std::optional<PlayListItem> picked = co_await std::move(picking);
    // The page can close while the user is picking, and collecting needs the controller alive.
    if (!picked || !self) co_return;
    QCoro::Task<std::optional<std::vector<qint64>>> collecting = _collectIndexIds(item);
    const std::optional<std::vector<qint64>> ids = co_await std::move(collecting);
    if (!ids) {
        ToastUtil::show(textOf("operation_failed"));
        co_return;
    }
    if (ids->empty()) co_return;
    QCoro::Task<bool> adding = addIndexesToPlayList(*ids, picked->id);
    co_await std::move(adding);
}

}  // namespace nas::music

#include "moc_album_artist_list_controller.cpp"
