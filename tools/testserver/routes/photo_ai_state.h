#pragma once

// State and derived data shared by the photo intelligence routes: AI settings, faces and clusters over the photo
// library, memory decisions, geotagging proposals, and helpers for days, places and activities.

#include "testserver/data/photo_library.h"
#include "testserver/router.h"

#include <QDate>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace testserver::photo_ai {

struct StandInFace {
    std::string id;  // "f-<photo>-<person>"
    std::string photoId;
    std::string clusterId;  // empty: not assigned to a person
    int boxLeft = 0, boxTop = 0, boxWidth = 0, boxHeight = 0;
};

struct StandInCluster {
    std::string id;
    std::string name;  // empty: unnamed
    std::string coverPhotoId;
    std::string coverFaceId;
};

struct StandInMerge {
    std::string fromId;
    StandInCluster from;
    std::vector<std::string> faceIds;
};

struct StandInVisionCandidate {
    std::string id;
    std::string photoId;
    std::string anchorId;
    double similarity = 0;
    std::string status = "pending";
};

struct StandInMemory {
    std::string status = "candidate";  // "saved", "ignored"
    std::string note;
    std::int64_t updatedAt = 0;
};

struct PhotoAiState {
    bool ready = false;
    Json config = {{"faceEnabled", true}, {"placeEnabled", true}, {"activityEnabled", true}, {"ocrEnabled", false},
                   {"similarEnabled", true}, {"petEnabled", false}, {"faceMinShowCount", 3}, {"gpuPrefer", false}};
    double matchSim = 0.62;
    std::int64_t minVotes = 2;
    std::int64_t threads = 4;
    bool paused = false;
    std::string scanTaskId;
    // Model endpoint of the assistant; the key is kept here and never sent back.
    bool modelEnabled = false;
    std::string modelBaseUrl;
    std::string model;
    std::string modelKey;
    // MCP access.
    bool mcpEnabled = false;
    std::string mcpToken;
    std::string mcpUid;
    std::int64_t tokenCounter = 0;

    std::vector<StandInCluster> clusters;  // in listing order
    std::vector<StandInFace> faces;
    std::vector<StandInMerge> merges;  // newest last

    std::map<std::string, StandInMemory> memories;  // by day
    std::string today;  // "YYYY-MM-DD": the day on-this-day answers for when asked for none; empty: the real date

    std::int64_t visionStartMs = -1;
    std::int64_t visionScanMs = 1200;  // how long a visual place scan runs
    std::vector<StandInVisionCandidate> vision;
};

// The intelligence state over the library, built on first use.
PhotoAiState& photoAi(ServerState& state);
PhotoLibrary& library(ServerState& state);

StandInCluster* findCluster(PhotoAiState& ai, const std::string& id);
StandInFace* findFace(PhotoAiState& ai, const std::string& id);
std::int64_t clusterSize(const PhotoAiState& ai, const std::string& clusterId);
// Names of the named people seen in a photo.
std::vector<std::string> peopleOf(const PhotoAiState& ai, const PhotoEntry& e);

// "yyyy-MM-dd" (UTC) of a time in seconds; its year, month and day.
std::string dayOf(std::int64_t seconds);
int yearOf(std::int64_t seconds);
int monthOf(std::int64_t seconds);
int dayOfMonth(std::int64_t seconds);
// The day on-this-day answers for: the fixed day of the state, else today's UTC date.
QDate photoToday(const PhotoAiState& ai);

std::vector<std::string> activitiesOf(const PhotoEntry& e);
std::string geohash(double latitude, double longitude, int precision);

// Keeps the first occurrence of each text.
void appendUnique(std::vector<std::string>& out, const std::vector<std::string>& values);
Json stringList(const std::vector<std::string>& values);

// Query helpers that answer 400 on a missing or bad value.
std::string requiredQuery(const RouteContext& c, const char* key);
std::string requiredText(const RouteContext& c, const Json& body, const char* key);

// Items of the library grouped by day, newest day first.
using DayPhotos = std::pair<std::string, std::vector<const PhotoEntry*>>;
std::vector<DayPhotos> photosByDay(const PhotoLibrary& lib);

// What one day of photos shows: its first place, scenes, activities and named people.
struct DaySummary {
    std::string place;
    std::vector<std::string> scenes;
    std::vector<std::string> activities;
    std::vector<std::string> people;
};
DaySummary summarizeDay(const PhotoAiState& ai, const std::vector<const PhotoEntry*>& photos);
// A photo's rank as a day's pick: people and scenes count, videos less.
std::int64_t pickScore(const PhotoEntry& e);
// The photo as a memory pick (id, path, takenAt and the media keys that apply).
Json memoryPickJson(const PhotoEntry& e);

}  // namespace testserver::photo_ai
