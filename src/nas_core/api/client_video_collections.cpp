/*
 * Manages video collections and reads smart albums. Collections can be listed, upserted, merged
 * and deleted, and their items read or set; smart albums are only read here. Answers are typed
 * records throughout, even where the body is plain Json.
 */
#include "nas_core/api/client.h"
#include "nas_core/api/models/video_collections.h"
#include "nas_core/api/models/video_items.h"

namespace nas {

QCoro::Task<VideoCollectionListResponse> ApiClient::videoCollectionList() const {
    return callRecord<VideoCollectionListResponse>(ApiRequest::get("/api/v1/video/collections"));
}

// Returns the collection from the answer, so the caller can use that without a second list call.
QCoro::Task<VideoCollection> ApiClient::videoCollectionUpsert(const VideoCollectionUpsertBody& body) const {
    return callRecord<VideoCollection>(ApiRequest::post("/api/v1/video/collections/upsert").jsonBody(body.toJson()));
}

QCoro::Task<VideoOkResponse> ApiClient::videoCollectionDelete(const VideoCollectionIdBody& body) const {
    return callRecord<VideoOkResponse>(ApiRequest::post("/api/v1/video/collections/delete").jsonBody(body.toJson()));
}

// The body is untyped while the answer is a VideoCollection: a wrong member in body is not noticed
// when the request is built.
QCoro::Task<VideoCollection> ApiClient::videoCollectionMerge(Json body) const {
    return callRecord<VideoCollection>(ApiRequest::post("/api/v1/video/collections/merge").jsonBody(std::move(body)));
}

QCoro::Task<VideoCollectionItemsResponse> ApiClient::videoCollectionItems(const QString& id) const {
    return callRecord<VideoCollectionItemsResponse>(ApiRequest::get("/api/v1/video/collections/items").query("id", id));
}

// Same path and answer record as videoCollectionItems; POST makes it the writing call.
QCoro::Task<VideoCollectionItemsResponse> ApiClient::videoCollectionItemsSet(const VideoCollectionItemsBody& body) const {
    return callRecord<VideoCollectionItemsResponse>(ApiRequest::post("/api/v1/video/collections/items").jsonBody(body.toJson()));
}

QCoro::Task<VideoSmartAlbumListResponse> ApiClient::videoSmartAlbums() const {
    return callRecord<VideoSmartAlbumListResponse>(ApiRequest::get("/api/v1/video/smart-albums"));
}

// Reuses the record of the ordinary video list, with a fixed limit of 120 and no cursor parameter.
QCoro::Task<VideoListResponse> ApiClient::videoSmartAlbumItems(const QString& key) const {
    return callRecord<VideoListResponse>(ApiRequest::get("/api/v1/video/smart-albums/items").query("key", key).query("limit", "120"));
}

}  // namespace nas
