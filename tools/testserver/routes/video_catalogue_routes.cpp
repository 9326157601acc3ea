// The performer catalogue of "jp_movie" libraries with its rankings.
#include "testserver/data/video_performer_facts.h"
#include "testserver/routes/video_route_helpers.h"

#include <map>

namespace testserver {
namespace {

using namespace video;

// A filter applies only when the query carries it, except libraryId, which falls back to "lib-jp".
// Two filters are two-way choices: a resolution other than "4k" keeps the items that are not 4K,
// and a jpTag other than "uncensored" selects on chineseSub.
bool passesFilter(RouteContext& c, const Json& item) {
    if (item["libraryId"] != c.query("libraryId", "lib-jp")) return false;
    if (c.hasQuery("resolution") && !(c.query("resolution") == "4k" ? item["is4k"].get<bool>() : !item["is4k"].get<bool>())) return false;
    if (c.hasQuery("jpTag") && !(c.query("jpTag") == "uncensored" ? item["uncensored"].get<bool>() : item["chineseSub"].get<bool>())) return false;
    if (c.hasQuery("genre") && !contains(item["genres"], c.query("genre"))) return false;
    // The item is not consulted here: one source id is accepted, and any other value empties the
    // result.
    if (c.hasQuery("sourceId") && c.query("sourceId") != "src-jp") return false;
    return true;
}

std::string requiredName(RouteContext& c, const Json& body) { return requiredText(c, body, "name"); }

// Call this before rankKey, which has no error case and maps every period it does not know to the
// monthly key.
std::string periodOf(RouteContext& c, const Json& body) {
    const std::string period = requiredText(c, body, "period");
    if (period != "daily" && period != "weekly" && period != "monthly") c.fail(400, "BAD_REQUEST", "period must be daily, weekly or monthly");
    return period;
}

std::string originOf(const RouteContext& c) { return "http://" + c.request.get_header_value("Host"); }

// The position in performers() is what selects a performer's facts. An unknown name yields the
// size of the list instead of an error, so a caller that needs a 404 must check first.
size_t performerIndex(RouteContext& c, const std::string& name) {
    const auto all = library(c).performers();
    return size_t(std::find(all.begin(), all.end(), name) - all.begin());
}

const char* rankKey(const std::string& period) { return period == "daily" ? "rankDaily" : period == "weekly" ? "rankWeekly" : "rankMonthly"; }

}  // namespace

TESTSERVER_ROUTES(video_catalogue) {
    router.get("/api/v1/video/jp_actor/list", [](RouteContext& c) {
        std::map<std::string, std::pair<std::int64_t, Json>> performers;
        for (const auto& item : library(c).items)
            if (passesFilter(c, item))
                for (const auto& a : item["actors"]) {
                    // A new map entry starts with a count of 0, so the first matching item becomes
                    // the cover and later ones only raise the count.
                    auto& p = performers[a];
                    if (p.first++ == 0) p.second = item;
                }
        Json items = Json::array();
        // The map yields the names in sorted order. The limit cuts the list but not the total:
        // with 600 performers and the default of 500, total still says 600.
        for (const auto& [name, p] : performers)
            if (std::int64_t(items.size()) < c.queryInt("limit", 500)) {
                Json entry = {{"name", name}, {"key", "jp:" + name}, {"count", p.first}, {"favorite", library(c).performerFavorites.count(name) > 0},
                              {"coverItem", p.second}};
                // Keys present in the facts replace equal ones set above.
                entry.update(videoPerformerFacts(performerIndex(c, name), originOf(c)));
                items.push_back(std::move(entry));
            }
        c.json({{"items", items}, {"total", performers.size()}});
    });

    router.get("/api/v1/video/jp_actor/works", [](RouteContext& c) {
        const std::string name = c.query("name");
        if (name.empty()) c.fail(400, "BAD_QUERY", "name is required");
        // The key is optional but must agree with the name: "A" goes with "jp:A".
        if (c.hasQuery("key") && c.query("key") != "jp:" + name) c.fail(404, "NOT_FOUND", "no such performer");
        Json items = Json::array();
        for (const Json* item : library(c).worksOf(name))
            if (passesFilter(c, *item) && std::int64_t(items.size()) < c.queryInt("limit", 2000)) items.push_back(*item);
        // The size has to be read before items is moved into the answer.
        const auto total = items.size();
        c.json({{"name", name}, {"items", std::move(items)}, {"total", total}});
    });

    router.post("/api/v1/video/jp_actor/favorite", [](RouteContext& c) {
        const Json body = c.body();
        const std::string name = requiredName(c, body);
        if (!body.contains("favorite") || !body["favorite"].is_boolean()) c.fail(400, "BAD_REQUEST", "favorite must be a boolean");
        // Setting or clearing the same mark twice leaves the same state. The name is not looked
        // up, so one without works is accepted too.
        auto& favourites = library(c).performerFavorites;
        if (body["favorite"].get<bool>()) favourites.insert(name);
        else favourites.erase(name);
        c.json({{"ok", true}, {"name", name}, {"favorite", body["favorite"]}});
    });

    router.post("/api/v1/video/jp_actor/profile", [](RouteContext& c) {
        const std::string name = requiredName(c, c.body());
        const auto works = library(c).worksOf(name);
        // Checked before performerIndex, which would not report an unknown name itself.
        if (works.empty()) c.fail(404, "NOT_FOUND", "no such performer");
        Json answer = videoPerformerFacts(performerIndex(c, name), originOf(c));
        answer["name"] = name;
        answer["count"] = 0;  // the client fills it from the works
        answer["profile"] = {{"birthday", "1990-01-01"}, {"height", 160}, {"works", works.size()}};
        c.json(answer);
    });

    router.post("/api/v1/video/jp_actor/rebuild", [](RouteContext& c) {
        if (!c.body().empty()) c.fail(400, "BAD_REQUEST", "an empty object is expected");
        c.json({{"ok", true}, {"performers", library(c).performers().size()}});
    }, Access::Admin);

    router.post("/api/v1/video/jp_rank/movie", [](RouteContext& c) {
        const char* key = rankKey(periodOf(c, c.body()));
        // These point into the library's own items, so the item list must not change before the
        // answer is built. Items without a rank for this period are left out.
        std::vector<const Json*> ranked;
        for (const auto& item : library(c).items)
            if (item.contains(key)) ranked.push_back(&item);
        std::sort(ranked.begin(), ranked.end(), [&](const Json* a, const Json* b) { return (*a)[key] < (*b)[key]; });
        Json items = Json::array();
        // Both extras derive from the rank: rank 3 gives inLibrary false and avatar number 13,
        // rank 4 gives true and 14.
        for (const Json* item : ranked)
            items.push_back({{"rank", (*item)[key]}, {"title", (*item)["title"]}, {"code", (*item)["code"]}, {"inLibrary", (*item)[key].get<int>() % 3 != 0},
                             {"coverUrl", originOf(c) + videoAvatarPath(10 + (*item)[key].get<size_t>())}, {"item", *item}});
        c.json({{"items", items}});
    });

    router.post("/api/v1/video/jp_rank/actor", [](RouteContext& c) {
        // Called only for its check; the ranking is the same for all three periods.
        periodOf(c, c.body());
        Json items = Json::array();
        // Braced initialisers are evaluated left to right, so rank is already raised when coverUrl
        // uses it. The first performer gets rank 1 and facts index 0, the same index
        // performerIndex finds for that name.
        int rank = 0;
        for (const auto& name : library(c).performers())
            items.push_back({{"rank", ++rank}, {"name", name}, {"count", library(c).worksOf(name).size()}, {"inLibrary", true},
                             {"coverUrl", videoPerformerFacts(size_t(rank - 1), originOf(c))["avatarUrl"]}});
        c.json({{"items", items}});
    });
}

}  // namespace testserver
