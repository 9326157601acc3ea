/*
 * Reads and writes per-video user state: favorites, playback progress and watched marks. Writes
 * are POST requests with typed bodies, reads are GET requests, and nothing is cached here, so a
 * caller sees a change only through an answer or a new read.
 */
#include "nas_core/api/client.h"
#include "nas_core/api/models/video_items.h"
#include "nas_core/api/models/video_state.h"

namespace nas {

QCoro::Task<VideoFavoriteResponse> ApiClient::videoFavoriteSet(const VideoFavoriteBody& body) const {
    return callRecord<VideoFavoriteResponse>(ApiRequest::post("/api/v1/video/favorites/set").jsonBody(body.toJson()));
}

// Returns the ordinary video list record with a fixed limit of 200, so favorites can be shown by
// code made for videoList.
QCoro::Task<VideoListResponse> ApiClient::videoFavorites() const {
    return callRecord<VideoListResponse>(ApiRequest::get("/api/v1/video/favorites").query("limit", "200"));
}

QCoro::Task<VideoProgress> ApiClient::videoProgress(const QString& id) const {
    return callRecord<VideoProgress>(ApiRequest::get("/api/v1/video/progress").query("id", id));
}

// Answers with the record that videoProgress reads, so saving needs no read afterwards.
QCoro::Task<VideoProgress> ApiClient::videoProgressSave(const VideoProgressBody& body) const {
    return callRecord<VideoProgress>(ApiRequest::post("/api/v1/video/progress/save").jsonBody(body.toJson()));
}

// limit is the first parameter and required; the library and state filters are optional.
QCoro::Task<VideoProgressListResponse> ApiClient::videoProgressList(qint64 limit, std::optional<QString> libraryId,
                                                                    std::optional<QString> state) const {
    return callRecord<VideoProgressListResponse>(
        ApiRequest::get("/api/v1/video/progress/list").query("libraryId", libraryId).query("state", state).query("limit", limit));
}

QCoro::Task<VideoProgressClearResponse> ApiClient::videoProgressClear(const VideoProgressClearBody& body) const {
    return callRecord<VideoProgressClearResponse>(ApiRequest::post("/api/v1/video/progress/clear").jsonBody(body.toJson()));
}

QCoro::Task<VideoWatchResponse> ApiClient::videoWatchMark(const VideoWatchBody& body) const {
    return callRecord<VideoWatchResponse>(ApiRequest::post("/api/v1/video/watch").jsonBody(body.toJson()));
}

}  // namespace nas
