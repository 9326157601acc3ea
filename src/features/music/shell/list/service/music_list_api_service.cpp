/*
 * Turns library requests into JSON posts: counts, deletion, track detail, play history and pages
 * of songs. A page runs from _listQueryBody through listPagedOrFailure, which tells a failure from
 * an empty page, to listPaged, which does not. fromQuery builds a paging function on top of
 * listPaged; its position lives in a shared PagingState that each fetched page moves on.
 */
#include "features/music/shell/list/service/music_list_api_service.h"

#include "features/music/shell/compat/music_registry.h"

namespace nas::music {
QCoro::Task<ApiResponse<MusicLibraryCountResult>> MusicListApiService::getLibraryCounts() const {
    QCoro::Task<ApiResponse<Json>> sent = apiPost(QStringLiteral("/api/music/list/count"), Json::object());
    const ApiResponse<Json> answer = co_await std::move(sent);
    if (!answer.isSuccess) {
        ApiResponse<MusicLibraryCountResult> failed = answer.failureAs<MusicLibraryCountResult>();
        // The fixed key stands in only for an absent or empty message, so a failure leaves here
        // with some text in any case.
        if (!failed.message || failed.message->isEmpty()) failed.message = QStringLiteral("network_failure");
        co_return failed;
    }
    // A success without data is read as an empty object and stays a success.
    const MusicLibraryCountResult counts = MusicLibraryCountResult::fromJson(answer.data.value_or(Json::object()));
    co_return ApiResponse<MusicLibraryCountResult>{true, counts, answer.message, answer.code, answer.rawResponse};
}

QCoro::Task<ApiResponse<Json>> MusicListApiService::deleteEntries(QStringList paths, bool toRecycle) const {
    QStringList kept;
    for (const QString& p : paths)
        if (const QString t = p.trimmed(); !t.isEmpty()) kept.append(t);
    if (kept.isEmpty()) co_return ApiResponse<Json>::failure(QStringLiteral("network_failure"));
    // Sorting changes only the order; equal paths are sent as often as they were given.
    kept.sort();
    Json list = Json::array();
    for (const QString& p : kept) list.push_back(jsonOf(p));
    Json body = {{"paths", std::move(list)}, {"recycle", toRecycle}};
    QCoro::Task<ApiResponse<Json>> sent = apiPost(QStringLiteral("/api/music/delete"), std::move(body), AnswerShape::any);
    co_return co_await std::move(sent);
}

namespace {

Json textList(const QStringList& values) {
    Json list = Json::array();
    for (const QString& v : values) list.push_back(jsonOf(v));
    return list;
}

}  // namespace

std::shared_ptr<MusicListApiService> MusicListApiService::instance() {
    // A service found in the registry wins; otherwise each call makes a new one.
    if (auto registered = MusicRegistry::instance().find<MusicListApiService>()) return registered;
    return std::make_shared<MusicListApiService>();
}

// Unset filters are left out of the body. A blank listType and ids of 0 or below count as unset,
// but a search or list that is set and empty is still sent. Flags go out as 1 or not at all.
Json MusicListApiService::_listQueryBody(int page, int pageSize, const MusicListRequest& r) {
    Json body = Json::object();
    body["page"] = page;
    body["page_size"] = pageSize;
    const QString listType = r.listType.value_or(QString()).trimmed();
    if (!listType.isEmpty()) body["listType"] = jsonOf(listType);
    if (r.listId && *r.listId > 0) body["list_id"] = *r.listId;
    if (r.seriesIndexId && *r.seriesIndexId > 0) body["series_index_id"] = *r.seriesIndexId;
    if (r.isFavorite) body["is_favorite"] = 1;
    if (r.isHistory) body["isHistory"] = 1;
    if (r.search) body["search"] = jsonOf(*r.search);
    if (r.artists) body["artists"] = textList(*r.artists);
    if (r.albums) body["albums"] = textList(*r.albums);
    if (r.genres) body["genres"] = textList(*r.genres);
    if (r.sourceList) body["sourceList"] = textList(*r.sourceList);
    if (r.sortBy) body["sort_by"] = jsonOf(*r.sortBy);
    if (r.sortOrder) body["sort_order"] = jsonOf(*r.sortOrder);
    if (r.dedupe) body["dedupe"] = 1;
    return body;
}

QCoro::Task<std::optional<MusicListPagedResult>> MusicListApiService::listPagedOrFailure(int page, int pageSize,
                                                                                     MusicListRequest request) const {
    QCoro::Task<ApiResponse<Json>> sent = apiPost(QStringLiteral("/api/music/list"), _listQueryBody(page, pageSize, request));
    const ApiResponse<Json> answer = co_await std::move(sent);
    // A success whose data is not a JSON object counts as a failure too.
    if (!answer.isSuccess || !answer.data || !answer.data->is_object()) co_return std::nullopt;
    co_return MusicListPagedResult::fromJson(*answer.data);
}

QCoro::Task<MusicListPagedResult> MusicListApiService::listPaged(int page, int pageSize, MusicListRequest request) const {
    QCoro::Task<std::optional<MusicListPagedResult>> asked = listPagedOrFailure(page, pageSize, std::move(request));
    std::optional<MusicListPagedResult> answer = co_await std::move(asked);
    // A failure becomes the default result: page 1, no rows and no next page.
    co_return answer.value_or(MusicListPagedResult{});
}

QCoro::Task<ApiResponse<Json>> MusicListApiService::getDetailByPath(QString path) const {
    const QString trimmed = path.trimmed();
    if (trimmed.isEmpty()) co_return ApiResponse<Json>::failure(QStringLiteral("network_failure"));
    QCoro::Task<ApiResponse<Json>> sent = apiPost(QStringLiteral("/api/music/detail/get"), Json{{"file_path", trimmed.toStdString()}});
    co_return co_await std::move(sent);
}

QCoro::Task<ApiResponse<Json>> MusicListApiService::refreshHistory(QString path, std::optional<qint64> indexId) const {
    const qint64 id = indexId.value_or(0);
    const QString trimmed = path.trimmed();
    // An id above 0 or a path that is not blank is enough; with both, both are sent.
    if (id <= 0 && trimmed.isEmpty()) co_return ApiResponse<Json>::failure(QStringLiteral("network_failure"));
    Json body = Json::object();
    if (id > 0) body["index_id"] = id;
    if (!trimmed.isEmpty()) body["file_path"] = jsonOf(trimmed);
    QCoro::Task<ApiResponse<Json>> sent = apiPost(QStringLiteral("/api/music/history/refresh"), std::move(body));
    co_return co_await std::move(sent);
}

namespace {

// The position of one continuing list. Copies of the paging function share it, so they advance
// together.
struct PagingState {
    MusicListPagingQuery query;
    int page;
    int pageSize;
    bool hasMore;
};

// A coroutine of its own that holds the state: the paging's function may be replaced while a page is on its way.
QCoro::Task<std::vector<MusicListItem>> fetchNextPage(std::shared_ptr<PagingState> state) {
    // Once the last page is in, further calls answer no rows without a request.
    if (!state->hasMore) co_return std::vector<MusicListItem>{};
    const MusicListPagingQuery& q = state->query;
    MusicListRequest request;
    request.sourceList = q.sourceList;
    request.sortOrder = q.sortOrder;
    request.sortBy = q.sortField;
    request.seriesIndexId = q.seriesIndexId;
    request.search = q.search;
    request.listType = q.listType;
    request.listId = q.listId;
    request.isHistory = q.isHistory;
    request.isFavorite = q.isFavorite;
    request.genres = q.genres;
    request.artists = q.artists;
    request.albums = q.albums;
    request.dedupe = q.dedupe;
    // Kept in this frame until the page arrives, because listPaged is a member coroutine and does
    // not itself keep its object alive.
    const auto service = MusicListApiService::instance();
    // The stored page is the last one loaded: a query at page 1 with size 300 first asks for page
    // 2 of 300. It moves on only after the answer, so calls have to follow one another; two
    // started together would ask for the same page.
    QCoro::Task<MusicListPagedResult> asked = service->listPaged(state->page + 1, state->pageSize, std::move(request));
    MusicListPagedResult result = co_await std::move(asked);
    // The page and limit of the answer replace the ones asked for, and the next request builds on
    // them.
    state->page = int(result.pagination.page);
    state->pageSize = int(result.pagination.limit);
    state->hasMore = result.pagination.hasNextPage;
    co_return std::move(result.items);
}

}  // namespace

MusicPlaylistPaging MusicPlaylistPaging::fromQuery(const MusicListPagingQuery& query) {
    // The query is copied, so the list may change its own afterwards without disturbing this
    // continuation.
    auto state = std::make_shared<PagingState>(PagingState{query, query.page, query.pageSize, query.hasMore});
    return MusicPlaylistPaging{[state] { return fetchNextPage(state); }};
}

}  // namespace nas::music
