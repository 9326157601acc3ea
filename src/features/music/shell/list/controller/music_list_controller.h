#pragma once

#include "features/music/shell/common/music_multi_select_actions.h"
#include "features/music/shell/common/search_debouncer.h"
#include "features/music/shell/list/service/music_list_records.h"

#include <QObject>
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
    static inline const QString kSelectedPathsKey = QStringLiteral("music_list_selected_paths");

    MusicListController(MusicListSortBy defaultSortBy, MusicListSortOrder defaultOrder, bool favorite,
                        std::unique_ptr<OneShotTimer> searchTimer = nullptr, QObject* parent = nullptr);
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
    QCoro::Task<void> prevPage() { return goToPage(_currentPage - 1); }

    void onSearchChanged(const QString& text);
    void setSearchImmediate(const QString& text);
    void clearSearch();
    void setSort(MusicListSortBy sortBy, MusicListSortOrder order);
    // The source panel: ticking and unticking a folder, and its reset; each reloads.
    void setPathSelected(const QString& path, bool selected);
    void clearSelectedPaths();

    // Rubber-band selection: the tracks whose tiles a dragged rectangle touches are selected; with `additive` (Shift
    // held when the drag began) they join the selection of that moment, otherwise they replace it.
    void startDragSelection(bool additive);
    void updateDragSelection(const QSet<qint64>& hits);
    void applyDragSelection();
    void finishDragSelection();
    bool dragSelecting() const { return _drag.has_value(); }

    MusicListPagingQuery buildPagingQuery() const;
    void updateFavoriteState(qint64 id, bool isFavorite) override;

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
    quint64 _rowsRevision = 0;
    quint64 _query = 0;            // raised by every refresh: answers of an older query are dropped
    bool _refreshWaiting = false;  // a refresh asked during a load runs when it ends
    SearchDebouncer _debouncer;
    std::function<void()> _stopScanWatch;
    struct DragSelection {
        bool additive = false;
        QSet<qint64> base;  // the selection when the drag began
        QSet<qint64> hits;
    };
    std::optional<DragSelection> _drag;
};

}  // namespace nas::music
