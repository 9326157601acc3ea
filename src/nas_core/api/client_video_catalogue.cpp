/*
 * Reads and changes the jp_actor data and queries jp_rank, with every answer left as plain Json.
 * The two actor reads take the same filter record; the other calls pass on a caller-built body or,
 * for the rebuild, an empty object.
 */
#include "nas_core/api/client.h"
#include "nas_core/api/models/video_catalogue.h"
#include "nas_core/api/video_requests.h"

namespace nas {

// A free function, so the request can be built without an ApiClient and without being sent. The
// results of both query() chains are dropped, so they count on query() changing request in place.
ApiRequest videoJpActorWorksRequest(const QString& name, const VideoJpActorFilter& f, const std::optional<QString>& key) {
    auto request = ApiRequest::get("/api/v1/video/jp_actor/works");
    request.query("key", key).query("name", name).query("limit", "2000").query("libraryId", f.libraryId);
    request.query("resolution", f.resolution).query("jpTag", f.jpTag).query("genre", f.genre).query("sourceId", f.sourceId);
    return request;
}

// Sends the same five filter fields as videoJpActorWorksRequest but writes them out separately: a
// new filter field must be added in both places. The limits differ, 500 here and 2000 there.
QCoro::Task<Json> ApiClient::videoJpActorList(const VideoJpActorFilter& f) const {
    return callJson(ApiRequest::get("/api/v1/video/jp_actor/list")
                        .query("libraryId", f.libraryId).query("limit", "500").query("resolution", f.resolution)
                        .query("jpTag", f.jpTag).query("genre", f.genre).query("sourceId", f.sourceId));
}

// key is sent beside name and does not replace it.
QCoro::Task<Json> ApiClient::videoJpActorWorks(const QString& name, const VideoJpActorFilter& filter, std::optional<QString> key) const {
    return callJson(videoJpActorWorksRequest(name, filter, key));
}

QCoro::Task<Json> ApiClient::videoJpActorFavorite(Json body) const {
    return callJson(ApiRequest::post("/api/v1/video/jp_actor/favorite").jsonBody(std::move(body)));
}

QCoro::Task<Json> ApiClient::videoJpActorProfile(Json body) const {
    return callJson(ApiRequest::post("/api/v1/video/jp_actor/profile").jsonBody(std::move(body)));
}

QCoro::Task<Json> ApiClient::videoJpActorRebuild() const { return callJson(ApiRequest::post("/api/v1/video/jp_actor/rebuild").emptyObjectBody()); }

QCoro::Task<Json> ApiClient::videoJpRankMovie(Json body) const {
    return callJson(ApiRequest::post("/api/v1/video/jp_rank/movie").jsonBody(std::move(body)));
}

QCoro::Task<Json> ApiClient::videoJpRankActor(Json body) const {
    return callJson(ApiRequest::post("/api/v1/video/jp_rank/actor").jsonBody(std::move(body)));
}

}  // namespace nas
