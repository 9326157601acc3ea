#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace testserver {

// A transcode session of the stand-in player: its transcoded length follows the clock.
struct VideoSession {
    std::string id;
    std::string itemId;
    std::string preset;
    std::string codec;
    std::optional<std::string> subtitle;
    std::optional<std::int64_t> audioIndex;
    std::int64_t startedMs = 0;
    std::int64_t createdAt = 0;  // server clock, milliseconds
    std::int64_t lastPos = 0;
};

// The generated video library: movies, series with seasons and episodes (and gaps), a performer catalogue
// ("jp_movie", one performer with 2,000 works), an image library with folders, collections, progress, settings and
// transcode sessions. Items are kept as the client's item JSON; routes keep the library in
// ServerState::slot<VideoLibrary>().
class VideoLibrary {
public:
    using Json = nlohmann::ordered_json;

    VideoLibrary();

    std::vector<Json> libraries;  // the client's library item JSON, with sources
    std::vector<Json> items;      // the client's item JSON, newest first
    std::map<std::string, std::int64_t> createdAt;  // item id -> seconds
    std::set<std::string> scraped;                  // ids of items with scraped metadata
    std::set<std::string> excluded;                 // ids excluded from scraping
    std::vector<Json> collections;
    std::map<std::string, std::vector<std::string>> collectionItems;
    std::int64_t collectionCounter = 0;
    std::map<std::string, Json> progress;  // item id -> progress JSON
    std::set<std::string> deletedDuplicateCopies;  // copies of the fixed duplicate groups that were deleted
    std::vector<Json> seriesFavorites;
    std::set<std::string> performerFavorites;
    Json settings;
    Json tmdb;
    std::map<std::string, VideoSession> sessions;
    std::int64_t sessionCounter = 0;
    std::int64_t libraryCounter = 0;
    std::string streamKey;  // signs stream urls; random per run
    std::map<std::string, std::string> clips;  // item id -> the media clip its stream serves (video.mp4 otherwise)

    // Tests fix how far every session has been transcoded (none: it grows with the clock).
    std::optional<std::int64_t> frozenTranscodedMs;
    // How long a stream or session link stays valid (tests and `--video-link-seconds` shorten it to try renewals).
    std::int64_t linkSeconds = 3600;
    // How fast a direct stream is sent, in bytes a second (0: at once). A slow stream keeps the player's buffer short
    // of the film's end, so that a far seek reads the file again.
    std::int64_t streamBytesPerSecond = 0;

    static constexpr std::int64_t kFilmMs = 120000;     // length of the film clip
    static constexpr std::int64_t kFilmSegmentMs = 6000;  // its transcode segments
    static constexpr int kFilmSegments = 20;

    // The signature of a stream url for an item and expiry time.
    std::string streamSignature(const std::string& itemId, std::int64_t expires) const;

    Json* find(const std::string& id);
    const Json* library(const std::string& id) const;
    // Items of the "jp_movie" library with this performer among their actors.
    std::vector<const Json*> worksOf(const std::string& performer) const;
    std::vector<std::string> performers() const;

    static constexpr const char* kBigPerformer = "Akari Tsukimochi";
    static constexpr int kBigPerformerWorks = 2000;
};

// The small stand-in video file served for every stream (a few KB, not decodable).
const std::string& videoStreamBytes();

}  // namespace testserver
