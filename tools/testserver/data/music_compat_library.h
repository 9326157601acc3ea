#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace testserver {

struct CompatTrack {
    std::int64_t id = 0;  // 0: a row of the file browser, reached by path
    std::string folder;   // e.g. "/music/Night Drive"
    std::string filename;
    std::string title;
    std::string artist;
    std::string album;
    std::string genre;
    std::string year;
    std::string ext;
    std::string showType;  // "", "series" or "file_browser"
    std::string firstFilePath;  // series rows
    std::int64_t musicCount = 0;
    std::int64_t durationSec = 0;
    std::string clip;  // the media clip served ("tone-3s.mp3"), or "" for a made-up WAV of the duration
    std::int64_t bitrate = 320;
    std::int64_t sampleRate = 22050;
    std::int64_t bitDepth = 0;  // 0: not told
    bool hasCover = false;      // an embedded cover
    std::string mtime = "2024-05-01 10:00:00";

    std::string fullPath() const { return folder + "/" + filename; }
};

// The music library as the older request vocabulary sees it (integer ids, snake_case keys), with the knobs that
// the client's failure tests turn. Routes keep it in ServerState::slot<MusicCompatLibrary>().
class MusicCompatLibrary {
public:
    MusicCompatLibrary();

    std::vector<CompatTrack> tracks;
    std::set<std::int64_t> favorites;
    std::map<std::string, std::string> lyrics;  // full path -> stored lyric
    std::vector<std::string> history;           // full paths, most recent last
    std::vector<nlohmann::ordered_json> scrobbles;
    std::vector<std::int64_t> favoriteCalls;
    std::vector<nlohmann::ordered_json> deleteCalls;  // the bodies of the delete requests

    // Knobs.
    std::int64_t bulkTracks = 0;        // above 0: the list holds this many made-up tracks instead
    std::int64_t bulkAlbums = 0;        // above 0: the made-up tracks spread over this many albums
    std::int64_t cutStreamAfter = -1;   // at or above 0: each stream body is cut after this many bytes
    int cutStreams = 0;                 // how many stream answers are cut (then the knob rests)
    bool ignoreRange = false;           // answer 200 with the whole file to a range request
    int refuseStreams = 0;              // the next N stream requests answer 401
    std::int64_t extraBytes = 0;        // bytes sent beyond the announced length (a lying server)
    std::int64_t bigFileBytes = 100LL * 1024 * 1024;
    // The source folders the song list answers with (texts are valid folders; objects carry "valid").
    nlohmann::ordered_json validPaths = nlohmann::ordered_json::array(
        {"/music", nlohmann::ordered_json{{"path", "/recordings"}, {"valid", true}}, nlohmann::ordered_json{{"path", "/gone"}}});

    const CompatTrack* byPath(const std::string& fullPath) const;
    const CompatTrack* byId(std::int64_t id) const;
    // The list's rows (the bulk knob's made-up rows when it is set: made once per setting of the knobs, so that
    // paging through a large list costs each page a pass over the rows, not a copy of them).
    const std::vector<CompatTrack>& rows() const;
    // The bytes served for a track's file; the same every time.
    const std::string& audioOf(const CompatTrack& track);
    static std::string mimeOf(const CompatTrack& track);
    static std::string hashOf(const std::string& fullPath);
    nlohmann::ordered_json itemJson(const CompatTrack& track);
    // The big file of the download benchmark: "/music/big/big.bin".
    const std::string& bigFile();

private:
    struct BulkRows {
        std::int64_t tracks = 0, albums = 0;
        std::size_t baseTracks = 0;
        std::vector<CompatTrack> rows;
    };
    mutable BulkRows _bulk;
    std::map<std::string, std::string> _audio;
    std::string _big;
};

}  // namespace testserver
