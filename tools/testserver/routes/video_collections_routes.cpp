// Video collections and smart albums.
#include "testserver/routes/video_route_helpers.h"
#include "testserver/tokens.h"

#include <algorithm>
#include <limits>

namespace testserver {
namespace {

using namespace video;

// Returns the stored record itself, so edits through the reference persist. Adding or erasing
// collections can invalidate it, so do not hold it across such a change. It throws on an unknown
// id, which lets other handlers call it purely as an existence check.
Json& collectionOf(RouteContext& c, const std::string& id) {
    for (auto& col : library(c).collections)
        if (col["id"] == id) return col;
    throw HttpFailure(404, "NOT_FOUND", "no such collection");
}

Json collectionItemsJson(RouteContext& c, const Json& col) {
    Json items = Json::array();
    // Only ids are stored, so each item is read in its current state, and an id whose item is gone
    // from the library is skipped.
    for (const auto& id : library(c).collectionItems[col["id"]])
        if (const Json* item = library(c).find(id)) items.push_back(*item);
    return {{"id", col["id"]}, {"name", col["name"]}, {"items", items}};
}

// Call this after a change of members: the count in the record is a copy of the size of the id
// list and does not follow it by itself.
void touch(RouteContext& c, Json& col) {
    col["items"] = library(c).collectionItems[col["id"]].size();
    col["updatedAt"] = nowSeconds();
}

bool inSmartAlbum(const VideoLibrary& lib, const Json& item, const std::string& key) {
    const std::string id = item["id"];
    // The cutoff is counted back from a constant, not from the clock: 1765600000 - 2592000 =
    // 1763008000, and an item created exactly then is included. Each item needs a createdAt entry,
    // because at() throws without one.
    if (key == "recent30") return lib.createdAt.at(id) >= 1765600000 - 30 * 86400;
    // An item without saved progress is not in this album, and neither is one at 95 percent or
    // more, which the progress routes count as finished.
    if (key == "continue") return lib.progress.count(id) && lib.progress.at(id)["percent"].get<int>() < 95;
    if (key == "unwatched") return !item["watched"].get<bool>();
    if (key == "4k") return item["is4k"].get<bool>();
    if (key == "hdr") return item["hdr10"].get<bool>() || item["dolbyVision"].get<bool>();
    if (key == "atmos") return item["dolbyAtmos"].get<bool>();
    // The limit is 7200000 ms and inclusive, so exactly two hours counts as long. An item without
    // an integer duration does not.
    if (key == "long") return item["durationMs"].is_number_integer() && item["durationMs"].get<std::int64_t>() >= 2 * 3600 * 1000;
    return false;
}

// The order here is the order of the answer. A key added here also needs a branch in inSmartAlbum,
// or its album stays empty.
constexpr const char* kSmartAlbums[] = {"recent30", "continue", "unwatched", "4k", "hdr", "atmos", "long"};

}  // namespace

TESTSERVER_ROUTES(video_collections) {
    router.get("/api/v1/video/collections", [](RouteContext& c) {
        // Ordered by sortOrder; collections without one follow in the order they were made.
        Json items = library(c).collections;
        // This sorts a copy, so the stored order is untouched. Collections without an integer
        // sortOrder all compare as the largest value, and only a stable sort keeps such ties in
        // their stored order.
        std::stable_sort(items.begin(), items.end(), [](const Json& a, const Json& b) {
            const auto order = [](const Json& col) { const auto found = col.find("sortOrder");
                return found != col.end() && found->is_number_integer() ? found->get<std::int64_t>() : std::numeric_limits<std::int64_t>::max(); };
            return order(a) < order(b);
        });
        c.json({{"items", items}});
    });

    router.post("/api/v1/video/collections/upsert", [](RouteContext& c) {
        const Json body = c.body();
        const std::string name = requiredText(c, body, "name"), kind = requiredText(c, body, "kind");
        VideoLibrary& lib = library(c);
        Json* col = nullptr;
        // An id in the body means an update and must exist; callers cannot choose the id of a new
        // collection. Name and kind are required in both cases.
        if (body.contains("id")) {
            col = &collectionOf(c, requiredText(c, body, "id"));
        } else {
            const std::string id = "col-" + std::to_string(++lib.collectionCounter);
            lib.collections.push_back({{"id", id}, {"name", name}, {"kind", kind}, {"items", 0}, {"createdAt", nowSeconds()},
                                       {"updatedAt", nowSeconds()}});
            lib.collectionItems[id];
            // Taken after the push_back, which may move the records in memory.
            col = &lib.collections.back();
        }
        (*col)["name"] = name;
        (*col)["kind"] = kind;
        // A key that is absent keeps its stored value. The values are copied without a type check;
        // the list route treats a sortOrder that is not an integer, such as null, as missing.
        for (const char* key : {"description", "coverItemId", "sortOrder"})
            if (body.contains(key)) (*col)[key] = body[key];
        touch(c, *col);
        c.json(*col);
    });

    router.post("/api/v1/video/collections/delete", [](RouteContext& c) {
        const std::string id = requiredText(c, c.body(), "id");
        // Called for its 404 only.
        collectionOf(c, id);
        auto& cols = library(c).collections;
        std::erase_if(cols, [&](const Json& col) { return col["id"] == id; });
        library(c).collectionItems.erase(id);
        c.json({{"ok", true}});
    });

    router.post("/api/v1/video/collections/merge", [](RouteContext& c) {
        const Json body = c.body();
        const std::string sourceId = requiredText(c, body, "sourceId"), targetId = requiredText(c, body, "targetId");
        // Without this check the erase at the end would remove the very collection that was to be
        // kept.
        if (sourceId == targetId) c.fail(400, "BAD_REQUEST", "a collection cannot be merged into itself");
        collectionOf(c, sourceId);
        Json& target = collectionOf(c, targetId);
        auto& items = library(c).collectionItems;
        // Target members keep their places and new ones follow in source order: source [a, b] into
        // target [b, c] gives [b, c, a].
        for (const auto& id : items[sourceId])
            if (std::find(items[targetId].begin(), items[targetId].end(), id) == items[targetId].end()) items[targetId].push_back(id);
        touch(c, target);
        // The copy is needed because erasing the source can shift the records, after which target
        // may refer to another collection or to none.
        const Json merged = target;
        std::erase_if(library(c).collections, [&](const Json& col) { return col["id"] == sourceId; });
        items.erase(sourceId);
        c.json(merged);
    });

    router.get("/api/v1/video/collections/items", [](RouteContext& c) { c.json(collectionItemsJson(c, collectionOf(c, c.query("id")))); });

    router.post("/api/v1/video/collections/items", [](RouteContext& c) {
        const Json body = c.body();
        Json& col = collectionOf(c, requiredText(c, body, "id"));
        const auto ids = textList(c, body, "itemIds");
        const std::string action = requiredText(c, body, "action");
        auto& members = library(c).collectionItems[col["id"]];
        for (const auto& id : ids) {
            if (action == "add") {
                // Only existing items can be added. Removal has no such check, so the id of an
                // item that has since gone can still be taken out.
                itemOf(c, id);
                if (std::find(members.begin(), members.end(), id) == members.end()) members.push_back(id);
            } else if (action == "remove") {
                std::erase(members, id);
            } else {
                c.fail(400, "BAD_REQUEST", "action must be add or remove");
            }
        }
        touch(c, col);
        c.json(collectionItemsJson(c, col));
    });

    router.get("/api/v1/video/smart-albums", [](RouteContext& c) {
        const VideoLibrary& lib = library(c);
        Json items = Json::array();
        // Counted afresh on each request with the same test the items route uses, so an album's
        // count equals its number of matches before the limit.
        for (const char* key : kSmartAlbums)
            items.push_back({{"key", key}, {"count", std::count_if(lib.items.begin(), lib.items.end(), [&](const Json& i) { return inSmartAlbum(lib, i, key); })}});
        c.json({{"items", items}});
    });

    router.get("/api/v1/video/smart-albums/items", [](RouteContext& c) {
        const std::string key = c.query("key");
        // An unknown key has to be refused here, since inSmartAlbum would just answer false for
        // each item and the result would look like an empty album.
        if (std::find_if(std::begin(kSmartAlbums), std::end(kSmartAlbums), [&](const char* k) { return key == k; }) == std::end(kSmartAlbums))
            c.fail(404, "NOT_FOUND", "no such smart album");
        std::vector<Json*> items;
        for (auto& item : library(c).items)
            if (inSmartAlbum(library(c), item, key)) items.push_back(&item);
        c.json(page(items, 0, c.queryInt("limit", 120)));
    });
}

}  // namespace testserver
