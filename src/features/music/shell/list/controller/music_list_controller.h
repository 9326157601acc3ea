#pragma once

#include "features/music/shell/common/music_multi_select_actions.h"
#include "features/music/shell/common/search_debouncer.h"
#include "features/music/shell/list/service/music_list_records.h"

#include <QObject>
#include <QRectF>
#include <QStringList>
#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace nas::music {

enum class MusicListSortBy { title, artist, album, year, duration, ctime, mtime, favoriteTime };
enum class MusicListSortOrder { asc, desc };

QString musicListSortByParam(MusicListSortBy sortBy);
QString musicListSortOrderParam(MusicListSortOrder order);

// The songs and favourites pages: one numbered page of 300 songs at a time, with search, sort, a filter by source
// folder and multi-select with batch actions. The latest query wins: a refresh (search, sort or folder change)
// asked while a page loads runs when that load ends, and the older answer is dropped. A failed load keeps the
// rows shown and reports the failure; nothing shown then reads as the failure, not as an empty list.
class MusicListController : public QObject, public MusicSelectedRowsActions {
    Q_OBJECT
public:
    static constexpr int kPageSize = 300;
    static constexpr int kSearchDelayMs = 320;
    static constexpr int kScrollSettleMs = 120;
    static inline const QString kSelectedPathsKey = QStringLiteral("music_list_selected_paths");

    MusicListController(MusicListSortBy defaultSortBy, MusicListSortOrder defaultOrder, bool favorite,
                        std::unique_ptr<OneShotTimer> searchTimer = nullptr, std::unique_ptr<OneShotTimer> scrollTimer = nullptr,
                        QObject* parent = nullptr);
    ~MusicListController() override;

    // Restores the kept sort and folders, follows the library's scans and loads the first page.
    void onInit();
    void onClose();

    bool favorite() const { return _favorite; }
    const std::vector<MusicListItem>& rows() const { return _rows; }
    bool loading() const { return _loading; }
    bool hasMore() const { return _hasMore; }
    qint64 currentPage() const { return _currentPage; }
    qint64 totalPages() const { return _totalPages; }
    qint64 total() const { return _total; }
    const QString& searchText() const { return _searchText; }
    const std::vector<MusicListPathItem>& pathCatalog() const { return _pathCatalog; }
    const QStringList& selectedPaths() const { return _selectedPaths; }
    MusicListSortBy sortBy() const { return _sortBy; }
    MusicListSortOrder sortOrder() const { return _sortOrder; }
    // The last load failed; cleared by the next good answer.
    bool loadFailed() const { return _loadFailed; }
    // Raised whenever the rows change (a page, a favourite flag, a delete).
    quint64 rowsRevision() const { return _rowsRevision; }

    QCoro::Task<void> refreshList();
    QCoro::Task<void> goToPage(qint64 page);
    QCoro::Task<void> nextPage() { return goToPage(_currentPage + 1); }
    // Asks again what failed last: the page that could not be reached, else the list from its first page.
    QCoro::Task<void> retryLoad();
    QCoro::Task<void> prevPage() { return goToPage(_currentPage - 1); }

    void onSearchChanged(const QString& text);
    void setSearchImmediate(const QString& text);
    void clearSearch();
    void setSort(MusicListSortBy sortBy, MusicListSortOrder order);
    // The source panel: ticking and unticking a folder, and its reset; each reloads.
    void setPathSelected(const QString& path, bool selected);
    void clearSelectedPaths();

    // Rubber-band selection. The page hands in pointer positions in viewport coordinates with the scroll offset of
    // the moment; the band is kept both in viewport coordinates (to draw) and in content coordinates (to hit
    // tiles), so it stays fixed to the content while the list scrolls under it.
    void startDragSelection(QPointF anchor, double scrollOffset);
    void updateDragSelection(QPointF pointer, double scrollOffset);
    // The selection the drag would make: the hits, with `additive` joined to the selection when the drag began.
    void updateDragPreview(const QSet<qint64>& hits, bool additive);
    // Makes it final: a non-empty result turns multi-select on; an empty one turns it off unless it was on at the
    // press.
    void applyDragSelection(const QSet<qint64>& hits, bool additive, bool multiSelectAtPress);
    void finishDragSelection();
    const std::optional<QRectF>& dragRect() const { return _dragRect; }
    const std::optional<QRectF>& dragContentRect() const { return _dragContentRect; }
    bool dragSelecting() const { return _dragAnchor.has_value(); }

    // The list scrolled: `scrolling` stays true until 120 ms after the last call; tiles take no hover meanwhile.
    void markScrolling();
    bool scrolling() const { return _scrolling; }

    MusicListPagingQuery buildPagingQuery() const;
    void updateFavoriteStates(const std::vector<qint64>& ids, bool isFavorite) override;

    bool isInPlayList() const override { return false; }
    QCoro::Task<void> removeFromPlayListSelected() override { co_return; }

    static QStringList _cleanStrings(const QStringList& values);

signals:
    void changed();

protected:
    const std::vector<MusicListItem>& selectableRows() const override { return _rows; }
    std::vector<MusicListItem>& mutableRows() override { return _rows; }
    qint64& mutableTotal() override { return _total; }
    void notifyChanged(bool rowsChanged) override;

private:
    QCoro::Task<void> load(qint64 page, bool fromRefresh);
    QCoro::Task<std::optional<MusicListPagedResult>> _requestPage(qint64 page) const;
    void _applyPaging(const MusicListPagination& pagination);
    void _syncPathCatalog(const std::vector<MusicListPathItem>& validPaths);
    bool _dropStalePaths();
    void setSelectedPaths(const QStringList& paths);
    void startRefresh();
    QString scope() const;

    bool _favorite;
    MusicListSortBy _defaultSortBy;
    MusicListSortOrder _defaultOrder;
    std::vector<MusicListItem> _rows;
    bool _loading = false;
    bool _hasMore = true;
    qint64 _currentPage = 1;
    qint64 _totalPages = 0;
    qint64 _total = 0;
    QString _searchText;
    std::vector<MusicListPathItem> _pathCatalog;
    QStringList _selectedPaths;
    std::vector<MusicListPathItem> _catalogSnapshot;
    MusicListSortBy _sortBy = MusicListSortBy::mtime;
    MusicListSortOrder _sortOrder = MusicListSortOrder::desc;
    qint64 _requestedPage = 1;
    bool _loadFailed = false;
    std::optional<qint64> _failedPage;  // the page a failed page change asked for
    quint64 _rowsRevision = 0;
    quint64 _query = 0;            // raised by every refresh: answers of an older query are dropped
    bool _refreshWaiting = false;  // a refresh asked during a load runs when it ends
    SearchDebouncer _debouncer;
    std::function<void()> _stopScanWatch;
    std::unique_ptr<OneShotTimer> _scrollTimer;
    bool _scrolling = false;
    std::optional<QPointF> _dragAnchor;
    double _dragAnchorScroll = 0;
    std::optional<QSet<qint64>> _dragBase;  // the selection when the drag began
    std::optional<QRectF> _dragRect;
    std::optional<QRectF> _dragContentRect;

    QSet<qint64> _mergeDragHits(const QSet<qint64>& hits, bool additive) const;
    void _writeDragSelection(const QSet<qint64>& ids);
};

}  // namespace nas::music
