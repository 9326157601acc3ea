#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace testserver {

struct MusicTrackEntry {
    std::string id;
    std::string libraryId;
    std::string path;
    std::string title;
    std::string artist;  // empty: unknown
    std::string album;
    std::string genre;
    int trackNo = 0;
    int year = 0;
    std::int64_t durationMs = 0;  // the served WAV is this long
    std::string codec;
    bool hasCover = false;
    std::int64_t size = 0;
    bool hasLyrics = false;
    bool syncedLyrics = false;
};

struct MusicLibraryEntry {
    std::string id;
    std::string name;
    std::string path;
    std::int64_t createdAt = 0;
    std::int64_t lastScanAt = 0;  // 0: never scanned
};

struct MusicPlaylistEntry {
    std::string id;
    std::string name;
    std::vector<std::string> trackIds;
    std::int64_t createdAt = 0;
};

// A deterministic music library with artists, albums, genres and lyrics, and the user's favourites, plays and
// playlists. Routes keep it in ServerState::slot<MusicLibrary>().
class MusicLibrary {
public:
    MusicLibrary();

    std::vector<MusicLibraryEntry> libraries;
    std::vector<MusicTrackEntry> tracks;
    std::vector<MusicPlaylistEntry> playlists;
    std::set<std::string> favorites;
    std::map<std::string, int> plays;
    std::map<std::string, std::string> audioCache;  // track id -> WAV bytes, made on first request when there are no clips

    const MusicTrackEntry* find(const std::string& id) const;
    // The client's track record (keys in the client's order).
    static nlohmann::ordered_json trackJson(const MusicTrackEntry& t);
    nlohmann::ordered_json lyricsJson(const MusicTrackEntry& t, const std::string& lang) const;
    // The track's sound: the media clip of its format and length, or a WAV tone of its length without clips.
    const std::string& audio(const MusicTrackEntry& t);
    static std::string audioType(const MusicTrackEntry& t);
};

}  // namespace testserver
