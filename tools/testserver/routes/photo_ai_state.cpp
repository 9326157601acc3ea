/*
 * Builds the face data that the photo intelligence routes share and derives days, places, people
 * and activities from library entries. The state sits in a slot of the server state and is filled
 * from the library on the first photoAi call, so routes have to reach it through that function.
 * People are then read from the faces and clusters built there, while scenes, places and times are
 * read from the entries each time. Days are cut by UTC date in photosByDay, whose groups feed
 * summarizeDay and point into the library's items, so they must not outlive a change to that list.
 */
#include "photo_ai_state.h"
#include "testserver/tokens.h"

#include <QDateTime>

#include <algorithm>

namespace testserver::photo_ai {
namespace {

// Clusters have to exist before the items are walked, since each face looks up its cluster for the
// cover. The people and personNames lists are read in step by index, so they must match in length
// and order.
void buildFaces(PhotoAiState& ai, const PhotoLibrary& lib) {
    for (std::size_t i = 0; i < lib.people.size(); ++i) ai.clusters.push_back({lib.people[i], lib.personNames[i], "", ""});
    for (const auto& e : lib.items) {
        if (e.trashed) continue;
        int slot = 0;
        for (const auto& person : e.faceIds) {
            // Boxes are placed side by side by slot: left edges 400, 1300 and 2200 with width 500
            // leave a gap of 400, so faces in one photo do not overlap.
            StandInFace f{"f-" + e.id + "-" + person, e.id, person, 400 + 900 * slot, 600, 500, 500};
            ai.faces.push_back(f);
            auto* cluster = findCluster(ai, person);
            // An empty coverFaceId marks a cluster without a cover, so the first untrashed item in
            // library order showing the person supplies it and later ones leave it alone.
            if (cluster && cluster->coverFaceId.empty()) cluster->coverPhotoId = e.id, cluster->coverFaceId = f.id;
            ++slot;
        }
    }
}

}  // namespace

PhotoLibrary& library(ServerState& state) { return state.slot<PhotoLibrary>(); }

PhotoAiState& photoAi(ServerState& state) {
    auto& ai = state.slot<PhotoAiState>();
    // The flag makes the build run once. buildFaces only appends, so a second run would double
    // every cluster and face and undo the routes' view of the state.
    if (!ai.ready) {
        ai.ready = true;
        buildFaces(ai, library(state));
    }
    return ai;
}

// The pointer leads into the vector, so it must not be kept across adding or removing clusters.
// Callers have to handle null for an unknown id.
StandInCluster* findCluster(PhotoAiState& ai, const std::string& id) {
    for (auto& c : ai.clusters)
        if (c.id == id) return &c;
    return nullptr;
}

StandInFace* findFace(PhotoAiState& ai, const std::string& id) {
    for (auto& f : ai.faces)
        if (f.id == id) return &f;
    return nullptr;
}

// This counts faces, not photos. An empty id counts the faces that are not assigned to a person.
std::int64_t clusterSize(const PhotoAiState& ai, const std::string& clusterId) {
    return std::count_if(ai.faces.begin(), ai.faces.end(), [&](const StandInFace& f) { return f.clusterId == clusterId; });
}

// Goes from the photo's faces to their clusters and on to the names. Unassigned faces and unnamed
// clusters add nothing, and two clusters with the same name give it once.
std::vector<std::string> peopleOf(const PhotoAiState& ai, const PhotoEntry& e) {
    std::vector<std::string> names;
    for (const auto& f : ai.faces) {
        if (f.photoId != e.id || f.clusterId.empty()) continue;
        for (const auto& c : ai.clusters)
            if (c.id == f.clusterId && !c.name.empty()) appendUnique(names, {c.name});
    }
    return names;
}

// All date helpers go through here so that grouping does not depend on the machine's time zone.
// Second 1704067199 falls on 2023-12-31 and the next one on 2024-01-01.
static QDateTime utc(std::int64_t seconds) { return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC); }

std::string dayOf(std::int64_t seconds) { return utc(seconds).toString(QStringLiteral("yyyy-MM-dd")).toStdString(); }
int yearOf(std::int64_t seconds) { return utc(seconds).date().year(); }
int monthOf(std::int64_t seconds) { return utc(seconds).date().month(); }
int dayOfMonth(std::int64_t seconds) { return utc(seconds).date().day(); }

QDate photoToday(const PhotoAiState& ai) {
    if (ai.today.empty()) return utc(nowSeconds()).date();
    return QDate::fromString(QString::fromStdString(ai.today), Qt::ISODate);
}

// A scene outside the table yields no activity, and the result follows the order of the entry's
// scenes.
std::vector<std::string> activitiesOf(const PhotoEntry& e) {
    static const std::map<std::string, std::string> kActivity = {
        {"beach", "swimming"}, {"mountain", "hiking"}, {"snow", "skiing"}, {"food", "dining"}, {"city", "sightseeing"}};
    std::vector<std::string> out;
    for (const auto& s : e.scenes)
        if (const auto it = kActivity.find(s); it != kActivity.end()) appendUnique(out, {it->second});
    return out;
}

// Halves the longitude and latitude ranges in turn, longitude first, and writes one bit for each
// half chosen. Latitude 57.6 and longitude 10.4 start with the bits 11010, which is 26, the letter
// "u". A precision of 0 or less gives an empty text.
std::string geohash(double latitude, double longitude, int precision) {
    static const char kBase32[] = "0123456789bcdefghjkmnpqrstuvwxyz";
    double lat[2] = {-90, 90}, lon[2] = {-180, 180};
    std::string out;
    bool even = true;
    int bit = 0, value = 0;
    while (int(out.size()) < precision) {
        double* range = even ? lon : lat;
        const double v = even ? longitude : latitude;
        const double mid = (range[0] + range[1]) / 2;
        value <<= 1;
        // A value exactly on the middle goes to the upper half, so 0 starts with a 1 bit on both
        // axes.
        if (v >= mid) value |= 1, range[0] = mid;
        else range[1] = mid;
        even = !even;
        // Five bits give an index from 0 to 31, which fits the alphabet exactly; both counters
        // must restart for the next character.
        if (++bit == 5) out += kBase32[value], bit = 0, value = 0;
    }
    return out;
}

void appendUnique(std::vector<std::string>& out, const std::vector<std::string>& values) {
    for (const auto& v : values)
        if (std::find(out.begin(), out.end(), v) == out.end()) out.push_back(v);
}

// Starting from an array makes an empty list come out as [] and not as null.
Json stringList(const std::vector<std::string>& values) {
    Json out = Json::array();
    for (const auto& v : values) out.push_back(v);
    return out;
}

std::string requiredQuery(const RouteContext& c, const char* key) {
    if (!c.hasQuery(key)) c.fail(400, "BAD_QUERY", std::string(key) + " is required");
    return c.query(key);
}

// A value of another type is refused like a missing one, but an empty string passes.
std::string requiredText(const RouteContext& c, const Json& body, const char* key) {
    const auto it = body.find(key);
    if (it == body.end() || !it->is_string()) c.fail(400, "BAD_REQUEST", std::string(key) + " must be a string");
    return it->get<std::string>();
}

// Only the last group is compared, so the items must be ordered by time; otherwise one day could
// appear as several groups. A group is opened only for an untrashed item, so callers may use
// front() on each.
std::vector<DayPhotos> photosByDay(const PhotoLibrary& lib) {
    std::vector<DayPhotos> days;
    for (const auto& e : lib.items) {  // newest first
        if (e.trashed) continue;
        const std::string day = dayOf(e.takenAt);
        if (days.empty() || days.back().first != day) days.push_back({day, {}});
        days.back().second.push_back(&e);
    }
    return days;
}

DaySummary summarizeDay(const PhotoAiState& ai, const std::vector<const PhotoEntry*>& photos) {
    DaySummary d;
    for (const auto* e : photos) {
        // The first photo with a place decides for the whole day. Without a city name, a
        // five-character geohash stands for it.
        if (d.place.empty() && e->hasPlace) d.place = e->city.empty() ? geohash(e->latitude, e->longitude, 5) : e->city;
        appendUnique(d.scenes, e->scenes);
        appendUnique(d.activities, activitiesOf(*e));
        appendUnique(d.people, peopleOf(ai, *e));
    }
    return d;
}

// A video with two faces, one scene and a place scores 6 + 2 + 1 - 1 = 8.
std::int64_t pickScore(const PhotoEntry& e) {
    return std::int64_t(e.faceIds.size()) * 3 + std::int64_t(e.scenes.size()) * 2 + (e.hasPlace ? 1 : 0) - (e.mediaKind == "video" ? 1 : 0);
}

Json memoryPickJson(const PhotoEntry& e) {
    Json j = {{"id", e.id}, {"path", e.path}, {"takenAt", e.takenAt}, {"mediaKind", e.mediaKind}};
    // The duration and live keys are left out when they do not apply, so a client has to test for
    // their presence.
    if (e.mediaKind == "video") j["durationMs"] = e.durationMs;
    if (!e.liveKind.empty()) j["liveKind"] = e.liveKind;
    return j;
}

}  // namespace testserver::photo_ai
