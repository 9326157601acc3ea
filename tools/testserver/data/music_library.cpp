/*
 * Builds a fixed library of 48 tracks from six album seeds and serves records, lyrics and sound
 * for them. Nothing is random: one running number picks the length, codec and flags of a track and
 * helps pick its title, so ids and values repeat on each start. Sound comes from a stored media
 * clip when there is one for the codec and length, otherwise from a generated WAV kept in the
 * cache by track id.
 */
#include "testserver/data/music_library.h"

#include "testserver/data/media_clips.h"
#include "testserver/data/media_files.h"

#include <algorithm>

namespace testserver {
namespace {

struct AlbumSeed {
    const char* artist;
    const char* album;
    const char* genre;
    int year;
    const char* library;
};

constexpr AlbumSeed kAlbumSeeds[] = {
    {"Lanterna Vey", "城市之光", "Pop", 2019, "mlib-1"},       {"Lanterna Vey", "Night Drive", "Pop", 2021, "mlib-1"},
    {"The Static Birds", "Low Tide", "Rock", 2008, "mlib-1"}, {"Aurelia Quartet", "Strings in Autumn", "Classical", 1997, "mlib-1"},
    {"Moss Tidewell", "山海", "Folk", 2016, "mlib-2"},           {"", "Field Recordings", "", 0, "mlib-2"},
};
constexpr const char* kSongWords[] = {"Morning", "River", "Echo", "Glass", "Paper", "Lantern", "Harbor", "Signal", "Velvet", "Orbit"};

}  // namespace

MusicLibrary::MusicLibrary() {
    libraries = {{"mlib-1", "Music", "/music", 1700000000, 1765000000}, {"mlib-2", "Recordings", "/recordings", 1710000000, 0}};
    int n = 0;
    for (const auto& a : kAlbumSeeds) {
        // n runs on across albums while i restarts: the first track of the second album has n = 8
        // and id trk-9.
        for (int i = 0; i < 8; ++i, ++n) {
            MusicTrackEntry t;
            t.id = "trk-" + std::to_string(n + 1);
            t.libraryId = a.library;
            // Tracks i and i + 5 of an album get the same title: 0 and 5 of the first are both
            // "Morning Morning". Their codecs differ, and with them the extension, so the paths
            // stay distinct.
            t.title = std::string(kSongWords[(n * 7 + i) % 10]) + " " + kSongWords[(n + 3 * i) % 10];
            t.artist = a.artist;
            t.album = a.album;
            t.genre = a.genre;
            // No artist means no track number; the 0 becomes null in the JSON.
            t.trackNo = a.artist[0] ? i + 1 : 0;
            t.year = a.year;
            t.durationMs = 2000 + (n % 3) * 1000;
            t.codec = n % 4 == 0 ? "flac" : n % 4 == 2 ? "aac" : "mp3";
            t.hasCover = a.artist[0] != '\0';
            t.path = std::string(a.library == std::string("mlib-1") ? "/music/" : "/recordings/") + a.album + "/" + t.title + "." + (t.codec == "aac" ? "m4a" : t.codec);
            t.size = 3'000'000 + n * 10'007;
            t.hasLyrics = n % 5 != 4;
            t.syncedLyrics = n % 2 == 0;
            tracks.push_back(t);
        }
    }
    playlists = {{"pl-1", "Favourites of 2021", {"trk-7", "trk-8"}, 1720000000}, {"pl-2", "Empty", {}, 1730000000}};
    favorites = {"trk-1", "trk-9"};
}

const MusicTrackEntry* MusicLibrary::find(const std::string& id) const {
    for (const auto& t : tracks)
        if (t.id == id) return &t;
    return nullptr;
}

nlohmann::ordered_json MusicLibrary::trackJson(const MusicTrackEntry& t) {
    auto orNull = [](const std::string& s) { return s.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(s); };
    auto intOrNull = [](std::int64_t v) { return v ? nlohmann::ordered_json(v) : nlohmann::ordered_json(); };
    return {{"id", t.id}, {"libraryId", t.libraryId}, {"path", t.path}, {"title", t.title}, {"artist", orNull(t.artist)},
            {"album", orNull(t.album)}, {"albumArtist", orNull(t.artist)}, {"genre", orNull(t.genre)}, {"trackNo", intOrNull(t.trackNo)},
            {"year", intOrNull(t.year)}, {"durationMs", t.durationMs}, {"bitrate", t.codec == "flac" ? 900 : 320},
            {"sampleRate", 22050}, {"channels", "mono"}, {"codec", t.codec}, {"hasCover", t.hasCover}, {"size", t.size}};
}

nlohmann::ordered_json MusicLibrary::lyricsJson(const MusicTrackEntry& t, const std::string& lang) const {
    nlohmann::ordered_json lines = nlohmann::ordered_json::array();
    // Only the prefix counts: "zh-CN" adds no translation, "en" adds one, an empty language none.
    const bool translate = !lang.empty() && lang.rfind("zh", 0) != 0;
    for (int i = 0; i < 4; ++i) {
        nlohmann::ordered_json line;
        // Offsets of 0 to 1500 ms fit within the shortest seeded track of 2000 ms.
        if (t.syncedLyrics) line["timeMs"] = i * 500;
        line["text"] = t.title + " 第" + std::to_string(i + 1) + "行";
        if (translate) line["translation"] = t.title + " line " + std::to_string(i + 1);
        lines.push_back(line);
    }
    nlohmann::ordered_json out = {{"source", "embedded"}, {"synced", t.syncedLyrics}, {"title", t.title}};
    if (!t.artist.empty()) out["artist"] = t.artist;
    if (!t.album.empty()) out["album"] = t.album;
    out["lines"] = lines;
    return out;
}

namespace {

std::string clipOf(const MusicTrackEntry& t) {
    // Whole seconds, held to 2 to 4: 3000 ms in mp3 gives "tone-3s.mp3".
    const auto seconds = std::clamp<std::int64_t>(t.durationMs / 1000, 2, 4);
    return "tone-" + std::to_string(seconds) + "s." + (t.codec == "aac" ? "m4a" : t.codec);
}

}  // namespace

std::string MusicLibrary::audioType(const MusicTrackEntry& t) {
    // Asks the same clip question as audio(), so the announced type matches the bytes sent.
    if (!mediaClip(clipOf(t))) return "audio/wav";
    return t.codec == "flac" ? "audio/flac" : t.codec == "aac" ? "audio/mp4" : "audio/mpeg";
}

const std::string& MusicLibrary::audio(const MusicTrackEntry& t) {
    if (const std::string* clip = mediaClip(clipOf(t))) return *clip;
    // The cache key is the id alone, so a later change of the duration keeps the first bytes. Map
    // nodes stay put, so returned references survive new entries.
    auto& bytes = audioCache[t.id];
    if (bytes.empty()) bytes = makeWav(double(t.durationMs) / 1000.0, 220.0 + 40.0 * double(t.trackNo));
    return bytes;
}

}  // namespace testserver
