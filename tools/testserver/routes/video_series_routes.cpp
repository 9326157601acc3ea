// Video series, actors, duplicates and deletion.
#include "testserver/data/video_duplicate_groups.h"
#include "testserver/data/video_picture_library.h"
#include "testserver/routes/video_route_helpers.h"
#include "testserver/tokens.h"

#include <map>

namespace testserver {
namespace {

using namespace video;

// createdAt is scaled by 1000 for mtime. It is read with at() because lib is const, and an id
// without an entry throws. actorKeys holds the plain actor names, the same values the actors route
// returns as key.
Json duplicateItem(const VideoLibrary& lib, const Json& item, bool keep) {
    const std::string path = item["path"];
    return {{"id", item["id"]}, {"title", item["title"]}, {"path", path}, {"size", item["size"]}, {"mtime", lib.createdAt.at(item["id"]) * 1000},
            {"durationMs", item["durationMs"]}, {"width", item["width"]}, {"height", item["height"]}, {"videoCodec", item["videoCodec"]},
            {"code", item["code"]}, {"year", item["year"]}, {"score", item["score"]}, {"hasArt", item["hasArt"]}, {"imdbId", item["imdbId"]},
            {"doubanId", item["doubanId"]}, {"uncensored", item["uncensored"]}, {"chineseSub", item["chineseSub"]}, {"is4k", item["is4k"]},
            {"hdr", item["hdr10"]}, {"dolbyVision", item["dolbyVision"]}, {"dolbyAtmos", item["dolbyAtmos"]}, {"ltx", item["chineseSub"]},
            {"isJp", item["libraryId"] == "lib-jp"}, {"actorKeys", item["actors"]}, {"part", ""}, {"suggestedKeep", keep}};
}

// Removes items; the answer of the immediate delete.
Json deleteItems(RouteContext& c, const Json& body) {
    // A malformed list fails here, before anything has been removed.
    const auto ids = textList(c, body, "ids");
    VideoLibrary& lib = library(c);
    Json done = Json::array(), failed = Json::array();
    for (const auto& id : ids) {
        // Copies from the fixed duplicate groups are recognised by id and need not be among the
        // library's items, so their deletion is remembered in a set of its own. A copy already in
        // that set counts as not found.
        const bool fixedCopy = isFixedDuplicateCopy(id) && !lib.deletedDuplicateCopies.count(id);
        if (!lib.find(id) && !fixedCopy) {
            failed.push_back({{"id", id}, {"error", "not found"}});
            continue;
        }
        // Checked before any change, so a locked item keeps its progress and its collections. The
        // other ids of the request are still handled.
        if (c.state.slot<VideoDeleteRefusals>().ids.count(id)) {
            failed.push_back({{"id", id}, {"error", "the file is locked"}});
            continue;
        }
        if (fixedCopy) lib.deletedDuplicateCopies.insert(id);
        // This moves or destroys items, so references and pointers into lib.items must not be kept
        // across it. An id listed twice is done the first time and "not found" the second.
        std::erase_if(lib.items, [&](const Json& i) { return i["id"] == id; });
        lib.progress.erase(id);
        // Collections hold bare ids, so the id has to be taken out of each one or it would point
        // to nothing.
        for (auto& [col, members] : lib.collectionItems) std::erase(members, id);
        done.push_back(id);
    }
    // Changes only the reported trash folder; the items leave the library either way.
    const bool permanent = body.value("permanent", false);
    return {{"done", done}, {"failed", failed}, {"trashedTo", permanent ? "" : "/video/.trash"}};
}

}  // namespace

TESTSERVER_ROUTES(video_series) {
    router.get("/api/v1/video/series", [](RouteContext& c) {
        std::map<std::string, std::pair<std::set<std::int64_t>, Json>> series;  // name -> seasons, first episode
        std::map<std::string, std::int64_t> episodes;
        for (const auto& item : library(c).items) {
            if (!item["series"].is_string()) continue;
            auto& s = series[item["series"]];
            s.first.insert(item["season"].get<std::int64_t>());
            // The cover is the first episode met in library order, which need not be the lowest
            // episode number. A fresh map entry holds null, which marks it as not yet set.
            if (s.second.is_null()) s.second = item["id"];
            ++episodes[item["series"]];
        }
        // The maps are ordered by name, so the series come out sorted, and the limit cuts off the
        // last names.
        Json items = Json::array();
        for (const auto& [name, s] : series)
            if (std::int64_t(items.size()) < c.queryInt("limit", 200))
                items.push_back({{"name", name}, {"seasons", s.first.size()}, {"episodes", episodes[name]}, {"coverId", s.second}});
        c.json({{"items", items}, {"nextCursor", nullptr}});
    });

    router.get("/api/v1/video/series/items", [](RouteContext& c) {
        const std::string name = c.query("name");
        if (name.empty()) c.fail(400, "BAD_QUERY", "name is required");
        Json items = Json::array();
        std::map<std::int64_t, std::set<std::int64_t>> seen;
        for (const auto& item : library(c).items) {
            if (item["series"] != name || (c.hasQuery("libraryId") && item["libraryId"] != c.query("libraryId"))) continue;
            // Stopping here also ends the collection of episode numbers, so the gaps below are
            // worked out from the listed items alone.
            if (std::int64_t(items.size()) >= c.queryInt("limit", 1000)) break;
            items.push_back(item);
            seen[item["season"]].insert(item["episode"].get<std::int64_t>());
        }
        Json missing = Json::array();
        for (const auto& [season, eps] : seen) {
            Json gap = Json::array();
            // Gaps are counted from 1 up to the highest episode present: 1, 2 and 5 give 3 and 4.
            // Episodes after the highest can't be known as missing. A season is in the map only
            // with at least one episode, so rbegin is valid.
            for (std::int64_t e = 1; e < *eps.rbegin(); ++e)
                if (!eps.count(e)) gap.push_back(e);
            if (!gap.empty()) missing.push_back({{"season", season}, {"episodes", gap}});
        }
        c.json({{"name", name}, {"items", items}, {"missing", missing}});
    });

    router.get("/api/v1/video/series/favorites", [](RouteContext& c) { c.json({{"items", library(c).seriesFavorites}}); });

    router.get("/api/v1/video/actors", [](RouteContext& c) {
        std::map<std::string, std::int64_t> counts;
        for (const auto& item : library(c).items)
            for (const auto& a : item["actors"]) ++counts[a];
        // Matched case by case as written, unlike the item search, which lowers both sides first.
        const std::string q = c.query("q");
        Json items = Json::array();
        for (const auto& [name, n] : counts)
            if ((q.empty() || name.find(q) != std::string::npos) && std::int64_t(items.size()) < c.queryInt("limit", 200))
                items.push_back({{"name", name}, {"key", name}, {"count", n}});  // the key duplicates carry in actorKeys
        // total counts every actor in the library, regardless of the search text and the limit.
        c.json({{"items", items}, {"total", counts.size()}});
    });

    router.post("/api/v1/video/actor/avatars", [](RouteContext& c) {
        const auto names = textList(c, c.body(), "names");
        if (names.size() > 48) c.fail(400, "BAD_REQUEST", "at most 48 names");
        Json items = Json::array();
        // Every other performer has a picture (the stand-in's poster of m1), a height and a birthday; one has a
        // picture on a share, which the client must not open.
        const std::string host = c.request.get_header_value("Host");
        for (size_t i = 0; i < names.size(); ++i) {
            Json entry = {{"name", names[i]}, {"avatarUrl", nullptr}};
            if (i % 2 == 0) {
                entry["avatarUrl"] = "http://" + host + "/api/v1/video/poster?id=m1";
                // Derived from the name's length in bytes, so the same name keeps its height:
                // "Anna" gives 160 + 4 = 164.
                entry["heightCm"] = 160 + std::int64_t(names[i].size());
                // The month runs from 1 to 9, which the fixed leading zero depends on: position 10
                // gives 10 % 9 = 1 and so 1990-02-12.
                entry["birthday"] = "1990-0" + std::to_string(1 + i % 9) + "-12";
            } else if (i == 1) {
                entry["avatarUrl"] = "smb://share/people/" + names[i] + ".jpg";
            }
            items.push_back(entry);
        }
        c.json({{"items", items}});
    });

    router.get("/api/v1/video/duplicates", [](RouteContext& c) {
        const VideoLibrary& lib = library(c);
        // Split at '|' and not at the default comma, so a name may contain a comma.
        const auto excluded = splitList(c.query("excludeActors"), '|');
        std::map<std::string, std::vector<const Json*>> byTitle;
        for (const auto& item : lib.items) {
            if (c.hasQuery("libraryId") && item["libraryId"] != c.query("libraryId")) continue;
            // Episodes of a series are left out, as are items that aren't videos.
            if (item["mediaType"] != "video" || item["series"].is_string()) continue;
            bool skip = false;
            // One excluded actor is enough to drop an item, which can shrink its title below the
            // two copies a group needs.
            for (const auto& a : excluded) skip = skip || contains(item["actors"], a);
            if (!skip) byTitle[item["title"]].push_back(&item);
        }
        Json groups = Json::array();
        for (const auto& [title, items] : byTitle) {
            if (items.size() < 2) continue;
            Json group = {{"key", "title:" + title}, {"title", title}, {"count", items.size()}, {"keys", Json::array({"title"})}, {"items", Json::array()}};
            // The copy that comes first in library order is the one suggested to keep.
            for (std::size_t i = 0; i < items.size(); ++i) group["items"].push_back(duplicateItem(lib, *items[i], i == 0));
            if (std::int64_t(groups.size()) < c.queryInt("limit", 200)) groups.push_back(group);
        }
        // Passes "no library filter" on as nullopt, distinct from a libraryId that is present but
        // matches nothing.
        const std::optional<std::string> onlyLibrary = c.hasQuery("libraryId") ? std::optional<std::string>(c.query("libraryId")) : std::nullopt;
        // The fixed groups follow those found by title and share their limit, so they are the
        // first to be cut. Copies deleted earlier are passed along with the excluded actors.
        for (Json& group : videoDuplicateGroups(onlyLibrary, excluded, lib.deletedDuplicateCopies))
            if (std::int64_t(groups.size()) < c.queryInt("limit", 200)) groups.push_back(std::move(group));
        // totalGroups is the number of groups returned, after the limit, while scanned is the size
        // of the whole library.
        c.json({{"groups", groups}, {"totalGroups", groups.size()}, {"scanned", lib.items.size()}, {"tookMs", 3}});
    });

    router.post("/api/v1/video/items/delete", [](RouteContext& c) { c.json(deleteItems(c, c.body())); });

    router.post("/api/v1/video/items/delete-task", [](RouteContext& c) {
        const Json body = c.body();
        // The items are gone before the task exists; the task only carries the result. deleteItems
        // must also run first because it checks that "ids" is a list, which the reads of its size
        // below depend on.
        const Json result = deleteItems(c, body);
        const std::string taskId = c.state.createTask("video.delete", 600, std::int64_t(body["ids"].size()));
        c.state.tasks[taskId].result = result;
        c.json({{"taskId", taskId}, {"total", body["ids"].size()}});
    });
}

}  // namespace testserver
