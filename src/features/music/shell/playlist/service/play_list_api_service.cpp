/*
 * Builds the JSON bodies of the playlist requests and turns the answers into typed results. The
 * requests all pass through run, which posts the body, fills in a missing failure message and
 * hands the data to a parse function. Adding and removing tracks share changeIndexes and differ in
 * the path alone. The service holds no state of its own here, so the calls do not depend on each
 * other's order.
 */
#include "features/music/shell/playlist/service/play_list_api_service.h"

#include "features/music/shell/list/service/music_batch_targets.h"

namespace nas::music {
namespace {

const QString kNetworkFailure = QStringLiteral("network_failure");

std::string utf8(const QString& text) { return text.toStdString(); }

}  // namespace

// Makes a new service at each call. The caller owns what it gets, and a field added to the class
// would not be shared between callers.
std::shared_ptr<PlayListApiService> PlayListApiService::instance() { return std::make_shared<PlayListApiService>(); }

// T cannot be deduced from the arguments, so callers name it and let Parse follow from the
// function passed. The code and raw response are carried over on success and failure alike.
template <class T, class Parse>
QCoro::Task<ApiResponse<T>> PlayListApiService::run(QString path, Json body, Parse parse) const {
    QCoro::Task<ApiResponse<Json>> sent = apiPost(std::move(path), std::move(body), AnswerShape::any);
    const ApiResponse<Json> answer = co_await std::move(sent);
    if (!answer.isSuccess) {
        const QString message = answer.message && !answer.message->isEmpty() ? *answer.message : kNetworkFailure;
        co_return ApiResponse<T>::failure(message, answer.code, answer.rawResponse);
    }
    // Parse functions can count on an object: missing data, or data of another shape, becomes an
    // empty one. A create answer without data is therefore still a success here, and
    // createListReturnItem tests the id for itself.
    const Json data = answer.data && answer.data->is_object() ? *answer.data : Json::object();
    co_return ApiResponse<T>::success(parse(data), answer.code, answer.rawResponse, answer.message);
}

QCoro::Task<ApiResponse<PlayListPagedResult>> PlayListApiService::listLists(qint64 page, qint64 pageSize, QString search, QString sortBy,
                                                                             QString sortOrder) const {
    Json body = {{"page", page}, {"page_size", pageSize}};
    // A blank search leaves the key out of the body instead of sending an empty text.
    if (const QString s = search.trimmed(); !s.isEmpty()) body["search"] = utf8(s);
    body["sort_by"] = utf8(sortBy);
    body["sort_order"] = utf8(sortOrder);
    QCoro::Task<ApiResponse<PlayListPagedResult>> sent =
        run<PlayListPagedResult>(QStringLiteral("/api/music/playlist/list"), std::move(body), PlayListPagedResult::fromJson);
    co_return co_await std::move(sent);
}

QCoro::Task<ApiResponse<PlayListItem>> PlayListApiService::createList(QString name) const {
    Json body = {{"name", utf8(name.trimmed())}};
    QCoro::Task<ApiResponse<PlayListItem>> sent = run<PlayListItem>(QStringLiteral("/api/music/playlist/create"), std::move(body), PlayListItem::fromJson);
    co_return co_await std::move(sent);
}

QCoro::Task<ApiResponse<PlayListItem>> PlayListApiService::updateList(qint64 id, QString name) const {
    Json body = {{"id", id}, {"name", utf8(name.trimmed())}};
    QCoro::Task<ApiResponse<PlayListItem>> sent = run<PlayListItem>(QStringLiteral("/api/music/playlist/update"), std::move(body), PlayListItem::fromJson);
    co_return co_await std::move(sent);
}

QCoro::Task<ApiResponse<bool>> PlayListApiService::deleteList(qint64 id) const {
    Json body = {{"id", id}};
    // The answer's data is not read: that the request succeeded is the whole result.
    QCoro::Task<ApiResponse<bool>> sent = run<bool>(QStringLiteral("/api/music/playlist/delete"), std::move(body), [](const Json&) { return true; });
    co_return co_await std::move(sent);
}

QCoro::Task<ApiResponse<bool>> PlayListApiService::changeIndexes(QString path, std::vector<qint64> ids, qint64 listId) const {
    const std::vector<qint64> kept = sortedIndexIds(ids);
    // Carries the same text as a failure without a server message, so a caller cannot tell an
    // empty selection from a network failure by the message.
    if (kept.empty()) co_return ApiResponse<bool>::failure(kNetworkFailure);
    Json list = Json::array();
    for (const qint64 id : kept) list.push_back(id);
    Json body = {{"list_id", listId}, {"index_ids", std::move(list)}};
    QCoro::Task<ApiResponse<bool>> sent = run<bool>(std::move(path), std::move(body), [](const Json&) { return true; });
    co_return co_await std::move(sent);
}

QCoro::Task<ApiResponse<bool>> PlayListApiService::addIndexes(std::vector<qint64> ids, qint64 listId) const {
    return changeIndexes(QStringLiteral("/api/music/playlist/index/add"), std::move(ids), listId);
}

QCoro::Task<ApiResponse<bool>> PlayListApiService::removeIndexes(std::vector<qint64> ids, qint64 listId) const {
    return changeIndexes(QStringLiteral("/api/music/playlist/index/remove"), std::move(ids), listId);
}

}  // namespace nas::music
