#pragma once

#include "nas_core/api/json/json_value.h"

#include <QString>

#include <vector>

namespace nas::music {

// Last.fm figures of an album or an artist, as the server holds them.
struct MusicCrowd {
    bool cached = false;  // the server already holds fresh figures
    qint64 playcount = 0;
    qint64 listeners = 0;
    QString summary;

    static MusicCrowd fromJson(const Json& map);
    bool operator==(const MusicCrowd&) const = default;
};

// Whether the crowd figures are worth showing.
inline bool hasCrowd(const MusicCrowd& crowd) { return crowd.playcount > 0 || crowd.listeners > 0; }

struct AlbumDetailInfo {
    bool found = false;
    QString name;
    QString artist;
    QString coverPath;  // server path of the file whose cover stands for the album
    qint64 trackCount = 0;
    qint64 totalDuration = 0;  // seconds
    QString year;
    QString genre;
    MusicCrowd crowd;

    static AlbumDetailInfo fromJson(const Json& map);
    bool operator==(const AlbumDetailInfo&) const = default;
};

struct ArtistAlbumItem {
    QString name;  // trimmed
    QString coverPath;
    QString year;
    qint64 trackCount = 0;

    static ArtistAlbumItem fromJson(const Json& map);
    bool operator==(const ArtistAlbumItem&) const = default;
};

struct ArtistDetailInfo {
    bool found = false;
    QString name;
    QString coverPath;
    qint64 trackCount = 0;
    qint64 albumCount = 0;
    QString genre;
    std::vector<ArtistAlbumItem> albums;  // the server's order; entries without a name dropped
    MusicCrowd crowd;

    static ArtistDetailInfo fromJson(const Json& map);
    bool operator==(const ArtistDetailInfo&) const = default;
};

// The server's Last.fm state. The key itself never comes back, only its masked form.
struct LastfmConfig {
    bool configured = false;
    QString apiKeyMasked;
    bool secretConfigured = false;
    bool linked = false;
    QString username;

    static LastfmConfig fromJson(const Json& map);
    bool operator==(const LastfmConfig&) const = default;
};

struct LastfmLinkResult {
    bool ok = false;
    QString username;

    static LastfmLinkResult fromJson(const Json& map);
};

struct LastfmTestResult {
    bool ok = false;
    QString message;  // "message", else "reason"

    static LastfmTestResult fromJson(const Json& map);
};

// A started account link: the token to complete it with and the authorisation page to open.
struct LastfmLinkStart {
    QString token;
    QString url;
};

}  // namespace nas::music
