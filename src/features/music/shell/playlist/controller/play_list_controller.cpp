/*
 * Holds the playlists shown on the page and keeps them in step with the server. Search, sort and
 * the create, rename and delete calls all end in refreshLists, which raises _query and loads page
 * 1, while loadMore appends the following page. Both go through loadLists, where _loading lets one
 * request run at a time and _query tells whether its answer is still wanted. The coroutines here
 * outlive a suspension with a QPointer to the controller, tested before members are used again.
 */
#include "features/music/shell/playlist/controller/play_list_controller.h"

#include "features/music/shell/common/music_list_rules.h"
#include "features/music/shell/playlist/service/play_list_api_service.h"
#include "nas_core/detached_task.h"

#include <QPointer>

namespace nas::music {

PlayListController::PlayListController(std::unique_ptr<OneShotTimer> searchTimer, QObject* parent)
    : QObject(parent), _api(PlayListApiService::instance()), _debouncer(kSearchDelayMs, std::move(searchTimer)) {}

PlayListController::~PlayListController() = default;

// The kept sort has to be in the fields before the refresh starts, because loadLists reads them
// when it sends its request.
void PlayListController::init() {
    const SortValues kept = SortPreference::playLists().read();
    _sortField = kept.field;
    _sortOrder = kept.order;
    startRefresh();
}

// Just the delayed search is cancelled; a request already sent still finishes and updates the
// state.
void PlayListController::close() { _debouncer.cancel(); }

void PlayListController::setLoading(bool on) {
    _loading = on;
    emit changed();
}

void PlayListController::startRefresh() { runDetached(refreshLists()); }

QCoro::Task<void> PlayListController::refreshLists() {
    // Raised before the _loading test, so that a load already running finds its own number out of
    // date when its answer comes.
    ++_query;
    _hasMore = true;
    if (_loading) {
        // The running load is of an older query: its answer is dropped and this refresh runs after it.
        _refreshWaiting = true;
        emit changed();
        co_return;
    }
    QCoro::Task<void> loading = loadLists(false, 1);
    co_await std::move(loading);
}

QCoro::Task<void> PlayListController::loadLists(bool append, qint64 page) {
    if (_loading) co_return;
    const quint64 query = _query;
    // The controller may be deleted while the request is out, so no member may be touched after
    // the await until this pointer is tested.
    QPointer<PlayListController> self(this);
    setLoading(true);
    QCoro::Task<ApiResponse<PlayListPagedResult>> asked = _api->listLists(page, _pageSize, _searchText, _sortField, _sortOrder);
    const ApiResponse<PlayListPagedResult> answer = co_await std::move(asked);
    if (!self) co_return;
    // If this load began as query 3 and a refresh raised _query to 4, the answer is dropped whole:
    // neither the rows nor the failure flags change.
    if (query == _query) {
        if (answer.isSuccess && answer.data) {
            const PlayListPagedResult& result = *answer.data;
            // Pages can overlap when the server's rows shift between requests. If page 2 brings id
            // 7 again, the row already shown stays and no second one is added.
            if (append) {
                for (const PlayListItem& item : result.items)
                    if (std::none_of(_lists.begin(), _lists.end(), [&](const PlayListItem& shown) { return shown.id == item.id; }))
                        _lists.push_back(item);
            } else {
                _lists = result.items;
            }
            const PlayListPagination& p = result.pagination;
            _total = std::max<qint64>(0, p.total);
            // The server's paging values steer the next request: loadMore asks for _pageNumber + 1
            // with this _pageSize. The limits keep a page of 0 or a size of 0 from getting into
            // it.
            _pageNumber = std::max<qint64>(1, p.page);
            _pageSize = p.pageSize > 0 ? p.pageSize : 30;
            _hasMore = p.hasMoreAfter(_pageNumber);
            _refreshFailed = false;
            _loadMoreFailed = false;
        } else if (append) {
            _loadMoreFailed = true;
        } else {
            _refreshFailed = true;
        }
    }
    // _loading must be false before the waiting refresh starts, or loadLists would return at its
    // first line.
    setLoading(false);
    if (_refreshWaiting) {
        // Cleared before the new load, so a refresh asked during that load can set it again.
        // Several refreshes during one load end as a single reload, which reads the newest search
        // and sort.
        _refreshWaiting = false;
        QCoro::Task<void> again = loadLists(false, 1);
        co_await std::move(again);
    }
}

QCoro::Task<void> PlayListController::loadMore(bool manual) {
    // After a failed page the flag stays set until a good answer, so calls from scrolling stop
    // here and do not repeat the failing request.
    if (_loading || !_hasMore || (_loadMoreFailed && !manual)) co_return;
    QCoro::Task<void> loading = loadLists(true, _pageNumber + 1);
    co_await std::move(loading);
}

void PlayListController::setSort(const QString& field, const QString& order) {
    // An unknown field becomes "create_time" and an unknown order "desc". The comparison comes
    // after this, so a pair that differs merely in spelling does not reload.
    const SortValues next{field == QLatin1String("name") ? QStringLiteral("name") : QStringLiteral("create_time"),
                          order == QLatin1String("asc") ? QStringLiteral("asc") : QStringLiteral("desc")};
    if (next.sameAs({_sortField, _sortOrder})) return;
    _sortField = next.field;
    _sortOrder = next.order;
    SortPreference::playLists().write(next);
    emit changed();
    startRefresh();
}

void PlayListController::onSearchChanged(const QString& text) {
    QPointer<PlayListController> self(this);
    _debouncer.submit(text, [self](const QString& trimmed) {
        if (!self) return;
        self->_searchText = trimmed;
        self->startRefresh();
    });
}

void PlayListController::clearSearch() {
    // Cancelled first, or a search still waiting for its delay would put its text back after the
    // clear.
    _debouncer.cancel();
    _searchText.clear();
    emit changed();
    startRefresh();
}

namespace {

template <class T>
QCoro::Task<bool> succeeded(QCoro::Task<ApiResponse<T>> request) {
    const ApiResponse<T> answer = co_await std::move(request);
    co_return answer.isSuccess;
}

}  // namespace

// Answers false when the controller is gone, even if the step succeeded. The reload's own outcome
// does not change the answer, and when another load is running the reload is left to follow it.
QCoro::Task<bool> PlayListController::reloadAfter(QCoro::Task<bool> step) {
    QPointer<PlayListController> self(this);
    const bool ok = co_await std::move(step);
    if (!ok || !self) co_return false;
    QCoro::Task<void> reloading = refreshLists();
    co_await std::move(reloading);
    co_return true;
}

QCoro::Task<std::optional<PlayListItem>> PlayListController::createListReturnItem(QString name) {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) co_return std::nullopt;
    QPointer<PlayListController> self(this);
    QCoro::Task<ApiResponse<PlayListItem>> sent = _api->createList(trimmed);
    const ApiResponse<PlayListItem> answer = co_await std::move(sent);
    // A successful answer without a positive id counts as a failure, because the caller needs an
    // item it can refer to.
    if (!self || !answer.isSuccess || !answer.data || answer.data->id <= 0) co_return std::nullopt;
    QCoro::Task<void> reloading = refreshLists();
    co_await std::move(reloading);
    co_return answer.data;
}

QCoro::Task<bool> PlayListController::createList(QString name) {
    if (name.trimmed().isEmpty()) co_return false;
    QCoro::Task<bool> step = reloadAfter(succeeded(_api->createList(name)));
    co_return co_await std::move(step);
}

QCoro::Task<bool> PlayListController::updateList(qint64 id, QString name) {
    if (name.trimmed().isEmpty()) co_return false;
    QCoro::Task<bool> step = reloadAfter(succeeded(_api->updateList(id, name)));
    co_return co_await std::move(step);
}

QCoro::Task<bool> PlayListController::deleteList(qint64 id) { return reloadAfter(succeeded(_api->deleteList(id))); }

}  // namespace nas::music

#include "moc_play_list_controller.cpp"
