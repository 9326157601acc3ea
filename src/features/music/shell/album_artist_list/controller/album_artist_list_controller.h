#pragma once

#include "features/music/shell/album_artist_list/service/album_artist_list_api_service.h"
#include "features/music/shell/common/search_debouncer.h"

#include <QObject>
#include <QStringList>
#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace nas::music {

// The albums or the artists page: pages of 30 appended as the user scrolls, with search, sort by count or name
// and a filter by source folder. The latest query wins: a refresh supersedes the load running, whose answer (and
// any further page of it) is dropped. A failed refresh keeps the rows and reports the failure; a failed further
// page keeps has-more and is retried only by the footer's button, not by scrolling.
class AlbumArtistListController : public QObject {
    Q_OBJECT
public:
    static constexpr int kSearchDelayMs = 400;
    static constexpr int kCollectPageSize = 200;
    static constexpr int kCollectMaxPages = 200;

    explicit AlbumArtistListController(QString kind, std::unique_ptr<OneShotTimer> searchTimer = nullptr, QObject* parent = nullptr);
    ~AlbumArtistListController() override;

    // Sorts by count, most first, follows the library's scans and loads the first page.
    void onInit();
    void onClose();

    const QString& kind() const { return _kind; }
    bool isArtist() const;
    const std::vector<AlbumArtistGroupItem>& rows() const { return _rows; }
    bool loading() const { return _loading; }
    bool loadingMore() const { return _loadingMore; }
    bool hasMore() const { return _hasMore; }
    bool loadMoreFailed() const { return _loadMoreFailed; }
    bool refreshFailed() const { return _refreshFailed; }
    qint64 total() const { return _total; }
    const QString& searchText() const { return _searchText; }
    const std::vector<MusicListPathItem>& pathCatalog() const { return _pathCatalog; }
    const QStringList& selectedPaths() const { return _selectedPaths; }
    AlbumArtistListSortBy sortBy() const { return _sortBy; }
    bool ascending() const { return _ascending; }
    // "艺术家" on the artists page, else "专辑".
    QString badgeLabel() const;

    QCoro::Task<void> refreshList();
    // The next page; `fromScroll` calls stop after a failed one (the footer's button retries).
    QCoro::Task<void> loadMore(bool fromScroll);
    void onSearchChanged(const QString& text);
    void setSearchImmediate(const QString& text);
    void clearSearch();
    void setSort(AlbumArtistListSortBy sortBy, bool ascending);
    void setPathSelected(const QString& path, bool selected);
    void clearSelectedPaths();

    // Adds every song of the album or artist to a playlist the user picks; a page that fails while the songs are
    // collected stops it with "操作失败" and adds nothing.
    QCoro::Task<void> addToPlayList(AlbumArtistGroupItem item);
    // The index ids of the album's or artist's songs, ascending; none when a page failed.
    QCoro::Task<std::optional<std::vector<qint64>>> _collectIndexIds(AlbumArtistGroupItem item) const;

signals:
    void changed();

private:
    QCoro::Task<std::optional<AlbumArtistListPagedResult>> _requestPage(int page) const;
    void _applyPage(const AlbumArtistListPagedResult& result);
    void startRefresh();

    QString _kind;
    std::vector<AlbumArtistGroupItem> _rows;
    bool _loading = false;
    bool _loadingMore = false;
    bool _hasMore = true;
    bool _loadMoreFailed = false;
    bool _refreshFailed = false;
    qint64 _total = 0;
    QString _searchText;
    std::vector<MusicListPathItem> _pathCatalog;
    QStringList _selectedPaths;
    AlbumArtistListSortBy _sortBy = AlbumArtistListSortBy::count;
    bool _ascending = false;
    int _currentPage = 1;
    quint64 _query = 0;  // raised by every refresh: answers of an older query are dropped
    SearchDebouncer _debouncer;
    std::function<void()> _stopScanWatch;
};

}  // namespace nas::music
