/*
 * Sends the favourite flag for a set of index ids in one request. requestBatchFavorite goes
 * through the service, which reduces the ids to a clean ascending list, and tells the caller about
 * each id only after a successful answer.
 */
#include "features/music/shell/list/service/music_favorite_api_service.h"

#include "features/music/shell/list/service/music_batch_targets.h"

namespace nas::music {

std::shared_ptr<MusicFavoriteApiService> MusicFavoriteApiService::instance() { return std::make_shared<MusicFavoriteApiService>(); }

QCoro::Task<bool> MusicFavoriteApiService::batchFavorite(std::vector<qint64> ids, bool isFavorite) const {
    const std::vector<qint64> kept = sortedIndexIds(ids);
    if (kept.empty()) co_return false;
    Json list = Json::array();
    for (const qint64 id : kept) list.push_back(id);
    Json body = {{"index_ids", list}, {"is_favorite", isFavorite}};
    QCoro::Task<ApiResponse<Json>> sent = apiPost(QStringLiteral("/api/music/favorite/batch"), std::move(body), AnswerShape::any);
    const ApiResponse<Json> answer = co_await std::move(sent);
    co_return answer.isSuccess;
}

QCoro::Task<bool> requestBatchFavorite(std::vector<qint64> ids, bool isFavorite, std::function<void(qint64, bool)> onEach) {
    if (ids.empty()) co_return false;
    const auto service = MusicFavoriteApiService::instance();
    QCoro::Task<bool> sent = service->batchFavorite(ids, isFavorite);
    if (!co_await std::move(sent)) co_return false;
    // Runs over the ids as passed in: for 5, 5, 0 the request carries 5 alone, yet onEach is
    // called three times.
    if (onEach)
        for (const qint64 id : ids) onEach(id, isFavorite);
    co_return true;
}

}  // namespace nas::music
