#pragma once

#include "features/music/shell/common/music_multi_select_actions.h"
#include "features/music/shell/common/search_debouncer.h"
#include "features/music/shell/list/service/music_list_api_service.h"

#include <QObject>
#include <QStringList>
#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class QTimer;

namespace nas::music {

enum class MusicSubListSortBy { filename, title, artist, album, year, duration, ctime, mtime, favoriteTime, albumOrder, hot };
enum class MusicSubListSortOrder { asc, desc };

QString musicSubListSortByParam(MusicSubListSortBy sortBy);
std::optional<MusicSubListSortBy> musicSubListSortByOfParam(const QString& param);

// The named options of a track list.
struct MusicSubListOptions {
    bool dedupe = false;
    bool ignoreStoredSort = false;
    bool isHistory = false;
    std::optional<qint64> listId;
    std::optional<qint64> seriesIndexId;
};

// One track list that is not the song grid: an album's, an artist's, a playlist's, a series folder's or the play
// history. Pages of 300 are appended as the user scrolls. The latest query wins: a refresh (search, sort, scan)
// supersedes a load that runs, whose answer is then dropped, and a further page asked before a refresh is never
// appended to the newer rows. A failed refresh keeps the rows (loadFailed); a failed further page keeps has-more
// and is retried only by the footer's button (or a refresh), never by scrolling.
class MusicSubListController : public QObject, public MusicSelectedRowsActions {
    Q_OBJECT
public:
    static constexpr int kPageSize = 300;
    static constexpr int kSearchDelayMs = 320;
    static constexpr int kScrollingMs = 120;
    static inline const QString kSortByKey = QStringLiteral("music_sub_list_sort_by");
    static inline const QString kSortOrderKey = QStringLiteral("music_sub_list_sort_order");

    MusicSubListController(MusicSubListSortBy defaultSortBy, QString listType, QString listName, MusicSubListOptions options = {},
                           std::unique_ptr<OneShotTimer> searchTimer = nullptr, QObject* parent = nullptr);
    ~MusicSubListController() override;

    // Restores the shared sort choice, follows the library's scans and loads the first page.
    void onInit();
    void onClose();

    const QString& listType() const { return _listType; }
    const QString& listName() const { return _listName; }
    const MusicSubListOptions& options() const { return _options; }
    bool isHistory() const { return _options.isHistory; }
    const std::vector<MusicListItem>& rows() const { return _rows; }
    bool loading() const { return _loading; }
    bool loadingMore() const { return _loadingMore; }
    bool hasMore() const { return _hasMore; }
    bool loadMoreFailed() const { return _loadMoreFailed; }
    // The last refresh failed; the rows shown before it stay.
    bool loadFailed() const { return _loadFailed; }
    qint64 total() const { return _total; }
    qint64 currentPage() const { return _currentPage; }
    const QString& searchText() const { return _searchText; }
    MusicSubListSortBy sortBy() const { return _sortBy; }
    MusicSubListSortOrder sortOrder() const { return _sortOrder; }
    bool multiSelect() const { return _selection.multiSelect(); }
    // Raised whenever the rows change (a page, a favourite flag, a removal).
    quint64 rowsRevision() const { return _rowsRevision; }
    // The list scrolled within the last 120 ms: rows take no hover state meanwhile.
    bool scrolling() const { return _scrolling; }
    void markScrolling();

    QString headerCoverPath() const;
    QString headerCoverUrl() const;

    QCoro::Task<void> refreshList();
    // The views' scroll passes true; the footer's button and the automatic loading false.
    QCoro::Task<void> loadMore(bool fromScroll);
    void onSearchChanged(const QString& text);
    void clearSearch();
    void setSort(MusicSubListSortBy sortBy, MusicSubListSortOrder order);
    void toggleMultiSelectMode();
    QCoro::Task<void> playAll(int initialIndex = 0);
    QCoro::Task<void> downloadAll();
    void updateFavoriteStates(const std::vector<qint64>& ids, bool isFavorite) override;
    using MusicSelectedRowsActions::removeFromPlayListItem;
    // Takes one row out of this list's playlist (nothing for a list that is not a playlist).
    QCoro::Task<bool> removeFromPlayListItem(MusicListItem item) { return removeFromPlayListItem(std::move(item), _options.listId.value_or(0)); }

    // The query handed to the player so that it can continue with the following pages of this list.
    MusicListPagingQuery pagingQuery() const;
    // The request of page `page` of this list.
    MusicListRequest pageRequest() const;
    static int clampedPlayIndex(int index, std::size_t rows);

    // MusicMultiSelectController
    bool isInPlayList() const override { return _options.listId.value_or(0) > 0; }
    QCoro::Task<void> removeFromPlayListSelected() override;

signals:
    void changed();

protected:
    const std::vector<MusicListItem>& selectableRows() const override { return _rows; }
    std::vector<MusicListItem>& mutableRows() override { return _rows; }
    qint64& mutableTotal() override { return _total; }
    void notifyChanged(bool rowsChanged) override;
    void afterRowsRemoved() override { _autoLoadMoreIfNeeded(); }

private:
    bool isArtist() const;
    std::optional<QStringList> albumsFilter() const;
    std::optional<QStringList> artistsFilter() const;
    void _applyPaging(const MusicListPagination& pagination);
    // Makes room for the rows the server counts (see the .cpp).
    void _reserveForTotal();
    void _autoLoadMoreIfNeeded();
    bool _canAutoLoad() const;
    void _persistSort() const;
    void startRefresh();

    QString _listType;
    QString _listName;
    MusicSubListOptions _options;
    MusicSubListSortBy _defaultSortBy;
    std::vector<MusicListItem> _rows;
    bool _loading = false;
    bool _loadingMore = false;
    bool _hasMore = true;
    bool _loadMoreFailed = false;
    bool _loadFailed = false;
    qint64 _total = 0;
    qint64 _currentPage = 1;
    QString _searchText;
    MusicSubListSortBy _sortBy = MusicSubListSortBy::filename;
    MusicSubListSortOrder _sortOrder = MusicSubListSortOrder::asc;
    quint64 _rowsRevision = 0;
    quint64 _query = 0;     // raised by every refresh: answers of an older query are dropped
    quint64 _moreLoad = 0;  // raised by every further page and refresh: only the latest clears the flag
    bool _scrolling = false;
    QTimer* _scrollTimer;
    SearchDebouncer _debouncer;
    std::function<void()> _stopScanWatch;
};

}  // namespace nas::music
