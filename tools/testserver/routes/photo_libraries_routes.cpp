// Photo libraries, scanning and the scan policy.
#include "testserver/routes/photo_route_support.h"
#include "testserver/tokens.h"

#include <algorithm>

namespace testserver {
namespace {

using namespace photo;

// Counts by walking all items of the library on each call, so the figure follows uploads, trashing
// and removals with no counter to keep in step. Trashed items are left out, although removing a
// library erases those too.
std::int64_t itemCount(const PhotoLibrary& library, const std::string& libraryId) {
    return std::count_if(library.items.begin(), library.items.end(),
                         [&libraryId](const PhotoEntry& e) { return e.libraryId == libraryId && !e.trashed; });
}

// The timestamps live in PhotoState, keyed by library id, because PhotoLibraryInfo carries just
// id, name and root. A library without a stored creation time gets the fixed fallback, and
// lastScanAt stays null until a scan has stamped it. The count check keeps operator[] from
// inserting a zero entry.
Json libraryJson(RouteContext& c, const PhotoLibraryInfo& info) {
    PhotoState& state = stateOf(c);
    const auto scanned = state.libraryScannedAt.find(info.id);
    return {{"id", info.id},
            {"name", info.name},
            {"path", info.root},
            {"items", itemCount(libraryOf(c), info.id)},
            {"createdAt", state.libraryCreatedAt.count(info.id) ? state.libraryCreatedAt[info.id] : 1700000000},
            {"lastScanAt", scanned == state.libraryScannedAt.end() ? Json(nullptr) : Json(scanned->second)}};
}

Json policyJson(const PhotoState& s) {
    return {{"autoWatch", s.autoWatch}, {"verifyHours", s.verifyHours}, {"skipHidden", s.skipHidden}};
}

}  // namespace

TESTSERVER_ROUTES(photo_libraries) {
    router.get("/api/v1/photo/libraries", [](RouteContext& c) {
        Json items = Json::array();
        for (const auto& info : libraryOf(c).libraries) items.push_back(libraryJson(c, info));
        c.json({{"items", items}});
    });

    router.post("/api/v1/photo/libraries", [](RouteContext& c) {
        const Json body = c.body();
        // The path is normalised before the duplicate check, so "/pics/" and "/pics" collide.
        // Nested folders such as "/pics" and "/pics/2020" may coexist, since roots are compared
        // for equality.
        const std::string path = checkedFolder(c, requireString(body, "path"));
        std::string name = requireString(body, "name");
        if (name.empty()) name = path;
        auto& libraries = libraryOf(c).libraries;
        if (std::any_of(libraries.begin(), libraries.end(), [&path](const PhotoLibraryInfo& l) { return l.root == path; }))
            c.fail(409, "CONFLICT", "UNIQUE constraint failed: photo_libraries.path");
        PhotoState& state = stateOf(c);
        libraries.push_back({state.nextId("lib-added"), name, path});
        state.libraryCreatedAt[libraries.back().id] = nowSeconds();
        c.json(libraryJson(c, libraries.back()));
    });

    router.post("/api/v1/photo/libraries/remove", [](RouteContext& c) {
        const std::string id = requireString(c.body(), "id");
        PhotoLibrary& library = libraryOf(c);
        // erase_if returns how many entries went, so zero means the id was unknown and nothing has
        // changed yet.
        if (!std::erase_if(library.libraries, [&id](const PhotoLibraryInfo& l) { return l.id == id; }))
            c.fail(404, "NOT_FOUND", "no such library");
        // Ids are collected first because eraseItems changes library.items, which must not happen
        // while it is being walked. Trashed items are included, so their trash marks go as well.
        std::vector<std::string> gone;
        for (const auto& e : library.items)
            if (e.libraryId == id) gone.push_back(e.id);
        stateOf(c).eraseItems(library, gone);
        c.json({{"ok", true}});
    });

    // The stand-in's index is always current: a scan finds nothing new and reports what it looked at.
    router.post("/api/v1/photo/scan", [](RouteContext& c) {
        const Json body = c.body();
        const auto libraryId = optString(body, "libraryId");
        PhotoLibrary& library = libraryOf(c);
        std::int64_t libraries = 0, images = 0;
        for (const auto& info : library.libraries) {
            // Without a libraryId every library is scanned; with one, the others are passed over
            // and keep their old scan time.
            if (libraryId && info.id != *libraryId) continue;
            ++libraries;
            images += itemCount(library, info.id);
            stateOf(c).libraryScannedAt[info.id] = nowSeconds();
        }
        // Zero matches is an error just when a library was named. A scan of everything with no
        // libraries present answers zeros. Failing here also keeps the event below from being
        // published.
        if (libraryId && libraries == 0) c.fail(404, "NOT_FOUND", "no such library");
        Json answer = {{"libraries", libraries}, {"images", images}, {"added", 0}, {"updated", 0},
                       {"skipped", images}, {"missing", 0}};
        // The pruned key appears only when pruning was asked for.
        if (optBool(body, "prune").value_or(false)) answer["pruned"] = 0;
        c.state.publish("scan.done", {{"domain", "photo"}, {"libraries", libraries}});
        c.json(answer);
    });

    router.post("/api/v1/photo/scan/task", [](RouteContext& c) {
        const Json body = c.body();
        // A named library must exist before a task is created or reused, but the task itself is
        // sized by all items, whichever library was named.
        if (const auto id = optString(body, "libraryId"); id) {
            const auto& libraries = libraryOf(c).libraries;
            if (std::none_of(libraries.begin(), libraries.end(), [&id](const PhotoLibraryInfo& l) { return l.id == *id; }))
                c.fail(404, "NOT_FOUND", "no such library");
        }
        PhotoState& state = stateOf(c);
        const auto running = c.state.taskJson(state.scanTaskId);
        // A task in any state but done or failed counts as still running. Two posts in quick
        // succession therefore get the same taskId, the second with reused true.
        const bool reused = running && (*running)["state"] != "done" && (*running)["state"] != "failed";
        if (!reused) state.scanTaskId = c.state.createTask("photo.scan", 1500, std::int64_t(libraryOf(c).items.size()));
        c.json({{"taskId", state.scanTaskId}, {"reused", reused}});
    });

    router.get("/api/v1/photo/scan-policy", [](RouteContext& c) { c.json(policyJson(stateOf(c))); });

    router.post("/api/v1/photo/scan-policy", [](RouteContext& c) {
        const Json body = c.body();
        PhotoState& state = stateOf(c);
        const auto hours = optInt(body, "verifyHours");
        // Zero to 8760 hours are accepted, both ends included. The check stands before the first
        // assignment, so an out-of-range value leaves the policy as it was.
        if (hours && (*hours < 0 || *hours > 24 * 365)) c.fail(400, "BAD_REQUEST", "verifyHours is out of range");
        // An absent or null member keeps the stored value, which lets a client send just the
        // settings it wants to change.
        state.autoWatch = optBool(body, "autoWatch").value_or(state.autoWatch);
        state.verifyHours = hours.value_or(state.verifyHours);
        state.skipHidden = optBool(body, "skipHidden").value_or(state.skipHidden);
        c.json(policyJson(state));
    });
}

}  // namespace testserver
