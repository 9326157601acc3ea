#pragma once

// Direct streams, server transcode sessions, audio tracks and subtitles.

#include "nas_core/api/record.h"

#include <optional>
#include <vector>

namespace nas {

struct PlayerSessionCreateBody {
    QString id;
    QString preset;  // a quality preset id, such as "1080p_3m"
    QString codec;   // output codec, such as "h264"
    std::optional<QString> subtitle;
    std::optional<bool> audioNormalize;
    std::optional<bool> audioDownmix;
    std::optional<qint64> audioIndex;
    qint64 leadMinutes = 0;
    std::optional<qint64> startMs;
    NAS_BODY(PlayerSessionCreateBody, field("id", &PlayerSessionCreateBody::id), field("preset", &PlayerSessionCreateBody::preset),
             field("codec", &PlayerSessionCreateBody::codec), field("subtitle", &PlayerSessionCreateBody::subtitle),
             field("audioNormalize", &PlayerSessionCreateBody::audioNormalize),
             field("audioDownmix", &PlayerSessionCreateBody::audioDownmix), field("audioIndex", &PlayerSessionCreateBody::audioIndex),
             field("leadMinutes", &PlayerSessionCreateBody::leadMinutes), field("startMs", &PlayerSessionCreateBody::startMs))
};

// url: an absolute url or a path on the server; join it with videoPlaybackUrl.
struct PlayerSessionCreated {
    QString id;
    QString url;
    std::optional<qint64> startedMs;
    NAS_RECORD(PlayerSessionCreated, field("id", &PlayerSessionCreated::id), field("url", &PlayerSessionCreated::url),
               field("startedMs", &PlayerSessionCreated::startedMs, kOmitUnset))
};

struct PlayerSessionItem {
    QString id;
    QString itemId;
    QString preset;
    std::optional<QString> codec;
    std::optional<QString> container;
    std::optional<QString> subtitle;
    std::optional<Json> status;  // any value, unchecked ("pending", "running", "done", "failed", "canceled")
    qint64 segments = 0;
    std::optional<qint64> transcodedMs;
    std::optional<qint64> leadMs;
    std::optional<qint64> startedMs;
    std::optional<QString> error;
    QString url;
    qint64 createdAt = 0;
    qint64 updatedAt = 0;
    std::optional<qint64> audioIndex;
    std::optional<bool> hdrToSdr;
    NAS_RECORD(PlayerSessionItem, field("id", &PlayerSessionItem::id), field("itemId", &PlayerSessionItem::itemId),
               field("preset", &PlayerSessionItem::preset), field("codec", &PlayerSessionItem::codec, kOmitUnset),
               field("container", &PlayerSessionItem::container, kOmitUnset), field("subtitle", &PlayerSessionItem::subtitle),
               field("status", &PlayerSessionItem::status), field("segments", &PlayerSessionItem::segments),
               field("transcodedMs", &PlayerSessionItem::transcodedMs, kOmitUnset),
               field("leadMs", &PlayerSessionItem::leadMs, kOmitUnset), field("startedMs", &PlayerSessionItem::startedMs, kOmitUnset),
               field("error", &PlayerSessionItem::error), field("url", &PlayerSessionItem::url),
               field("createdAt", &PlayerSessionItem::createdAt), field("updatedAt", &PlayerSessionItem::updatedAt),
               field("audioIndex", &PlayerSessionItem::audioIndex, kOmitUnset),
               field("hdrToSdr", &PlayerSessionItem::hdrToSdr, kOmitUnset))
};

// url: an absolute url or a path on the server; join it with videoPlaybackUrl.
struct VideoStreamUrlResponse {
    QString url;
    qint64 expiresInSec = 0;
    std::optional<JsonObject> compat;  // the server's direct-play verdict, held raw
    NAS_RECORD(VideoStreamUrlResponse, field("url", &VideoStreamUrlResponse::url),
               field("expiresInSec", &VideoStreamUrlResponse::expiresInSec),
               field("compat", &VideoStreamUrlResponse::compat, kOmitUnset))
};

struct VideoAudioTrack {
    qint64 index = 0;
    std::optional<QString> codec;
    std::optional<QString> language;
    std::optional<QString> title;
    std::optional<qint64> channels;
    std::optional<QString> channelLayout;
    bool isDefault = false;
    NAS_RECORD(VideoAudioTrack, field("index", &VideoAudioTrack::index), field("codec", &VideoAudioTrack::codec),
               field("language", &VideoAudioTrack::language), field("title", &VideoAudioTrack::title),
               field("channels", &VideoAudioTrack::channels), field("channelLayout", &VideoAudioTrack::channelLayout),
               field("isDefault", &VideoAudioTrack::isDefault))
};

struct VideoAudioTracksResponse {
    std::vector<VideoAudioTrack> items;
    NAS_RECORD(VideoAudioTracksResponse, field("items", &VideoAudioTracksResponse::items))
};

struct VideoSubtitleFile {
    QString name;
    std::optional<QString> lang;
    QString format;
    qint64 size = 0;
    NAS_RECORD(VideoSubtitleFile, field("name", &VideoSubtitleFile::name), field("lang", &VideoSubtitleFile::lang),
               field("format", &VideoSubtitleFile::format), field("size", &VideoSubtitleFile::size))
};

struct VideoSubtitleListResponse {
    std::vector<VideoSubtitleFile> items;
    NAS_RECORD(VideoSubtitleListResponse, field("items", &VideoSubtitleListResponse::items))
};

struct VideoSubtitleCue {
    qint64 startMs = 0;
    qint64 endMs = 0;
    QString text;
    NAS_RECORD(VideoSubtitleCue, field("startMs", &VideoSubtitleCue::startMs), field("endMs", &VideoSubtitleCue::endMs),
               field("text", &VideoSubtitleCue::text))
};

struct VideoSubtitleResponse {
    QString name;
    std::optional<QString> lang;
    QString format;
    std::vector<VideoSubtitleCue> cues;
    QString vtt;
    NAS_RECORD(VideoSubtitleResponse, field("name", &VideoSubtitleResponse::name), field("lang", &VideoSubtitleResponse::lang),
               field("format", &VideoSubtitleResponse::format), field("cues", &VideoSubtitleResponse::cues),
               field("vtt", &VideoSubtitleResponse::vtt))
};

// The address to play a server-given stream or session url from: a url beginning with "http" as issued, a path
// beginning with a single "/" after the server address; anything else raises FormatError, so that joining can never
// send the request (or its bearer header) to another host.
QString videoPlaybackUrl(const QString& baseUrl, const QString& serverUrl);

}  // namespace nas
