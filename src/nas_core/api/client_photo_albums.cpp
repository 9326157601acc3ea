/*
 * Covers photo albums and their members, plus the favourite and delete calls that act on photos
 * outside the album paths. Changes go out as POSTs carrying a typed body, with the operation named
 * by the path, and album listing and album contents are GETs. The replies are typed records
 * produced through callRecord.
 */
#include "nas_core/api/client.h"
#include "nas_core/api/models/photo_albums.h"
#include "nas_core/api/models/photo_items.h"

namespace nas {

QCoro::Task<PhotoAlbumListResponse> ApiClient::photoAlbumList() const {
    return callRecord<PhotoAlbumListResponse>(ApiRequest::get("/api/v1/photo/albums"));
}

// Creation shares its path with photoAlbumList; the HTTP method alone tells the two requests
// apart.
QCoro::Task<PhotoAlbum> ApiClient::photoAlbumCreate(const PhotoAlbumCreateBody& body) const {
    return callRecord<PhotoAlbum>(ApiRequest::post("/api/v1/photo/albums").jsonBody(body.toJson()));
}

QCoro::Task<PhotoAlbum> ApiClient::photoAlbumUpdate(const PhotoAlbumUpdateBody& body) const {
    return callRecord<PhotoAlbum>(ApiRequest::post("/api/v1/photo/albums/update").jsonBody(body.toJson()));
}

QCoro::Task<PhotoOkResponse> ApiClient::photoAlbumDelete(const PhotoAlbumDeleteBody& body) const {
    return callRecord<PhotoOkResponse>(ApiRequest::post("/api/v1/photo/albums/delete").jsonBody(body.toJson()));
}

QCoro::Task<PhotoOkResponse> ApiClient::photoAlbumAdd(const PhotoAlbumMembersBody& body) const {
    return callRecord<PhotoOkResponse>(ApiRequest::post("/api/v1/photo/albums/add").jsonBody(body.toJson()));
}

// Takes the same body type as photoAlbumAdd, so the compiler can't catch a mix-up: the path is
// what makes this a removal.
QCoro::Task<PhotoOkResponse> ApiClient::photoAlbumRemove(const PhotoAlbumMembersBody& body) const {
    return callRecord<PhotoOkResponse>(ApiRequest::post("/api/v1/photo/albums/remove").jsonBody(body.toJson()));
}

// Returns the timeline record type, but accepts no cursor, so one call asks for at most limit
// items and can't continue from an earlier reply.
QCoro::Task<PhotoTimelineResponse> ApiClient::photoAlbumItems(const QString& albumId, qint64 limit) const {
    return callRecord<PhotoTimelineResponse>(
        ApiRequest::get("/api/v1/photo/albums/items").query("albumId", albumId).query("limit", limit));
}

QCoro::Task<PhotoFavoriteResponse> ApiClient::photoFavoriteSet(const PhotoFavoriteBody& body) const {
    return callRecord<PhotoFavoriteResponse>(ApiRequest::post("/api/v1/photo/favorite").jsonBody(body.toJson()));
}

QCoro::Task<PhotoDeleteResponse> ApiClient::photoDelete(const PhotoDeleteBody& body) const {
    return callRecord<PhotoDeleteResponse>(ApiRequest::post("/api/v1/photo/delete").jsonBody(body.toJson()));
}

}  // namespace nas
