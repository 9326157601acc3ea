// Semantic search over the scene labels of the library, scene-label pages and activities derived from scenes.
#include "photo_ai_state.h"

#include <QString>
#include <QStringList>

#include <algorithm>

namespace testserver::photo_ai {
namespace {

// The comparison is exact, including case, so callers must pass the label as it is stored.
bool hasScene(const PhotoEntry& e, const std::string& scene) { return std::find(e.scenes.begin(), e.scenes.end(), scene) != e.scenes.end(); }

// Activities are not stored on an entry but derived from its scenes on each call, so this follows
// any change to the scenes.
bool hasActivity(const PhotoEntry& e, const std::string& activity) {
    const auto all = activitiesOf(e);
    return std::find(all.begin(), all.end(), activity) != all.end();
}

// How many photos carry a label, and the newest of them as its cover.
struct LabelStats {
    std::int64_t count = 0;
    // Both cover fields stay null in the answer when no photo matches.
    Json coverId = nullptr;
    Json coverPath = nullptr;
};

// One pass over the library with the test supplied by the caller, so scenes and activities share
// the same counting and choice of cover.
template <class Predicate>
LabelStats statsOf(const PhotoLibrary& lib, Predicate matches) {
    LabelStats stats;
    for (const auto& e : lib.items) {
        if (!matches(e)) continue;
        // The count is still 0 only at the first match, so that item alone sets the cover; later
        // matches just raise the count.
        if (stats.count++ == 0) stats.coverId = e.id, stats.coverPath = e.path;
    }
    return stats;
}

std::int64_t sceneHits(const PhotoLibrary& lib, const std::string& scene) {
    return statsOf(lib, [&](const PhotoEntry& e) { return hasScene(e, scene); }).count;
}

// A repeated word gives one component each time, but scenes, unmatched and tags hold it once. If
// "beach" is a label and "foo" is not, "Beach  beach foo" gives the normalized text "beach beach
// foo", two components, one scene, one tag and "foo" as unmatched.
struct Parsed {
    std::string normalized;
    Json components = Json::array();
    std::vector<std::string> scenes;
    std::vector<std::string> unmatched;
    Json tags = Json::array();
};

// Words that name a scene of the library match it; the others stay unmatched.
Parsed parse(const PhotoLibrary& lib, const std::string& q) {
    Parsed p;
    // Lowering the case and skipping empty parts makes spelling and extra spaces irrelevant. Each
    // word is looked up on its own, so a label is found only if it is stored as a single
    // lower-case word.
    const QStringList words = QString::fromStdString(q).toLower().split(QChar(' '), Qt::SkipEmptyParts);
    p.normalized = words.join(QChar(' ')).toStdString();
    for (const auto& w : words) {
        const std::string word = w.toStdString();
        // The library itself is the dictionary: a word is known if at least one item carries it as
        // a scene, so the result changes with the library and not with a fixed list.
        const auto hits = sceneHits(lib, word);
        if (hits == 0) {
            appendUnique(p.unmatched, {word});
            continue;
        }
        p.components.push_back({{"key", word}, {"binding", "scene"}, {"tag", word}, {"via", "dictionary"}});
        appendUnique(p.scenes, {word});
    }
    for (const auto& s : p.scenes) p.tags.push_back({{"label", s}, {"score", 1.0}, {"hits", sceneHits(lib, s)}});
    return p;
}

}  // namespace

TESTSERVER_ROUTES(photo_ai_semantic) {
    router.get("/api/v1/photo/semantic/parse", [](RouteContext& c) {
        const Parsed p = parse(library(c.state), requiredQuery(c, "q"));
        // A query without a match is a normal answer with ok false and a reason, not an error. One
        // known word is enough for ok true, even if others are unmatched.
        Json j = {{"ok", !p.scenes.empty()}, {"normalized", p.normalized}, {"components", p.components}, {"unmatched", stringList(p.unmatched)},
                  {"tags", p.tags}};
        if (p.scenes.empty()) j["reason"] = "no_match";
        c.json(j);
    });

    router.get("/api/v1/photo/semantic/search", [](RouteContext& c) {
        const auto& lib = library(c.state);
        const Parsed p = parse(lib, requiredQuery(c, "q"));
        Json items = Json::array();
        // all_of is true for an empty list, so without this guard a query that matched no scene
        // would return the whole library.
        if (!p.scenes.empty())
            for (const auto& e : lib.items) {
                // An item must carry every matched scene. Unmatched words do not narrow the
                // result: "beach foo" returns the beach photos and reports "foo" as unmatched.
                if (!std::all_of(p.scenes.begin(), p.scenes.end(), [&](const std::string& s) { return hasScene(e, s); })) continue;
                // The score depends only on whether the main scene is the first matched word of
                // the query. Items stay in library order and are not sorted by score, so word
                // order changes scores but not the list.
                items.push_back({{"id", e.id}, {"path", e.path}, {"takenAt", e.takenAt}, {"score", e.mainScene() == p.scenes.front() ? 0.9 : 0.6},
                                 {"matched", stringList(p.scenes)}});
            }
        c.json({{"normalized", p.normalized}, {"tags", p.tags}, {"unmatched", stringList(p.unmatched)}, {"items", items},
                {"degraded", false}, {"reason", p.scenes.empty() ? "no_match" : ""}});
    });

    router.get("/api/v1/photo/scene-tags/summary", [](RouteContext& c) {
        const auto& lib = library(c.state);
        std::vector<std::string> scenes;
        for (const auto& e : lib.items) appendUnique(scenes, e.scenes);
        // Labels were gathered in order of first appearance; sorting keeps the answer's order
        // independent of which photos are newest.
        std::sort(scenes.begin(), scenes.end());
        Json items = Json::array();
        for (const auto& s : scenes) {
            const auto stats = statsOf(lib, [&](const PhotoEntry& e) { return hasScene(e, s); });
            // An item is confident when the label is its main scene, and the remaining carriers
            // are ambiguous: 5 items with the label, 3 of them with it as main scene, give 3 and
            // 2. The subtraction relies on a main scene also being in the item's scene list.
            const auto confident = std::count_if(lib.items.begin(), lib.items.end(), [&](const PhotoEntry& e) { return e.mainScene() == s; });
            items.push_back({{"label", s}, {"count", stats.count}, {"confident", confident}, {"ambiguous", stats.count - confident},
                             {"coverId", stats.coverId}, {"coverPath", stats.coverPath}});
        }
        c.json({{"items", items}});
    });

    router.get("/api/v1/photo/scene-tags", [](RouteContext& c) {
        const std::string label = requiredQuery(c, "label");
        const auto limit = c.queryInt("limit", 200);
        Json items = Json::array();
        for (const auto& e : library(c.state).items) {
            // Once the limit is reached the loop goes on without adding anything. An unknown
            // label, or a limit of 0 or less, gives an empty list and no error.
            if (!hasScene(e, label) || std::int64_t(items.size()) >= limit) continue;
            // This is the same split as in the summary, so the gates of an uncut list add up to
            // its confident and ambiguous counts.
            const bool confident = e.mainScene() == label;
            items.push_back({{"id", e.id}, {"path", e.path}, {"takenAt", e.takenAt}, {"score", confident ? 0.9 : 0.55},
                             {"gate", confident ? "confident" : "ambiguous"}});
        }
        c.json({{"label", label}, {"items", items}});
    });

    router.get("/api/v1/photo/activities/summary", [](RouteContext& c) {
        const auto& lib = library(c.state);
        std::vector<std::string> activities;
        // Only activities that some item yields are collected, so every count below is at least 1.
        for (const auto& e : lib.items) appendUnique(activities, activitiesOf(e));
        std::sort(activities.begin(), activities.end());
        Json items = Json::array();
        for (const auto& a : activities) {
            // An item counts under each of its activities: one with the scenes "beach" and "food"
            // adds to both "swimming" and "dining", so the counts can add up to more than the
            // number of items.
            const auto stats = statsOf(lib, [&](const PhotoEntry& e) { return hasActivity(e, a); });
            items.push_back({{"label", a}, {"count", stats.count}, {"coverId", stats.coverId}, {"coverPath", stats.coverPath}});
        }
        c.json({{"items", items}});
    });

    router.get("/api/v1/photo/activities", [](RouteContext& c) {
        const std::string label = requiredQuery(c, "label");
        const auto limit = c.queryInt("limit", 60);
        Json items = Json::array();
        // The label is the derived activity, so "hiking" finds mountain photos while "mountain"
        // finds nothing here.
        for (const auto& e : library(c.state).items)
            if (hasActivity(e, label) && std::int64_t(items.size()) < limit)
                items.push_back({{"id", e.id}, {"path", e.path}, {"takenAt", e.takenAt}, {"score", 0.8}});
        c.json({{"items", items}});
    });
}

}  // namespace testserver::photo_ai
