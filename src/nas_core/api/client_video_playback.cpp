/*
 * Fetches what a player needs for a video: the stream URL, audio tracks, subtitles and a player
 * session. The session is created by POST and read by GET on one path; this code keeps no session,
 * so the caller must hold the id.
 */
#include "nas_core/api/client.h"
#include "nas_core/api/models/video_playback.h"

namespace nas {

QCoro::Task<VideoStreamUrlResponse> ApiClient::videoStreamUrl(const QString& id) const {
    return callRecord<VideoStreamUrlResponse>(ApiRequest::get("/api/v1/video/stream-url").query("id", id));
}

QCoro::Task<PlayerSessionCreated> ApiClient::playerSessionCreate(const PlayerSessionCreateBody& body) const {
    return callRecord<PlayerSessionCreated>(ApiRequest::post("/api/v1/player/sessions").jsonBody(body.toJson()));
}

// pos is optional and sent beside the id, so one call can look up the session with or without a
// position.
QCoro::Task<PlayerSessionItem> ApiClient::playerSessionGet(const QString& id, std::optional<double> pos) const {
    return callRecord<PlayerSessionItem>(ApiRequest::get("/api/v1/player/sessions").query("id", id).query("pos", pos));
}

QCoro::Task<VideoAudioTracksResponse> ApiClient::videoAudioTracks(const QString& id) const {
    return callRecord<VideoAudioTracksResponse>(ApiRequest::get("/api/v1/video/audio-tracks").query("id", id));
}

QCoro::Task<VideoSubtitleListResponse> ApiClient::videoSubtitles(const QString& id) const {
    return callRecord<VideoSubtitleListResponse>(ApiRequest::get("/api/v1/video/subtitles").query("id", id));
}

// Needs both values: id for the video and name for one of its subtitles.
QCoro::Task<VideoSubtitleResponse> ApiClient::videoSubtitle(const QString& id, const QString& name) const {
    return callRecord<VideoSubtitleResponse>(ApiRequest::get("/api/v1/video/subtitle").query("id", id).query("name", name));
}

}  // namespace nas
