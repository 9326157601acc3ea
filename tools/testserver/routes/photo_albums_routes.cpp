// Photo albums, favourites and deletion.
#include "testserver/routes/photo_route_support.h"
#include "testserver/tokens.h"

#include <algorithm>

namespace testserver {
namespace {

using namespace photo;

// The reference leads to the stored album, so edits through it last. It must not be used after
// albums are added or erased.
Album& findAlbum(RouteContext& c, const std::string& id) { return findById(stateOf(c).albums, id, "no such album"); }

// Membership is stored on the photo and not on the album, which is why deleting an album also has
// to go through the items.
bool inAlbum(const PhotoEntry& e, const std::string& albumId) {
    return std::find(e.albumIds.begin(), e.albumIds.end(), albumId) != e.albumIds.end();
}

// A rule adds the items of a person, a scene or a span of taken time.
bool matchesRule(const PhotoEntry& e, const Json& rule) {
    // The kind is kept as Json so that a missing or non-text kind just compares unequal below and
    // the rule matches nothing.
    const Json kind = rule.value("kind", Json());
    const std::string value = optString(rule, "value").value_or("");
    if (kind == "face") return std::find(e.faceIds.begin(), e.faceIds.end(), value) != e.faceIds.end();
    if (kind == "scene") return std::find(e.scenes.begin(), e.scenes.end(), value) != e.scenes.end();
    // Both ends are inclusive and a missing end is open: a rule with only "from" 100 takes
    // everything from second 100 on.
    if (kind == "date")
        return e.takenAt >= optInt(rule, "from").value_or(INT64_MIN) && e.takenAt <= optInt(rule, "to").value_or(INT64_MAX);
    // An unknown kind is accepted when rules are stored, as rulesOf does not look at it, and
    // simply adds no items.
    return false;
}

// An item belongs if it was added by hand or if at least one rule matches. Each visible item is
// tested once, so it cannot appear twice. Removing an item by hand does not take it out while a
// rule still matches it.
std::vector<const PhotoEntry*> albumItems(RouteContext& c, const Album& album) {
    std::vector<const PhotoEntry*> out;
    for (const PhotoEntry* e : visibleItems(libraryOf(c)))
        if (inAlbum(*e, album.id) || std::any_of(album.rules.begin(), album.rules.end(),
                                                 [e](const Json& r) { return matchesRule(*e, r); }))
            out.push_back(e);
    return out;
}

Json albumJson(RouteContext& c, const Album& album) {
    const auto items = albumItems(c, album);
    // The chosen cover is looked up in the whole library, so it need not be in the album. If it is
    // not found, the first album item takes over, and an empty album without a cover gives a null
    // path. The stored coverItemId is reported as it is either way.
    const PhotoEntry* cover = album.coverItemId ? libraryOf(c).find(*album.coverItemId) : nullptr;
    if (!cover && !items.empty()) cover = items.front();
    auto opt = [](const std::optional<std::string>& s) { return s ? Json(*s) : Json(nullptr); };
    // "items" is a number worked out anew on each call, because rules can pick up photos without
    // the album itself being changed.
    return {{"id", album.id},
            {"name", album.name},
            {"items", items.size()},
            {"coverPath", cover ? Json(cover->path) : Json(nullptr)},
            {"createdAt", album.createdAt},
            {"description", opt(album.description)},
            {"coverItemId", opt(album.coverItemId)},
            {"sortOrder", album.sortOrder},
            {"rules", album.rules},
            {"ruleCount", album.rules.size()}};
}

// A missing or null value becomes an empty list. In an update, sending null therefore clears the
// rules, while leaving the key out keeps them.
Json rulesOf(RouteContext& c, const Json& body) {
    const auto it = body.find("rules");
    if (it == body.end() || it->is_null()) return Json::array();
    if (!it->is_array()) c.fail(400, "BAD_REQUEST", "rules must be a list of objects");
    for (const Json& rule : *it) {
        // Reading the members refuses a rule whose value or span has the wrong type.
        optString(rule, "value");
        optInt(rule, "from");
        optInt(rule, "to");
    }
    return *it;
}

void setMembership(RouteContext& c, bool add) {
    const Json body = c.body();
    const Album& album = findAlbum(c, requireString(body, "albumId"));
    for (const auto& id : stringList(body, "itemIds")) {
        PhotoEntry* e = libraryOf(c).find(id);
        // Unknown ids are skipped, so one stale id does not stop the rest of the request and the
        // answer is still ok.
        if (!e) continue;
        // The test keeps an album id at most once on an item, so adding the same photo twice
        // changes nothing the second time.
        if (add && !inAlbum(*e, album.id)) e->albumIds.push_back(album.id);
        if (!add) std::erase(e->albumIds, album.id);
    }
    c.json({{"ok", true}});
}

}  // namespace

TESTSERVER_ROUTES(photo_albums) {
    router.get("/api/v1/photo/albums", [](RouteContext& c) {
        // This sorts a copy, so the stored order of the albums stays the order of creation.
        auto albums = stateOf(c).albums;
        // The stable sort keeps albums with equal sortOrder in order of creation.
        std::stable_sort(albums.begin(), albums.end(), [](const Album& a, const Album& b) { return a.sortOrder < b.sortOrder; });
        Json items = Json::array();
        for (const auto& a : albums) items.push_back(albumJson(c, a));
        c.json({{"items", items}});
    });

    router.post("/api/v1/photo/albums", [](RouteContext& c) {
        const Json body = c.body();
        PhotoState& state = stateOf(c);
        // Name and rules are checked while the album is built, before an item is marked, so a
        // request refused for them leaves no membership behind. The sort number is ten times the
        // new position: the first album gets 10 and the third 30, which leaves room to move
        // another between them.
        Album album{state.nextId("album"), nonEmptyName(c, requireString(body, "name")), std::nullopt,
                    optString(body, "coverItemId"), std::int64_t(state.albums.size() + 1) * 10, rulesOf(c, body), nowSeconds()};
        // Only the id is needed to mark the items, so this can run before the album is stored. It
        // must run before the answer is built, as that counts the marked items.
        for (const auto& id : stringList(body, "itemIds"))
            if (PhotoEntry* e = libraryOf(c).find(id)) e->albumIds.push_back(album.id);
        state.albums.push_back(album);
        c.json(albumJson(c, album));
    });

    router.post("/api/v1/photo/albums/update", [](RouteContext& c) {
        const Json body = c.body();
        Album& album = findAlbum(c, requireString(body, "albumId"));
        // A field that is not given keeps its value, so a client can send just what it wants to
        // change.
        if (const auto name = optString(body, "name")) album.name = nonEmptyName(c, *name);
        if (const auto description = optString(body, "description")) album.description = *description;
        if (const auto cover = optString(body, "coverItemId")) album.coverItemId = *cover;
        if (const auto order = optInt(body, "sortOrder")) album.sortOrder = *order;
        if (body.contains("rules")) album.rules = rulesOf(c, body);
        c.json(albumJson(c, album));
    });

    router.post("/api/v1/photo/albums/delete", [](RouteContext& c) {
        // The id is copied because erase_if moves and destroys albums while it still compares
        // against it; a reference into the list would not survive that.
        const std::string id = findAlbum(c, requireString(c.body(), "albumId")).id;
        std::erase_if(stateOf(c).albums, [&id](const Album& a) { return a.id == id; });
        // The photos stay and only lose the album id. The loop covers the whole item list and not
        // just the visible ones, so trashed items do not keep an id that no longer exists.
        for (auto& e : libraryOf(c).items) std::erase(e.albumIds, id);
        c.json({{"ok", true}});
    });

    router.post("/api/v1/photo/albums/add", [](RouteContext& c) { setMembership(c, true); });
    router.post("/api/v1/photo/albums/remove", [](RouteContext& c) { setMembership(c, false); });

    router.get("/api/v1/photo/albums/items", [](RouteContext& c) {
        const Album& album = findAlbum(c, c.query("albumId"));
        // The page is cut from the same list that albumJson counts, so rule matches are included
        // here too.
        c.json(cursorPage(albumItems(c, album), c.query("cursor"), pageLimit(c, 200)));
    });

    router.post("/api/v1/photo/favorite", [](RouteContext& c) {
        const Json body = c.body();
        // The value is kept as an optional so that a missing field can be told from false; the
        // line below reads it only after that check.
        const auto favorite = optBool(body, "favorite");
        if (!favorite) c.fail(400, "BAD_REQUEST", "favorite must be a boolean");
        std::int64_t updated = 0;
        for (const auto& id : stringList(body, "ids")) {
            PhotoEntry* e = libraryOf(c).find(id);
            // Only real changes count. Unknown ids, trashed items and items that already have the
            // value are passed over, so repeating a request answers 0.
            if (e && !e->trashed && e->favorite != *favorite) {
                e->favorite = *favorite;
                ++updated;
            }
        }
        c.json({{"updated", updated}});
    });

    router.post("/api/v1/photo/delete", [](RouteContext& c) {
        const Json body = c.body();
        // Without the field, deletion goes to the trash; erasing for good needs an explicit false.
        const bool toTrash = optBool(body, "toTrash").value_or(true);
        std::vector<std::string> found;
        // When moving to the trash, items already there are left out so they do not enter a second
        // batch. Permanent deletion takes them as well, which is how the trash can be emptied item
        // by item.
        for (const auto& id : stringList(body, "ids"))
            if (const PhotoEntry* e = libraryOf(c).find(id); e && !(toTrash && e->trashed)) found.push_back(id);
        Json answer = {{"count", found.size()}, {"trashed", toTrash}};
        // The answer has a batchId only if something was moved; a request that found nothing
        // creates no batch.
        if (toTrash && !found.empty())
            answer["batchId"] = stateOf(c).trashItems(libraryOf(c), found, "delete", std::to_string(found.size()) + " items deleted");
        if (!toTrash) stateOf(c).eraseItems(libraryOf(c), found);
        c.json(answer);
    });
}

}  // namespace testserver
