#pragma once

#include "features/music/shell/common/one_shot_timer.h"
#include "features/music/shell/common/search_debouncer.h"
#include "features/music/shell/playlist/service/play_list_records.h"

#include <QObject>
#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <vector>

namespace nas::music {

class PlayListApiService;

// The playlists page's state: pages of playlists with search and sort, and create, rename and delete.
// The latest query wins: a refresh (search or sort change) asked while a page loads runs when that load ends,
// and the answer of the older query is dropped. A failed load keeps what is shown.
class PlayListController : public QObject {
    Q_OBJECT

public:
    static constexpr int kSearchDelayMs = 450;

    explicit PlayListController(std::unique_ptr<OneShotTimer> searchTimer = nullptr, QObject* parent = nullptr);
    ~PlayListController() override;

    bool loading() const { return _loading; }
    bool hasMore() const { return _hasMore; }
    const std::vector<PlayListItem>& lists() const { return _lists; }
    qint64 pageNumber() const { return _pageNumber; }
    qint64 pageSize() const { return _pageSize; }
    qint64 total() const { return _total; }
    const QString& searchText() const { return _searchText; }
    const QString& sortField() const { return _sortField; }
    const QString& sortOrder() const { return _sortOrder; }
    // The last refresh failed (the rows shown, if any, are those of before); cleared by the next good answer.
    bool refreshFailed() const { return _refreshFailed; }
    // The last further page failed: the footer offers its button, scrolling does not retry.
    bool loadMoreFailed() const { return _loadMoreFailed; }

    // Restores the kept sort choice and loads the first page.
    void init();
    // Stops a pending search.
    void close();

    QCoro::Task<void> refreshLists();
    QCoro::Task<void> loadLists(bool append, qint64 page);
    // The next page while more exist and nothing loads; `manual` (the footer's button) also after a failure.
    QCoro::Task<void> loadMore(bool manual = false);

    // Normalises the pair ("name" or "create_time", "asc" or "desc"); a change is kept and reloads.
    void setSort(const QString& field, const QString& order);
    void onSearchChanged(const QString& text);
    void clearSearch();

    // A blank name sends nothing and answers false; success reloads the lists.
    QCoro::Task<bool> createList(QString name);
    QCoro::Task<std::optional<PlayListItem>> createListReturnItem(QString name);
    QCoro::Task<bool> updateList(qint64 id, QString name);
    QCoro::Task<bool> deleteList(qint64 id);

signals:
    void changed();

private:
    void startRefresh();
    // Awaits a change; when it succeeded (and this still exists) reloads from the first page.
    QCoro::Task<bool> reloadAfter(QCoro::Task<bool> step);
    void setLoading(bool on);

    std::shared_ptr<PlayListApiService> _api;
    SearchDebouncer _debouncer;
    bool _loading = false;
    bool _hasMore = true;
    std::vector<PlayListItem> _lists;
    qint64 _pageNumber = 1;
    qint64 _pageSize = 30;
    qint64 _total = 0;
    QString _searchText;
    QString _sortField = QStringLiteral("create_time");
    QString _sortOrder = QStringLiteral("desc");
    bool _refreshFailed = false;
    bool _loadMoreFailed = false;
    quint64 _query = 0;           // raised by every refresh: answers of an older query are dropped
    bool _refreshWaiting = false;  // a refresh asked during a load runs when it ends
};

}  // namespace nas::music
