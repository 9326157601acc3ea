/*
 * Carries a music collection between client and server, from browsing and sorting into playlists
 * to playing a track with its lyrics. The structs refer to each other by string id: a track names
 * its library, a playlist names the track that gives its cover, and a change of playlist members
 * lists track ids. Unset optionals are written as null in the track, library and playlist records,
 * while the lyrics records drop the key.
 */
#pragma once

// Records of the music library: track list, libraries, statistics, favourites, playlists, lyrics, stream address.

#include "nas_core/api/record.h"

namespace nas {

struct MusicTrackRefBody {
    QString id;
    NAS_BODY(MusicTrackRefBody, field("id", &MusicTrackRefBody::id))
};

// Sends the wanted value and not a request to flip it, so repeating the same body asks for the
// same result.
struct MusicFavoriteBody {
    QString id;
    bool favorite = false;
    NAS_BODY(MusicFavoriteBody, field("id", &MusicFavoriteBody::id), field("favorite", &MusicFavoriteBody::favorite))
};

// Nothing in the body says whether the tracks are to be added or removed; that has to come from
// the call it is sent with.
struct MusicPlaylistMembersBody {
    QString playlistId;
    std::vector<QString> trackIds;
    NAS_BODY(MusicPlaylistMembersBody, field("playlistId", &MusicPlaylistMembersBody::playlistId),
             field("trackIds", &MusicPlaylistMembersBody::trackIds))
};

// Every track is written with the same 17 keys. The optionals from artist to codec have no
// kOmitUnset, so a file without any of these values yields 11 nulls, not a shorter object.
struct MusicTrack {
    QString id;
    QString libraryId;
    QString path;
    QString title;
    std::optional<QString> artist;
    std::optional<QString> album;
    std::optional<QString> albumArtist;
    std::optional<QString> genre;
    std::optional<qint64> trackNo;
    std::optional<qint64> year;
    // In milliseconds: 215000 is 3 minutes 35 seconds. Unset means that the length is not known,
    // which differs from 0.
    std::optional<qint64> durationMs;
    std::optional<qint64> bitrate;
    std::optional<qint64> sampleRate;
    std::optional<QString> channels;  // text such as "stereo", not a count
    std::optional<QString> codec;
    bool hasCover = false;
    qint64 size = 0;
    NAS_RECORD(MusicTrack, field("id", &MusicTrack::id), field("libraryId", &MusicTrack::libraryId),
               field("path", &MusicTrack::path), field("title", &MusicTrack::title), field("artist", &MusicTrack::artist),
               field("album", &MusicTrack::album), field("albumArtist", &MusicTrack::albumArtist),
               field("genre", &MusicTrack::genre), field("trackNo", &MusicTrack::trackNo), field("year", &MusicTrack::year),
               field("durationMs", &MusicTrack::durationMs), field("bitrate", &MusicTrack::bitrate),
               field("sampleRate", &MusicTrack::sampleRate), field("channels", &MusicTrack::channels),
               field("codec", &MusicTrack::codec), field("hasCover", &MusicTrack::hasCover), field("size", &MusicTrack::size))
};

// A reader goes on while nextCursor is set. The number of items is not the end mark, so a short
// page alone does not mean that the list is finished.
struct MusicListResponse {
    std::vector<MusicTrack> items;
    std::optional<QString> nextCursor;  // unset: last page
    NAS_RECORD(MusicListResponse, field("items", &MusicListResponse::items), field("nextCursor", &MusicListResponse::nextCursor))
};

struct MusicLibraryItem {
    QString id;
    QString name;
    QString path;
    // A count, not a list, although the list answers use the same key name for their arrays.
    qint64 items = 0;
    qint64 createdAt = 0;
    // Written as null when there is no scan time to report, so test whether it is set before
    // formatting it as a date.
    std::optional<qint64> lastScanAt;
    NAS_RECORD(MusicLibraryItem, field("id", &MusicLibraryItem::id), field("name", &MusicLibraryItem::name),
               field("path", &MusicLibraryItem::path), field("items", &MusicLibraryItem::items),
               field("createdAt", &MusicLibraryItem::createdAt), field("lastScanAt", &MusicLibraryItem::lastScanAt))
};

struct MusicLibraryListResponse {
    std::vector<MusicLibraryItem> items;
    NAS_RECORD(MusicLibraryListResponse, field("items", &MusicLibraryListResponse::items))
};

struct MusicStatsResponse {
    qint64 libraries = 0;
    qint64 tracks = 0;
    qint64 albums = 0;
    qint64 artists = 0;
    // A total over many tracks soon passes 32 bits: 10000 tracks of 4 minutes are 2400000000 ms,
    // above the signed limit of 2147483647.
    qint64 durationMs = 0;
    NAS_RECORD(MusicStatsResponse, field("libraries", &MusicStatsResponse::libraries), field("tracks", &MusicStatsResponse::tracks),
               field("albums", &MusicStatsResponse::albums), field("artists", &MusicStatsResponse::artists),
               field("durationMs", &MusicStatsResponse::durationMs))
};

struct MusicStateOk {
    bool ok = false;
    NAS_RECORD(MusicStateOk, field("ok", &MusicStateOk::ok))
};

// Same shape as MusicStateOk, kept apart because it answers a different operation.
struct MusicOkResponse {
    bool ok = false;
    NAS_RECORD(MusicOkResponse, field("ok", &MusicOkResponse::ok))
};

struct MusicPlaylist {
    QString id;
    QString name;
    // Only the number of tracks; the playlist record does not list its members.
    qint64 tracks = 0;
    // The id of a track, not the path of an image. It is written as null when unset.
    std::optional<QString> coverTrackId;
    qint64 createdAt = 0;
    NAS_RECORD(MusicPlaylist, field("id", &MusicPlaylist::id), field("name", &MusicPlaylist::name),
               field("tracks", &MusicPlaylist::tracks), field("coverTrackId", &MusicPlaylist::coverTrackId),
               field("createdAt", &MusicPlaylist::createdAt))
};

struct MusicPlaylistListResponse {
    std::vector<MusicPlaylist> items;
    NAS_RECORD(MusicPlaylistListResponse, field("items", &MusicPlaylistListResponse::items))
};

struct MusicStreamUrlResponse {
    QString url;  // a path on the server; join with joinServerUrl
    // A span and not a point in time, so the moment of arrival has to be remembered. With 300
    // received at 12:00:00, the address runs out at 12:05:00.
    qint64 expiresInSec = 0;
    bool transcoded = false;
    NAS_RECORD(MusicStreamUrlResponse, field("url", &MusicStreamUrlResponse::url),
               field("expiresInSec", &MusicStreamUrlResponse::expiresInSec),
               field("transcoded", &MusicStreamUrlResponse::transcoded))
};

struct MusicLyricsLine {
    // 0 is a valid time, the very start of the track, so code must test whether the value is set
    // and not whether it is nonzero.
    std::optional<qint64> timeMs;  // unset: an untimed line
    QString text;
    std::optional<QString> translation;
    NAS_RECORD(MusicLyricsLine, field("timeMs", &MusicLyricsLine::timeMs, kOmitUnset), field("text", &MusicLyricsLine::text),
               field("translation", &MusicLyricsLine::translation, kOmitUnset))
};

struct MusicLyricsResponse {
    QString source;
    // A flag for the whole text. A single line may still lack timeMs, so each line has to be
    // checked before it is used for scrolling.
    bool synced = false;
    std::optional<QString> title;
    std::optional<QString> artist;
    std::optional<QString> album;
    std::optional<QString> by;
    std::vector<MusicLyricsLine> lines;
    NAS_RECORD(MusicLyricsResponse, field("source", &MusicLyricsResponse::source), field("synced", &MusicLyricsResponse::synced),
               field("title", &MusicLyricsResponse::title, kOmitUnset), field("artist", &MusicLyricsResponse::artist, kOmitUnset),
               field("album", &MusicLyricsResponse::album, kOmitUnset), field("by", &MusicLyricsResponse::by, kOmitUnset),
               field("lines", &MusicLyricsResponse::lines))
};

}  // namespace nas
