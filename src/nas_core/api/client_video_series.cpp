/*
 * Reads series, actors and duplicates, and deletes video items. Several lists send a fixed limit
 * of 200, so callers get one bounded answer and no way to page on. Deletion comes in two forms
 * that share a body type but differ in path and answer.
 */
#include "nas_core/api/client.h"
#include "nas_core/api/models/video_series.h"

namespace nas {

QCoro::Task<VideoSeriesListResponse> ApiClient::videoSeriesList() const {
    return callRecord<VideoSeriesListResponse>(ApiRequest::get("/api/v1/video/series").query("limit", "200"));
}

// Unlike the other lists here, the limit is the caller's and may be left out, with no default
// filled in.
QCoro::Task<VideoSeriesItemsResponse> ApiClient::videoSeriesItems(const QString& name, std::optional<QString> libraryId,
                                                                  std::optional<qint64> limit) const {
    return callRecord<VideoSeriesItemsResponse>(
        ApiRequest::get("/api/v1/video/series/items").query("name", name).query("libraryId", libraryId).query("limit", limit));
}

QCoro::Task<VideoSeriesFavoriteListResponse> ApiClient::videoSeriesFavorites() const {
    return callRecord<VideoSeriesFavoriteListResponse>(ApiRequest::get("/api/v1/video/series/favorites"));
}

// q narrows the actors and is optional; the limit of 200 is sent either way.
QCoro::Task<Json> ApiClient::videoActors(std::optional<QString> q) const {
    return callJson(ApiRequest::get("/api/v1/video/actors").query("q", q).query("limit", "200"));
}

QCoro::Task<Json> ApiClient::videoActorAvatars(Json body) const {
    return callJson(ApiRequest::post("/api/v1/video/actor/avatars").jsonBody(std::move(body)));
}

// Both filters are optional and excludeActors is passed on as one string, not split or checked
// here.
QCoro::Task<VideoDuplicatesResponse> ApiClient::videoDuplicates(std::optional<QString> libraryId,
                                                                std::optional<QString> excludeActors) const {
    return callRecord<VideoDuplicatesResponse>(ApiRequest::get("/api/v1/video/duplicates")
                                                   .query("libraryId", libraryId).query("limit", "200").query("excludeActors", excludeActors));
}

// Answers with a typed delete record.
QCoro::Task<VideoDeleteItemsResponse> ApiClient::videoItemsDelete(const VideoDeleteItemsBody& body) const {
    return callRecord<VideoDeleteItemsResponse>(ApiRequest::post("/api/v1/video/items/delete").jsonBody(body.toJson()));
}

// Same body as videoItemsDelete on the delete-task path; the answer is plain Json, so the two
// results cannot be handled by the same code.
QCoro::Task<Json> ApiClient::videoItemsDeleteTask(const VideoDeleteItemsBody& body) const {
    return callJson(ApiRequest::post("/api/v1/video/items/delete-task").jsonBody(body.toJson()));
}

}  // namespace nas
