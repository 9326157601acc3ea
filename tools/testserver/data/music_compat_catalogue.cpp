#include "testserver/data/music_compat_catalogue.h"

#include "testserver/data/music_compat_library.h"

#include <algorithm>
#include <functional>
#include <utility>

namespace testserver {
namespace {

constexpr const char* kGiven[] = {"Vessa", "Oriel", "Tamsk", "Ludra", "Marrow", "Penwick", "Quillon", "Sorrel", "Tindra", "Ambrel"};
constexpr const char* kFamily[] = {"Fairwind", "Greyhollow", "Kettleby", "Larkmoor"};
constexpr const char* kAlbumWords[] = {"Amber", "Cinder", "Drift", "Ember", "Fable", "Gale", "Hollow", "Ivory", "Juniper", "Kindle"};
constexpr const char* kAlbumNouns[] = {"Rooms", "Coast", "Letters", "Hours", "Maps", "Gardens", "Tides", "Lights", "Roads", "Echoes"};
// Titles sort after the small library's, so that its first page stays what it was.
constexpr const char* kTitleWords[] = {"Wander", "Willow", "Winter", "Woven", "Yarrow", "Yonder", "Zenith", "Zephyr"};
constexpr const char* kTitleNouns[] = {"Lights", "Song", "Waltz", "Bells", "Theme", "Run", "Lullaby", "Signal", "Reverie"};
constexpr const char* kGenres[] = {"Hip-Hop / Rap", "Pop", "Rock", "Jazz", "Classical", "Electronic", "Country; Folk", "Blues", "R&B / Soul",
                                   "Gospel"};

constexpr int kArtists = 40;
constexpr int kAlbums = 100;
constexpr int kBigArtistAlbums = 30;  // 30 albums of 30 tracks: the artist with 900
constexpr int kTracksPerBigAlbum = 30;
constexpr int kOtherTracks = 2050;

struct Format {
    const char* ext;
    std::int64_t bitrate;
    std::int64_t sampleRate;
    std::int64_t bitDepth;
};
constexpr Format kFormats[] = {{"mp3", 320, 44100, 0}, {"flac", 1411, 44100, 16}, {"m4a", 256, 48000, 0},
                               {"mp3", 192, 44100, 0}, {"flac", 2304, 96000, 24}, {"mp3", 128, 22050, 0}};

std::string artistName(int a) { return std::string(kGiven[a % 10]) + " " + kFamily[a / 10]; }
std::string albumName(int b) { return std::string(kAlbumWords[b % 10]) + " " + kAlbumNouns[b / 10]; }
std::string twoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

CompatTrack makeTrack(std::int64_t id, int serial, int artist, int album, int trackNo) {
    const Format& f = kFormats[std::size_t(serial) % std::size(kFormats)];
    CompatTrack t;
    t.id = id;
    t.artist = artistName(artist);
    t.album = albumName(album);
    t.folder = "/music/Library/" + t.artist + "/" + t.album;
    t.title = std::string(kTitleWords[serial % 8]) + " " + kTitleNouns[(serial / 8) % 9] + " " + std::to_string(serial);
    t.ext = f.ext;
    t.filename = twoDigits(trackNo) + " " + t.title + "." + t.ext;
    t.genre = kGenres[std::size_t(album) % std::size(kGenres)];
    t.year = std::to_string(1975 + (album * 7) % 50);
    t.durationSec = 2 + serial % 3;
    t.clip = "tone-" + std::to_string(t.durationSec) + "s." + t.ext;
    t.bitrate = f.bitrate;
    t.sampleRate = f.sampleRate;
    t.bitDepth = f.bitDepth;
    t.hasCover = album % 3 == 0;
    t.mtime = "2025-" + twoDigits(1 + serial % 12) + "-" + twoDigits(1 + serial % 28) + " 10:" + twoDigits(serial % 60) + ":00";
    return t;
}

}  // namespace

void addMusicCatalogue(MusicCompatLibrary& library) {
    auto& tracks = library.tracks;
    std::int64_t id = 0;
    for (const auto& t : tracks) id = std::max(id, t.id);
    const std::size_t first = tracks.size();
    int serial = 0;
    for (int album = 0; album < kBigArtistAlbums; ++album)
        for (int n = 1; n <= kTracksPerBigAlbum; ++n) tracks.push_back(makeTrack(++id, serial++, 0, album, n));
    for (int i = 0; i < kOtherTracks; ++i) {
        const int album = kBigArtistAlbums + i % (kAlbums - kBigArtistAlbums);
        const int artist = 1 + album % (kArtists - 1);
        tracks.push_back(makeTrack(++id, serial++, artist, album, 1 + i / (kAlbums - kBigArtistAlbums)));
    }
    // Two more series, a play history and favourites among the new tracks.
    for (int s = 0; s < 2; ++s) {
        const CompatTrack& opener = tracks[first + std::size_t(s) * 30];
        CompatTrack series;
        series.id = ++id;
        series.folder = opener.folder;
        series.title = opener.album;
        series.filename = opener.album;
        series.artist = opener.artist;
        series.album = opener.album;
        series.showType = "series";
        series.firstFilePath = opener.fullPath();
        series.musicCount = 30;
        tracks.push_back(series);
    }
    for (std::size_t i = first; i < first + 2950; i += 97) library.history.push_back(tracks[i].fullPath());
    for (std::size_t i = first; i < first + 2950; i += 17) library.favorites.insert(tracks[i].id);
}

void sortCompatRows(std::vector<const CompatTrack*>& rows, const std::string& sortBy, bool descending, const MusicCompatLibrary& library) {
    using Key = std::function<std::string(const CompatTrack&)>;
    const auto padded = [](std::int64_t n) {
        const std::string digits = std::to_string(n);
        return std::string(12 - std::min<std::size_t>(12, digits.size()), '0') + digits;
    };
    Key key;
    if (sortBy == "title") key = [](const CompatTrack& t) { return t.title; };
    else if (sortBy == "filename") key = [](const CompatTrack& t) { return t.filename; };
    else if (sortBy == "artist") key = [](const CompatTrack& t) { return t.artist; };
    else if (sortBy == "album") key = [](const CompatTrack& t) { return t.album; };
    else if (sortBy == "year") key = [](const CompatTrack& t) { return t.year; };
    else if (sortBy == "ctime" || sortBy == "mtime") key = [](const CompatTrack& t) { return t.mtime; };
    else if (sortBy == "duration") key = [padded](const CompatTrack& t) { return padded(t.durationSec); };
    else if (sortBy == "favorite_time") key = [padded, &library](const CompatTrack& t) { return padded(library.favorites.count(t.id) ? t.id : 0); };
    // The server's popularity figures; here a fixed score per title.
    else if (sortBy == "hot") key = [padded](const CompatTrack& t) { return padded(std::int64_t(std::hash<std::string>{}(t.title) % 100000)); };
    if (!key) return;
    // Each row's key made once, not at every comparison.
    std::vector<std::pair<std::string, const CompatTrack*>> keyed;
    keyed.reserve(rows.size());
    for (const CompatTrack* row : rows) keyed.emplace_back(key(*row), row);
    std::stable_sort(keyed.begin(), keyed.end(), [descending](const auto& a, const auto& b) {
        return descending ? b.first < a.first : a.first < b.first;
    });
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = keyed[i].second;
}

}  // namespace testserver
