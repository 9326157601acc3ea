/*
 * Sends the music requests of ApiClient: the track list, libraries, statistics, favourites,
 * playlists, lyrics and stream addresses. Replies are parsed into model types by callRecord,
 * except the favourite ids, which come back as plain Json. The functions hold no paging or
 * playback state; a caller supplies the cursor or track id with the call.
 */
#include "nas_core/api/client.h"
#include "nas_core/api/models/music.h"

namespace nas {

// order comes before sort here although the query lists sort first, and both are plain strings, so
// a swapped pair compiles unnoticed. The same goes for libraryId, q and cursor.
QCoro::Task<MusicListResponse> ApiClient::musicList(const QString& order, const QString& sort, std::optional<QString> libraryId,
                                                    std::optional<QString> q, std::optional<QString> cursor) const {
    // Paging goes by cursor, not by offset as in filesList's neighbour filesOpLogs, and the page
    // size is fixed at 36.
    return callRecord<MusicListResponse>(ApiRequest::get("/api/v1/music/list")
                                             .query("libraryId", libraryId).query("q", q).query("sort", sort).query("order", order)
                                             .query("cursor", cursor).query("limit", "36"));
}

QCoro::Task<MusicLibraryListResponse> ApiClient::musicLibraryList() const {
    return callRecord<MusicLibraryListResponse>(ApiRequest::get("/api/v1/music/libraries"));
}

QCoro::Task<MusicStatsResponse> ApiClient::musicStats() const { return callRecord<MusicStatsResponse>(ApiRequest::get("/api/v1/music/stats")); }

QCoro::Task<Json> ApiClient::musicFavoriteIds() const { return callJson(ApiRequest::get("/api/v1/music/favorites/ids")); }

QCoro::Task<MusicStateOk> ApiClient::musicFavorite(const MusicFavoriteBody& body) const {
    return callRecord<MusicStateOk>(ApiRequest::post("/api/v1/music/favorite").jsonBody(body.toJson()));
}

QCoro::Task<MusicStateOk> ApiClient::musicPlay(const MusicTrackRefBody& body) const {
    return callRecord<MusicStateOk>(ApiRequest::post("/api/v1/music/play").jsonBody(body.toJson()));
}

QCoro::Task<MusicPlaylistListResponse> ApiClient::musicPlaylistList() const {
    return callRecord<MusicPlaylistListResponse>(ApiRequest::get("/api/v1/music/playlists"));
}

QCoro::Task<MusicOkResponse> ApiClient::musicPlaylistAdd(const MusicPlaylistMembersBody& body) const {
    return callRecord<MusicOkResponse>(ApiRequest::post("/api/v1/music/playlists/add").jsonBody(body.toJson()));
}

QCoro::Task<MusicLyricsResponse> ApiClient::musicLyrics(const QString& id, std::optional<QString> lang) const {
    return callRecord<MusicLyricsResponse>(ApiRequest::get("/api/v1/music/lyrics").query("id", id).query("lang", lang));
}

// Yields a record about the stream, not the audio itself, so playing the track takes a further
// step by the caller.
QCoro::Task<MusicStreamUrlResponse> ApiClient::musicStreamUrl(const QString& id) const {
    return callRecord<MusicStreamUrlResponse>(ApiRequest::get("/api/v1/music/stream-url").query("id", id));
}

}  // namespace nas
