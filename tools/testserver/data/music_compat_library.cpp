#include "testserver/data/music_compat_library.h"

#include "testserver/data/media_clips.h"
#include "testserver/data/music_compat_catalogue.h"
#include "testserver/data/media_files.h"
#include "testserver/data/music_library.h"

#include <QCryptographicHash>

namespace testserver {
namespace {

std::string extOf(const std::string& clip) { return clip.substr(clip.rfind('.') + 1); }

}  // namespace

MusicCompatLibrary::MusicCompatLibrary() {
    const MusicLibrary library;
    std::int64_t id = 0;
    for (const auto& t : library.tracks) {
        CompatTrack c;
        c.id = ++id;
        const std::size_t cut = t.path.rfind('/');
        c.folder = t.path.substr(0, cut);
        const std::int64_t seconds = std::clamp<std::int64_t>(t.durationMs / 1000, 2, 4);
        c.clip = "tone-" + std::to_string(seconds) + "s." + (t.codec == "aac" ? "m4a" : t.codec);
        c.ext = extOf(c.clip);
        c.filename = (t.artist.empty() ? std::string() : t.artist + " - ") + t.title + "." + c.ext;
        c.title = t.title;
        c.artist = t.artist;
        c.album = t.album;
        c.genre = t.genre;
        c.year = t.year ? std::to_string(t.year) : "";
        c.durationSec = seconds;
        tracks.push_back(c);
    }
    // A long song (a made-up WAV of five minutes), formats that are always streamed, a file browser row, series.
    CompatTrack longSong{++id, "/music/Long Play", "Tidewell Suite.wav", "Tidewell Suite", "Moss Tidewell", "Long Play", "Folk", "2020",
                         "wav", "", "", 0, 300, ""};
    tracks.push_back(longSong);
    tracks.push_back({++id, "/music/Lossless", "Quiet Harbor.ape", "Quiet Harbor", "Aurelia Quartet", "Lossless", "Classical", "1999", "ape",
                      "", "", 0, 3, "tone-3s.mp3"});
    tracks.push_back({++id, "/music/Lossless", "Paper Signal.wma", "Paper Signal", "The Static Birds", "Lossless", "Rock", "2008", "wma", "",
                      "", 0, 2, "tone-2s.mp3"});
    tracks.push_back({0, "/recordings/loose", "Field Echo.mp3", "", "", "", "", "", "mp3", "file_browser", "", 0, 2, "tone-2s.mp3"});
    tracks.push_back({++id, "/music/Night Drive", "", "Night Drive", "Lanterna Vey", "Night Drive", "", "", "", "series",
                      tracks[8].fullPath(), 8, 0, ""});
    favorites = {1, 9};
    lyrics[tracks[0].fullPath()] = "[00:00.00]" + tracks[0].title + " line one\n[00:01.00]line two";
    addMusicCatalogue(*this);
}

const CompatTrack* MusicCompatLibrary::byPath(const std::string& fullPath) const {
    for (const auto& t : tracks)
        if (t.showType != "series" && t.fullPath() == fullPath) return &t;
    return nullptr;
}

const CompatTrack* MusicCompatLibrary::byId(std::int64_t id) const {
    for (const auto& t : tracks)
        if (t.id == id && id > 0) return &t;
    return nullptr;
}

const std::vector<CompatTrack>& MusicCompatLibrary::rows() const {
    if (bulkTracks <= 0) return tracks;
    if (_bulk.tracks == bulkTracks && _bulk.albums == bulkAlbums && _bulk.baseTracks == tracks.size()) return _bulk.rows;
    _bulk = {bulkTracks, bulkAlbums, tracks.size(), {}};
    std::vector<CompatTrack>& out = _bulk.rows;
    out.reserve(std::size_t(bulkTracks));
    for (std::int64_t i = 0; i < bulkTracks; ++i) {
        const CompatTrack& base = tracks[std::size_t(i) % 48];
        CompatTrack t = base;
        t.id = 100000 + i;
        t.folder = "/bulk/" + std::to_string(i / 100);
        t.filename = "Track " + std::to_string(i) + "." + base.ext;
        t.title = "Track " + std::to_string(i);
        if (bulkAlbums > 0) t.album = "Album " + std::to_string(i % bulkAlbums);
        out.push_back(std::move(t));
    }
    return out;
}

std::string MusicCompatLibrary::hashOf(const std::string& fullPath) {
    return QCryptographicHash::hash(QByteArray::fromStdString(fullPath), QCryptographicHash::Md5).toHex().toStdString();
}

std::string MusicCompatLibrary::mimeOf(const CompatTrack& t) {
    if (t.clip.empty()) return "audio/wav";
    if (t.clip.ends_with(".flac")) return "audio/flac";
    if (t.clip.ends_with(".m4a")) return "audio/mp4";
    return "audio/mpeg";
}

const std::string& MusicCompatLibrary::audioOf(const CompatTrack& t) {
    const std::string key = t.clip.empty() ? "wav:" + std::to_string(t.durationSec) : t.clip;
    auto it = _audio.find(key);
    if (it != _audio.end()) return it->second;
    std::string bytes;
    if (const std::string* clip = t.clip.empty() ? nullptr : mediaClip(t.clip)) bytes = *clip;
    else bytes = makeWav(double(std::max<std::int64_t>(t.durationSec, 1)), 330.0, 8000);
    return _audio.emplace(key, std::move(bytes)).first->second;
}

const std::string& MusicCompatLibrary::bigFile() {
    if (_big.size() != std::size_t(bigFileBytes)) {
        _big.assign(std::size_t(bigFileBytes), '\0');
        for (std::size_t i = 0; i < _big.size(); i += 4096) _big[i] = char(i / 4096);
    }
    return _big;
}

nlohmann::ordered_json MusicCompatLibrary::itemJson(const CompatTrack& t) {
    const bool series = t.showType == "series";
    const std::int64_t size = series ? 0 : std::int64_t(audioOf(t).size());
    nlohmann::ordered_json j = {{"id", t.id},
                                {"path", t.folder},
                                {"filename", t.filename},
                                {"file_hash", series ? "" : hashOf(t.fullPath())},
                                {"title", t.title},
                                {"artist", t.artist},
                                {"album", t.album},
                                {"year", t.year},
                                {"genre", t.genre},
                                {"duration", t.durationSec},
                                {"size", size},
                                {"ext", t.ext},
                                {"has_inner_cover", t.hasCover ? 1 : 0},
                                {"show_type", t.showType},
                                {"music_count", t.musicCount},
                                {"is_favorite", favorites.count(t.id) ? 1 : 0},
                                {"is_from_file", t.id == 0},
                                {"mtime", t.mtime},
                                {"first_file_path", t.firstFilePath},
                                {"full_path", series ? "" : t.fullPath()},
                                {"bitrate", t.bitrate},
                                {"sample_rate", t.sampleRate}};
    if (t.bitDepth > 0) j["bit_depth"] = t.bitDepth;
    return j;
}

}  // namespace testserver
