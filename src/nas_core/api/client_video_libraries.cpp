/*
 * Manages video libraries and their sources: listing, creating, updating, flagging and removing
 * libraries, probing a source and queueing scans. Create, update and flags each answer with a
 * VideoLibraryItem, so a caller can refresh one entry without reading the whole list again.
 */
#include "nas_core/api/client.h"
#include "nas_core/api/models/video_items.h"
#include "nas_core/api/models/video_libraries.h"

namespace nas {

QCoro::Task<VideoLibraryListResponse> ApiClient::videoLibraryList() const {
    return callRecord<VideoLibraryListResponse>(ApiRequest::get("/api/v1/video/libraries"));
}

// Uses the path of videoLibraryList; POST instead of GET turns the listing into a creation.
QCoro::Task<VideoLibraryItem> ApiClient::videoLibraryCreate(const VideoLibraryCreateBody& body) const {
    return callRecord<VideoLibraryItem>(ApiRequest::post("/api/v1/video/libraries").jsonBody(body.toJson()));
}

QCoro::Task<VideoLibraryItem> ApiClient::videoLibraryUpdate(const VideoLibraryUpdateBody& body) const {
    return callRecord<VideoLibraryItem>(ApiRequest::post("/api/v1/video/libraries/update").jsonBody(body.toJson()));
}

QCoro::Task<VideoLibraryItem> ApiClient::videoLibraryFlags(const VideoLibraryFlagsBody& body) const {
    return callRecord<VideoLibraryItem>(ApiRequest::post("/api/v1/video/libraries/flags").jsonBody(body.toJson()));
}

// Answers with a plain OK record and no library item, so the caller must drop its own entry.
QCoro::Task<VideoOkResponse> ApiClient::videoLibraryRemove(const VideoLibraryRemoveBody& body) const {
    return callRecord<VideoOkResponse>(ApiRequest::post("/api/v1/video/libraries/remove").jsonBody(body.toJson()));
}

QCoro::Task<VideoSourceProbeResponse> ApiClient::videoSourceProbe(const VideoSourceProbeBody& body) const {
    return callRecord<VideoSourceProbeResponse>(ApiRequest::post("/api/v1/video/sources/probe").jsonBody(body.toJson()));
}

QCoro::Task<Json> ApiClient::videoScanEnqueue(Json body) const {
    return callJson(ApiRequest::post("/api/v1/video/scan/enqueue").jsonBody(std::move(body)));
}

// A listing read by POST, with an empty object as its body instead of no body.
QCoro::Task<Json> ApiClient::videoSourceList() const { return callJson(ApiRequest::post("/api/v1/video/source/list").emptyObjectBody()); }

}  // namespace nas
