// Geotagging: photos without a place, reference photos, setting a place, and the visual matching that proposes
// places from look-alike photos (a scan that runs for a moment, then candidates to accept or reject).
#include "photo_ai_state.h"
#include "testserver/tokens.h"

#include <algorithm>

namespace testserver::photo_ai {
namespace {

// Lists photos with and without a place, sets places by hand and runs the matching that proposes
// them. No work happens in the background: a scan is just a start time and counts as running until
// visionScanMs have passed, and the next status, scan or candidates request can then act on that.
// Status and candidates create the proposals through finishScan. A proposal starts as pending and
// is settled once, by apply or reject. A negative visionStartMs means that no scan has been
// started.
bool visionRunning(const PhotoAiState& ai) { return ai.visionStartMs >= 0 && nowMillis() - ai.visionStartMs < ai.visionScanMs; }

std::int64_t missingCount(const PhotoLibrary& lib) {
    return std::count_if(lib.items.begin(), lib.items.end(), [](const PhotoEntry& e) { return !e.hasPlace && !e.trashed; });
}

// Once a scan has finished, every photo without a place that shares a scene with a placed photo gets a proposal.
void finishScan(PhotoAiState& ai, const PhotoLibrary& lib) {
    // Returns when no scan was started, when one is still running, or when proposals exist
    // already. The last test keeps repeated calls from adding duplicates beside the settled
    // candidates. A scan that found nothing leaves the list empty, so later calls search again.
    if (ai.visionStartMs < 0 || visionRunning(ai) || !ai.vision.empty()) return;
    for (const auto& e : lib.items) {
        if (e.hasPlace || e.trashed) continue;
        // The first match in library order becomes the anchor; matches are not ranked.
        const auto anchor = std::find_if(lib.items.begin(), lib.items.end(),
                                         [&](const PhotoEntry& a) { return a.hasPlace && a.sharesMainScene(e); });
        if (anchor == lib.items.end()) continue;
        // One proposal for each photo, with an id made from the photo's own. The similarity comes
        // from the id's hash, not from the pictures, and lies between 0.70 and 0.99: a remainder
        // of 12 gives 0.82.
        ai.vision.push_back({"v-" + e.id, e.id, anchor->id, 0.7 + double(std::hash<std::string>{}(e.id) % 30) / 100.0, "pending"});
    }
}

Json statusJson(PhotoAiState& ai, const PhotoLibrary& lib) {
    // Runs before the figures are read, so generated already includes the proposals of a scan that
    // has just ended.
    finishScan(ai, lib);
    const bool running = visionRunning(ai);
    const auto total = missingCount(lib);
    // Progress is estimated from the time passed: 40 photos after 500 of 2000 ms give 40 * 500 /
    // 2000 = 10. Multiplying first matters, as 500 / 2000 alone would round down to 0.
    const auto done = ai.visionStartMs < 0 ? 0 : running ? total * (nowMillis() - ai.visionStartMs) / std::max<std::int64_t>(1, ai.visionScanMs) : total;
    return {{"running", running}, {"done", done}, {"total", total}, {"generated", std::int64_t(ai.vision.size())}};
}

// Refuses a value that is missing, not a number or beyond the limit on either side of zero. The
// limit itself is allowed, so latitude 90 and -90 both pass.
double coordinate(const RouteContext& c, const Json& body, const char* key, double limit) {
    const auto it = body.find(key);
    if (it == body.end() || !it->is_number() || std::abs(it->get<double>()) > limit) c.fail(400, "BAD_REQUEST", std::string(key) + " out of range");
    return it->get<double>();
}

// City and country are emptied because they described the old position. The references route then
// shows a geohash in their place.
void place(PhotoEntry& e, double latitude, double longitude) {
    e.hasPlace = true, e.latitude = latitude, e.longitude = longitude, e.city = "", e.country = "";
}

// Returns a reference into ai.vision, so callers can settle the candidate by writing its status.
// An unknown id gives 404 and one already settled gives 409.
StandInVisionCandidate& pendingCandidate(RouteContext& c, PhotoAiState& ai, const std::string& id) {
    const auto it = std::find_if(ai.vision.begin(), ai.vision.end(), [&](const StandInVisionCandidate& v) { return v.id == id; });
    if (it == ai.vision.end()) c.fail(404, "NOT_FOUND", "no such candidate");
    if (it->status != "pending") c.fail(409, "CONFLICT", "candidate already " + it->status);
    return *it;
}

}  // namespace

TESTSERVER_ROUTES(photo_ai_geo) {
    router.get("/api/v1/photo/geo/missing", [](RouteContext& c) {
        const auto limit = c.queryInt("limit", 120);
        Json items = Json::array();
        for (const auto& e : library(c.state).items)
            if (!e.hasPlace && !e.trashed && std::int64_t(items.size()) < limit) items.push_back(PhotoLibrary::itemJson(e));
        // The list is a single page, cut at limit, so nextCursor is always null.
        c.json({{"items", items}, {"nextCursor", nullptr}});
    });

    router.get("/api/v1/photo/geo/references", [](RouteContext& c) {
        const auto limit = c.queryInt("limit", 20);
        Json items = Json::array();
        for (const auto& e : library(c.state).items)
            if (e.hasPlace && !e.trashed && std::int64_t(items.size()) < limit)
                items.push_back({{"id", e.id}, {"path", e.path}, {"takenAt", e.takenAt}, {"latitude", e.latitude}, {"longitude", e.longitude},
                                 {"place", e.city.empty() ? geohash(e.latitude, e.longitude, 5) : e.city + ", " + e.country}});
        c.json({{"items", items}});
    });

    router.post("/api/v1/photo/geo/set", [](RouteContext& c) {
        const Json body = c.body();
        // Both coordinates are checked before the first photo is changed.
        const double latitude = coordinate(c, body, "latitude", 90), longitude = coordinate(c, body, "longitude", 180);
        if (!body.value("ids", Json()).is_array()) c.fail(400, "BAD_REQUEST", "ids must be a list");
        std::int64_t updated = 0;
        // Entries that are not strings and ids the library does not know are skipped without an
        // error, and updated leaves them out.
        for (const auto& id : body["ids"])
            if (id.is_string())
                if (auto* e = library(c.state).find(id.get<std::string>())) place(*e, latitude, longitude), ++updated;
        c.json({{"updated", updated}});
    });

    router.get("/api/v1/photo/geo/vision/status", [](RouteContext& c) { c.json(statusJson(photoAi(c.state), library(c.state))); });

    router.post("/api/v1/photo/geo/vision/scan", [](RouteContext& c) {
        auto& ai = photoAi(c.state);
        // A request during a running scan changes nothing. Otherwise the old proposals are
        // dropped, settled ones included, because finishScan creates new ones only for an empty
        // list.
        if (!visionRunning(ai)) ai.visionStartMs = nowMillis(), ai.vision.clear();
        c.json(statusJson(ai, library(c.state)));
    });

    router.get("/api/v1/photo/geo/vision/candidates", [](RouteContext& c) {
        auto& ai = photoAi(c.state);
        const auto& lib = library(c.state);
        // Lets a client fetch the proposals without having asked for the status first.
        finishScan(ai, lib);
        const auto limit = c.queryInt("limit", 30);
        Json items = Json::array();
        std::int64_t total = 0;
        for (const auto& v : ai.vision) {
            if (v.status != "pending") continue;
            ++total;
            // Still counted in total, so the client sees how many are waiting beyond the limit.
            if (std::int64_t(items.size()) >= limit) continue;
            const auto* photo = lib.find(v.photoId);
            const auto* anchor = lib.find(v.anchorId);
            items.push_back({{"id", v.id}, {"photoId", v.photoId}, {"path", photo->path}, {"anchorId", v.anchorId}, {"anchorPath", anchor->path},
                             {"latitude", anchor->latitude}, {"longitude", anchor->longitude}, {"similarity", v.similarity}, {"status", v.status}});
        }
        c.json({{"items", items}, {"total", total}});
    });

    router.post("/api/v1/photo/geo/vision/apply", [](RouteContext& c) {
        auto& ai = photoAi(c.state);
        const Json body = c.body();
        auto& candidate = pendingCandidate(c, ai, requiredText(c, body, "id"));
        // The position comes from the request, not from the anchor, so the client may send a
        // corrected one. A bad value fails here, while the candidate is still pending.
        const double latitude = coordinate(c, body, "latitude", 90), longitude = coordinate(c, body, "longitude", 180);
        place(*library(c.state).find(candidate.photoId), latitude, longitude);
        candidate.status = "accepted";
        c.json({{"updated", 1}});
    });

    router.post("/api/v1/photo/geo/vision/reject", [](RouteContext& c) {
        auto& ai = photoAi(c.state);
        // The photo itself is not touched and remains without a place.
        pendingCandidate(c, ai, requiredText(c, c.body(), "id")).status = "rejected";
        c.json({{"updated", 1}});
    });
}

}  // namespace testserver::photo_ai
