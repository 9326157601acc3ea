// Video items, lists, facets, home and totals; favourites, progress and the watched mark; posters and art.
#include "testserver/routes/video_route_helpers.h"
#include "testserver/data/media_files.h"
#include "testserver/data/video_large_library.h"
#include "testserver/data/video_home_sources.h"
#include "testserver/tokens.h"

#include <map>

namespace testserver {
namespace {

using namespace video;

// The cursor is a plain decimal offset into the filtered list: "48" continues after the first 48
// items, and an empty one starts at 0.
std::int64_t cursorOffset(const RouteContext& c) {
    const std::string cursor = c.query("cursor");
    if (cursor.empty()) return 0;
    // The digit test comes before stoll, which would otherwise accept a minus sign or ignore
    // trailing text such as "12abc".
    if (cursor.find_first_not_of("0123456789") != std::string::npos) c.fail(400, "BAD_QUERY", "unknown cursor");
    return std::stoll(cursor);
}

// The caller chooses the label key, as the facets differ in it: {drama: 3} with "name" becomes
// [{"name": "drama", "count": 3}]. Entries come out ordered by key, not by count.
Json facetCounts(const std::map<std::string, std::int64_t>& counts, const char* keyName) {
    Json out = Json::array();
    for (const auto& [k, n] : counts) out.push_back({{keyName, k}, {"count", n}});
    return out;
}

// The picture is generated from the item's title and a hash of its id, so no image file is looked
// up and two items with the same title still pass different seeds, barring a hash collision.
void serveArt(RouteContext& c, int width, int height) {
    const std::string id = c.query("id");
    const Json& item = itemOf(c, id);
    c.bytes(makeJpeg(width, height, QString::fromStdString(item["title"].get<std::string>()), unsigned(std::hash<std::string>{}(id))),
            "image/jpeg");
}

// Progress can outlive its item, because removing a library erases the items but not their
// progress. Such an entry is still answered, with an empty title and null for series, season and
// episode.
Json progressEntry(VideoLibrary& lib, const Json& p) {
    const Json* item = lib.find(p["itemId"]);
    return {{"itemId", p["itemId"]}, {"title", item ? (*item)["title"] : Json("")}, {"series", item ? (*item)["series"] : Json()},
            {"season", item ? (*item)["season"] : Json()}, {"episode", item ? (*item)["episode"] : Json()},
            {"position", p["position"]}, {"percent", p["percent"]}, {"updatedAt", p["updatedAt"]}};
}

}  // namespace

TESTSERVER_ROUTES(video_items) {
    router.get("/api/v1/video/list", [](RouteContext& c) {
        const auto limit = c.queryInt("limit", 24);
        if (limit < 1 || limit > 5000) c.fail(400, "BAD_QUERY", "limit must be 1..5000");
        // The large library is served by its own pager and bypasses filteredItems, so of the query
        // only cursor, limit and sortOrder matter here. It takes over only while its count is
        // above 0.
        if (c.query("libraryId") == kVideoLargeLibraryId && c.state.slot<VideoLargeLibrary>().count > 0)
            return c.json(videoLargePage(c.state, cursorOffset(c), limit, c.query("sortOrder") == "desc"));
        c.json(page(filteredItems(c), cursorOffset(c), limit));
    });

    router.get("/api/v1/video/list/count", [](RouteContext& c) {
        // This condition must stay the same as in the list route, or the total would describe
        // another set of items than the pages do.
        if (c.query("libraryId") == kVideoLargeLibraryId && c.state.slot<VideoLargeLibrary>().count > 0)
            return c.json({{"total", c.state.slot<VideoLargeLibrary>().count}, {"scraped", 0}});
        const auto items = filteredItems(c);
        const auto& lib = library(c);
        const auto scraped = std::count_if(items.begin(), items.end(), [&](const Json* i) { return lib.scraped.count((*i)["id"]) > 0; });
        c.json({{"total", items.size()}, {"scraped", scraped}});
    });

    router.get("/api/v1/video/facets", [](RouteContext& c) {
        std::map<std::string, std::int64_t> sources, genres, tags, resolutions;
        VideoLibrary& lib = library(c);
        // Counting runs on the filtered items, so the numbers describe the current selection and
        // not the whole library.
        for (const Json* item : filteredItems(c)) {
            const Json* l = lib.library((*item)["libraryId"]);
            // An item is counted under the first source of its library; a library that is unknown
            // or has no sources adds nothing.
            if (l && !(*l)["sources"].empty()) ++sources[(*l)["sources"][0]["id"]];
            for (const auto& g : (*item)["genres"]) ++genres[g];
            if ((*item)["uncensored"].get<bool>()) ++tags["uncensored"];
            // Items with chineseSub are counted under the key "ltx". The two tags are independent,
            // so one item can raise both.
            if ((*item)["chineseSub"].get<bool>()) ++tags["ltx"];
            // Each item lands in one resolution at most: a 4K item is not counted again under
            // "1080", height 1080 or more counts there, and 720 or an unknown height counts
            // nowhere.
            if ((*item)["is4k"].get<bool>()) ++resolutions["4k"];
            else if ((*item)["height"].is_number_integer() && (*item)["height"].get<int>() >= 1080) ++resolutions["1080"];
        }
        c.json({{"sources", facetCounts(sources, "id")}, {"genres", facetCounts(genres, "name")}, {"tags", facetCounts(tags, "key")},
                {"resolutions", facetCounts(resolutions, "key")}});
    });

    router.get("/api/v1/video/item", [](RouteContext& c) { c.json(itemOf(c, c.query("id"))); });

    router.get("/api/v1/video/home", [](RouteContext& c) {
        VideoLibrary& lib = library(c);
        // Created as arrays so that an empty section is answered as [] and not as null.
        Json sources = Json::array(), recommend = Json::array(), recentPlay = Json::array(), recentAdd = Json::array(), progress = Json::array();
        for (const auto& l : lib.libraries) {
            // coverId starts as null, which doubles as the sign that no item has been seen yet;
            // the first item of the library fills it, and an empty library keeps null.
            Json s = {{"id", l["id"]}, {"name", l["name"]}, {"libType", l["libType"]}, {"items", l["items"]},
                      {"onlineState", l.value("onlineState", 1)}, {"coverId", nullptr}};
            if (const std::string* cover = videoHomeCoverPath(c.state, l["id"])) s["coverPath"] = *cover;
            Json row = {{"libraryId", l["id"]}, {"libraryName", l["name"]}, {"libType", l["libType"]}, {"items", Json::array()}};
            for (const auto& item : lib.items) {
                if (item["libraryId"] != l["id"]) continue;
                if (s["coverId"].is_null()) s["coverId"] = item["id"];
                // The first 12 items in stored order are taken; no date is compared.
                if (row["items"].size() < 12) row["items"].push_back(item);
            }
            sources.push_back(s);
            recentAdd.push_back(row);
        }
        // Takes the first 12 items scored 9.0 or higher in stored order, not the 12 best. Items
        // without a numeric score are passed over.
        for (const auto& item : lib.items)
            if (item["score"].is_number() && item["score"].get<double>() >= 9.0 && recommend.size() < 12) recommend.push_back(item);
        for (const auto& [id, p] : lib.progress) {
            progress.push_back(p);
            // An entry whose item is gone stays in progress but has no counterpart in recentPlay,
            // so the two lists cannot be matched by position.
            if (const Json* item = lib.find(id)) recentPlay.push_back(*item);
        }
        c.json({{"sources", sources}, {"recommend", recommend}, {"recentPlay", recentPlay}, {"recentAdd", recentAdd}, {"progress", progress}});
    });

    router.get("/api/v1/video/stats", [](RouteContext& c) {
        const VideoLibrary& lib = library(c);
        std::int64_t duration = 0;
        // Items without an integer duration add nothing to the sum but still count in items.
        for (const auto& item : lib.items)
            if (item["durationMs"].is_number_integer()) duration += item["durationMs"].get<std::int64_t>();
        c.json({{"libraries", lib.libraries.size()}, {"items", lib.items.size()}, {"durationMs", duration}});
    });

    router.get("/api/v1/video/poster", [](RouteContext& c) { serveArt(c, 200, 300); });
    router.get("/api/v1/video/art", [](RouteContext& c) { serveArt(c, 480, 270); });

    router.post("/api/v1/video/favorites/set", [](RouteContext& c) {
        const Json body = c.body();
        const auto ids = textList(c, body, "ids");
        if (!body.contains("favorite") || !body["favorite"].is_boolean()) c.fail(400, "BAD_REQUEST", "favorite must be a boolean");
        std::int64_t updated = 0;
        // Unknown ids are skipped without an error, and only real changes are counted: two ids of
        // which one already has the wanted value give updated 1.
        for (const auto& id : ids)
            if (Json* item = library(c).find(id); item && (*item)["favorite"] != body["favorite"]) (*item)["favorite"] = body["favorite"], ++updated;
        c.json({{"updated", updated}});
    });

    router.get("/api/v1/video/favorites", [](RouteContext& c) {
        std::vector<Json*> favourites;
        for (auto& item : library(c).items)
            if (item["favorite"].get<bool>()) favourites.push_back(&item);
        c.json(page(favourites, 0, c.queryInt("limit", 200)));
    });

    router.get("/api/v1/video/progress", [](RouteContext& c) {
        const auto& progress = library(c).progress;
        const auto it = progress.find(c.query("id"));
        // The dereference below relies on fail not returning.
        if (it == progress.end()) c.fail(404, "NOT_FOUND", "no progress for this item");
        c.json(it->second);
    });

    router.post("/api/v1/video/progress/save", [](RouteContext& c) {
        const Json body = c.body();
        const std::string id = requiredText(c, body, "id");
        // Unknown items must be refused before the lookup in progress below, which creates an
        // entry when there is none. The same holds for the percent check.
        itemOf(c, id);
        if (!body.contains("percent") || !body["percent"].is_number_integer()) c.fail(400, "BAD_REQUEST", "percent must be an integer");
        Json& p = library(c).progress[id];
        // The position is text and optional: a string in the body wins, otherwise the saved one is
        // kept, and a new entry, still null here, starts at "0". It has to be read before p is
        // overwritten.
        const std::string position = body.contains("position") && body["position"].is_string() ? body["position"].get<std::string>()
                                     : p.is_object() ? p["position"].get<std::string>() : "0";
        p = {{"itemId", id}, {"position", position}, {"percent", body["percent"]}, {"updatedAt", nowSeconds()}};
        c.json(p);
    });

    router.get("/api/v1/video/progress/list", [](RouteContext& c) {
        VideoLibrary& lib = library(c);
        const std::string state = c.query("state", "all");
        Json items = Json::array();
        for (const auto& [id, p] : lib.progress) {
            const Json* item = lib.find(id);
            // An entry whose item is gone belongs to no library, so it drops out as soon as a
            // libraryId is given and is listed otherwise.
            if (c.hasQuery("libraryId") && (!item || (*item)["libraryId"] != c.query("libraryId"))) continue;
            // The same limit as in the clear route and the "continue" album: 95 is finished, 94 is
            // not. A state other than "finished" or "unfinished" lets both through.
            const bool finished = p["percent"].get<int>() >= 95;
            if ((state == "finished" && !finished) || (state == "unfinished" && finished)) continue;
            if (std::int64_t(items.size()) < c.queryInt("limit", 200)) items.push_back(progressEntry(lib, p));
        }
        c.json({{"items", items}});
    });

    router.post("/api/v1/video/progress/clear", [](RouteContext& c) {
        const Json body = c.body();
        if (!body.contains("onlyFinished") || !body["onlyFinished"].is_boolean()) c.fail(400, "BAD_REQUEST", "onlyFinished is required");
        auto& progress = library(c).progress;
        std::int64_t cleared = 0;
        // erase invalidates the iterator and returns the next one, so the loop advances by itself
        // only when an entry is kept.
        for (auto it = progress.begin(); it != progress.end();) {
            if (!body["onlyFinished"].get<bool>() || it->second["percent"].get<int>() >= 95) it = progress.erase(it), ++cleared;
            else ++it;
        }
        c.json({{"cleared", cleared}});
    });

    router.post("/api/v1/video/watch", [](RouteContext& c) {
        const Json body = c.body();
        const auto ids = textList(c, body, "ids");
        if (!body.contains("watched") || !body["watched"].is_boolean()) c.fail(400, "BAD_REQUEST", "watched is required");
        VideoLibrary& lib = library(c);
        // A set, so that an id given twice or also reached through its series is handled and
        // counted once.
        std::set<std::string> targets(ids.begin(), ids.end());
        // Each given item with a series name pulls in all items of the same series, whatever their
        // library. Items without one stand for themselves.
        if (body.value("expandSeries", false))
            for (const auto& id : ids)
                if (const Json* item = lib.find(id); item && (*item)["series"].is_string())
                    for (const auto& other : lib.items)
                        if (other["series"] == (*item)["series"]) targets.insert(other["id"]);
        // items counts the targets found and updated those whose mark changed: a series of three
        // with one episode already watched gives items 3 and updated 2.
        std::int64_t updated = 0, items = 0;
        for (const auto& id : targets)
            if (Json* item = lib.find(id)) {
                ++items;
                if ((*item)["watched"] != body["watched"]) (*item)["watched"] = body["watched"], ++updated;
            }
        c.json({{"updated", updated}, {"items", items}});
    });
}

}  // namespace testserver
