/*
 * Resolves the address to play a server-given url from, and expands the definition macros for the
 * playback body and records.
 */
#include "nas_core/api/models/video_playback.h"

#include "nas_core/api/record_codec.h"
#include "nas_core/api/url_join.h"

namespace nas {

QString videoPlaybackUrl(const QString& baseUrl, const QString& serverUrl) {
    // Allow lets complete urls through besides server paths; a FormatError from the join passes
    // straight to the caller.
    return joinServerUrl(baseUrl, serverUrl, AbsoluteUrls::Allow);
}

NAS_DEFINE_BODY(PlayerSessionCreateBody)
NAS_DEFINE_RECORD(PlayerSessionCreated)
NAS_DEFINE_RECORD(PlayerSessionItem)
NAS_DEFINE_RECORD(VideoStreamUrlResponse)
NAS_DEFINE_RECORD(VideoAudioTrack)
NAS_DEFINE_RECORD(VideoAudioTracksResponse)
NAS_DEFINE_RECORD(VideoSubtitleFile)
NAS_DEFINE_RECORD(VideoSubtitleListResponse)
NAS_DEFINE_RECORD(VideoSubtitleCue)
NAS_DEFINE_RECORD(VideoSubtitleResponse)

}  // namespace nas
