// Photo items: timeline, search, filter, hybrid search, suggestions, statistics, metadata and similar photos.
#include "testserver/data/media_clips.h"
#include "testserver/routes/photo_route_support.h"

#include <QDateTime>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>

namespace testserver {
namespace {

using namespace photo;

// Answers read-only questions about the photo library: lists, searches, suggestions, counts and
// details of single items. The list handlers start from visibleItems and keep what passes their
// conditions; timeline, search and filter then cut the result with cursorPage, while hybrid search
// pages by offset and the ranked lists stop at a limit. The default order of visibleItems is
// relied on to be newest first, above all by the statistics. orderOf refuses anything but asc or
// desc, so the order it returns can be passed on as it is.
std::string orderOf(const RouteContext& c, const std::string& fallback) {
    const std::string order = c.query("order", fallback);
    if (order != "asc" && order != "desc") c.fail(400, "BAD_QUERY", "order must be asc or desc");
    return order;
}

std::vector<std::string> words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// UTC keeps an item on the same day whatever the server's time zone; 0 gives 1970-01-01.
std::string dayOf(std::int64_t seconds) {
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC).toString(QStringLiteral("yyyy-MM-dd")).toStdString();
}

// Look-alike score: the share of scene keys two items have in common.
double sceneScore(const PhotoEntry& a, const PhotoEntry& b) {
    // Sets make a repeated scene count once. For beach and sunset against beach and dog, one of
    // three distinct keys is shared, so the score is 0.33; identical non-empty lists give 1.
    std::set<std::string> sa(a.scenes.begin(), a.scenes.end()), sb(b.scenes.begin(), b.scenes.end()), all = sa;
    all.insert(sb.begin(), sb.end());
    std::size_t common = 0;
    for (const auto& s : sa) common += sb.count(s);
    return all.empty() ? 0.0 : double(common) / double(all.size());
}

Json exifOf(const PhotoEntry& e) {
    Json j = {{"id", e.id}, {"path", e.path}, {"size", e.size}, {"width", e.width}, {"height", e.height},
              {"takenAt", e.takenAt}};
    // Only images get camera fields. These follow from the camera name and the size, so an item
    // reads the same each time: a size of 1000 leaves 6 when divided by 7 and gives ISO 700, the
    // highest possible.
    if (e.mediaKind == "image") {
        const bool phone = e.camera.rfind("Phone", 0) == 0;
        j.update({{"make", phone ? "Fruit" : "Optica"}, {"camera", e.camera}, {"lens", phone ? "back camera 4.2mm" : "24-70mm"},
                  {"iso", 100 + (e.size % 7) * 100}, {"fNumber", phone ? 1.8 : 4.0}, {"exposureTimeSec", 0.008},
                  {"focalLengthMm", phone ? 4.2 : 35.0}, {"software", "17.1"}, {"orientation", 1}});
    }
    if (e.hasPlace) j.update({{"latitude", e.latitude}, {"longitude", e.longitude}});
    return j;
}

}  // namespace

TESTSERVER_ROUTES(photo_items) {
    router.get("/api/v1/photo/timeline", [](RouteContext& c) {
        const bool favorites = c.query("favorite") == "true";
        std::vector<const PhotoEntry*> items;
        for (const PhotoEntry* e : visibleItems(libraryOf(c), orderOf(c, "desc")))
            if (!favorites || e->favorite) items.push_back(e);
        c.json(cursorPage(items, c.query("cursor"), pageLimit(c, 120)));
    });

    router.get("/api/v1/photo/search", [](RouteContext& c) {
        const std::string q = c.query("q");
        // Both ends are inclusive and in the same unit as takenAt; a missing bound falls back to
        // the widest value and excludes nothing.
        const std::int64_t from = c.queryInt("from", INT64_MIN), to = c.queryInt("to", INT64_MAX);
        std::vector<const PhotoEntry*> items;
        for (const PhotoEntry* e : visibleItems(libraryOf(c), orderOf(c, "desc")))
            if (e->takenAt >= from && e->takenAt <= to && matchesText(*e, q)) items.push_back(e);
        c.json(cursorPage(items, c.query("cursor"), pageLimit(c, 120)));
    });

    router.post("/api/v1/photo/filter", [](RouteContext& c) {
        const Json body = c.body();
        const auto it = body.find("conditions");
        if (it == body.end() || !it->is_object()) c.fail(400, "BAD_REQUEST", "conditions must be an object");
        const std::string q = optString(body, "q").value_or("");
        const std::int64_t limit = optInt(body, "limit").value_or(120);
        if (limit < 1 || limit > 1000) c.fail(400, "BAD_REQUEST", "limit must be between 1 and 1000");
        const std::string order = optString(body, "order").value_or("desc");
        std::vector<const PhotoEntry*> items;
        for (const PhotoEntry* e : visibleItems(libraryOf(c), order))
            if (matchesConditions(*e, *it) && matchesText(*e, q)) items.push_back(e);
        Json page = cursorPage(items, optString(body, "cursor").value_or(""), limit);
        // Counts all matches, not just the ones on this page.
        page["total"] = items.size();
        c.json(page);
    });

    router.get("/api/v1/photo/search/hybrid", [](RouteContext& c) {
        const std::int64_t offset = c.queryInt("offset", 0), limit = pageLimit(c, 60);
        // Has to come before the casts to size_t below, where a negative offset could turn into a
        // huge index.
        if (offset < 0) c.fail(400, "BAD_QUERY", "offset must not be negative");
        const auto visible = visibleItems(libraryOf(c));
        Json tags = Json::array(), unmatched = Json::array();
        std::vector<std::string> terms;
        for (const auto& w : words(c.query("q"))) {
            // A word that no visible item matches is dropped from the search instead of emptying
            // it, and is reported as unmatched. If only the first word of "beach qqq" matches
            // something, the search runs for beach and degraded is true.
            const bool any = std::any_of(visible.begin(), visible.end(), [&w](const PhotoEntry* e) { return matchesText(*e, w); });
            (any ? tags : unmatched).push_back(w);
            if (any) terms.push_back(w);
        }
        std::vector<const PhotoEntry*> matches;
        // An item must match every kept word. The test for no terms is needed because all_of is
        // true for an empty list and would return the whole library.
        for (const PhotoEntry* e : visible)
            if (!terms.empty() && std::all_of(terms.begin(), terms.end(), [e](const std::string& t) { return matchesText(*e, t); }))
                matches.push_back(e);
        Json items = Json::array();
        // With 130 matches, offset 60 and limit 60 end at 120, which becomes the nextOffset; from
        // there the page ends at 130 and nextOffset is null. An offset past the last match gives
        // an empty page.
        const std::size_t end = std::min(matches.size(), std::size_t(offset + limit));
        for (std::size_t i = std::size_t(offset); i < end; ++i) items.push_back(PhotoLibrary::itemJson(*matches[i]));
        // Without a semantic index the stand-in searches by keyword and says so when words were dropped.
        const bool degraded = !unmatched.empty();
        c.json({{"items", items},
                {"nextOffset", end < matches.size() ? Json(end) : Json(nullptr)},
                {"total", matches.size()},
                {"tags", tags},
                {"unmatched", unmatched},
                {"degraded", degraded},
                {"reason", degraded ? "keyword search only: some words matched nothing" : ""}});
    });

    router.post("/api/v1/photo/search/suggest", [](RouteContext& c) {
        const Json body = c.body();
        const std::string q = lower(optString(body, "q").value_or(""));
        const std::int64_t limit = optInt(body, "limit").value_or(6);
        // emplace keeps the first kind stored, so a text that is both a scene and a city stays
        // what it was first met as and is suggested once.
        std::map<std::string, std::string> values;  // value -> kind, sorted and distinct
        for (const PhotoEntry* e : visibleItems(libraryOf(c))) {
            for (const auto& s : e->scenes) values.emplace(s, "scene");
            if (!e->city.empty()) values.emplace(e->city, "place");
            values.emplace(e->camera, "camera");
        }
        Json items = Json::array();
        // The map runs in sorted order, so the limit keeps the first values by spelling, not the
        // most used. An empty q suggests nothing; without that test find would match it
        // everywhere.
        for (const auto& [value, kind] : values)
            if (std::int64_t(items.size()) < limit && !q.empty() && lower(value).find(q) != std::string::npos)
                items.push_back({{"value", value}, {"kind", kind}});
        c.json({{"items", items}});
    });

    router.post("/api/v1/photo/search/hot", [](RouteContext& c) {
        const std::int64_t limit = optInt(c.body(), "limit").value_or(6);
        std::map<std::string, std::int64_t> counts;
        for (const PhotoEntry* e : visibleItems(libraryOf(c)))
            for (const auto& s : e->scenes) ++counts[s];
        std::vector<std::pair<std::string, std::int64_t>> ranked(counts.begin(), counts.end());
        // A stable sort leaves scenes with equal counts in the map's sorted order, so the cut at
        // the limit does not vary between calls.
        std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
        Json items = Json::array();
        for (const auto& [value, count] : ranked)
            if (std::int64_t(items.size()) < limit) items.push_back({{"value", value}, {"count", count}});
        c.json({{"items", items}});
    });

    router.get("/api/v1/photo/stats", [](RouteContext& c) {
        const PhotoLibrary& library = libraryOf(c);
        // earliest and latest below are read from the back and front of this list, so it has to
        // stay newest first.
        const auto items = visibleItems(library);
        // Sorted downwards so that byYear starts with the latest year; days sort upwards, and the
        // text order of yyyy-MM-dd is also date order.
        std::map<int, std::int64_t, std::greater<>> years;
        std::map<std::string, std::int64_t> days;
        std::int64_t videos = 0, bytes = 0, todayNew = 0;
        // A sliding 24 hours back from now, not since midnight, and compared with takenAt rather
        // than with when an item was added.
        const std::int64_t dayAgo = QDateTime::currentSecsSinceEpoch() - 24 * 3600;
        for (const PhotoEntry* e : items) {
            ++years[QDateTime::fromSecsSinceEpoch(e->takenAt, Qt::UTC).date().year()];
            ++days[dayOf(e->takenAt)];
            videos += e->mediaKind == "video";
            bytes += e->size;
            todayNew += e->takenAt >= dayAgo;
        }
        Json byYear = Json::array(), byDay = Json::array();
        for (const auto& [year, count] : years) byYear.push_back({{"year", year}, {"count", count}});
        for (const auto& [day, count] : days) byDay.push_back({{"date", day}, {"count", count}});
        c.json({{"libraries", library.libraries.size()},
                {"items", items.size()},
                {"earliest", items.empty() ? Json(nullptr) : Json(items.back()->takenAt)},
                {"latest", items.empty() ? Json(nullptr) : Json(items.front()->takenAt)},
                {"byYear", byYear},
                {"videos", videos},
                {"bytes", bytes},
                {"todayNew", todayNew},
                {"activeDays", days.size()},
                {"byDay", byDay}});
    });

    router.get("/api/v1/photo/exif", [](RouteContext& c) {
        const PhotoEntry* e = libraryOf(c).find(c.query("id"));
        if (!e || e->trashed) c.fail(404, "NOT_FOUND", "no such item");
        c.json(exifOf(*e));
    });

    // The motion clip of a live photo: the made clip (a picture and sound), with ranges.
    router.get("/api/v1/photo/live", [](RouteContext& c) {
        const PhotoEntry* e = libraryOf(c).find(c.query("id"));
        if (!e || e->trashed || e->liveKind.empty()) c.fail(404, "NOT_FOUND", "no such live photo");
        // The same clip answers for every live photo; a null pointer here means there is none to
        // send.
        const std::string* clip = mediaClip("video.mp4");
        if (!clip) c.fail(404, "NOT_FOUND", "no motion clips on this server");
        c.bytes(*clip, "video/mp4");
    });

    router.get("/api/v1/photo/similar", [](RouteContext& c) {
        const PhotoLibrary& library = libraryOf(c);
        const PhotoEntry* target = library.find(c.query("id"));
        if (!target || target->trashed) c.fail(404, "NOT_FOUND", "no such item");
        const std::int64_t limit = pageLimit(c, 60);
        const double minScore = c.queryDouble("minScore", 0.0);
        std::vector<std::pair<double, const PhotoEntry*>> scored;
        for (const PhotoEntry* e : visibleItems(library)) {
            const double score = sceneScore(*target, *e);
            // Without the pointer test the target could be listed as similar to itself. A score of
            // 0 is left out even when minScore is 0, so items that share no scene never appear.
            if (e != target && score > 0 && score >= minScore) scored.emplace_back(score, e);
        }
        std::stable_sort(scored.begin(), scored.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        Json items = Json::array();
        for (const auto& [score, e] : scored)
            if (std::int64_t(items.size()) < limit)
                items.push_back({{"id", e->id}, {"path", e->path}, {"takenAt", e->takenAt}, {"score", score}});
        c.json({{"items", items}});
    });
}

}  // namespace testserver
