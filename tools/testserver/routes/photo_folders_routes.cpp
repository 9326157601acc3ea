// Browsing the library by folder, the server folder picker and the trash.
#include "testserver/routes/photo_route_support.h"
#include "testserver/tokens.h"

#include <algorithm>
#include <map>
#include <set>

namespace testserver {
namespace {

using namespace photo;

// Builds folder listings from the paths of the library items and serves the trash. No folder tree
// is read: browsing groups visible items by the next part of their path, and the server picker
// derives its folders from item paths, library roots and a short fixed list, climbing with
// parentOf until it reaches /. The trash handlers share the state's map from item id to trash
// mark. Listing and emptying collect ids from it by batch or as a whole; restoring takes a batch
// or a list of ids.
std::string parentOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// The added slash keeps /data/Camera2 from counting as under /data/Camera. A folder is not under
// itself, so a caller that wants it included must compare for equality too; / contains every path.
bool isUnder(const std::string& path, const std::string& folder) {
    return folder == "/" || path.rfind(folder + "/", 0) == 0;
}

// Server folders the picker can show: every folder of the libraries plus a few others of the disk.
std::set<std::string> serverFolders(const PhotoLibrary& library) {
    std::set<std::string> out = {"/data", "/data/Camera", "/data/Downloads", "/data/Pictures", "/photos"};
    auto addWithParents = [&out](std::string dir) {
        // Adds the folder and its parents: /photos/2024/05 also adds /photos/2024 and /photos. The
        // top itself is never added, which is why the folder check in fs/list treats it apart.
        for (; dir != "/"; dir = parentOf(dir)) out.insert(dir);
    };
    for (const auto& l : library.libraries) addWithParents(l.root);
    for (const auto& e : library.items) addWithParents(parentOf(e.path));
    return out;
}

Json trashItemJson(const PhotoEntry& e, const TrashMark& mark) {
    return {{"id", e.id}, {"path", e.path}, {"deletedAt", mark.deletedAt},
            {"batchId", mark.batchId.empty() ? Json(nullptr) : Json(mark.batchId)}};
}

// The trashed items of a batch id as the trash page sends it ("none": items outside any batch).
std::vector<std::string> trashedOf(RouteContext& c, const std::string& batchId) {
    // The ids are copied out, so a caller can change the trash map while it works through them.
    std::vector<std::string> ids;
    for (const auto& [id, mark] : stateOf(c).trash)
        if (batchId == (mark.batchId.empty() ? "none" : mark.batchId)) ids.push_back(id);
    return ids;
}

std::vector<std::string> allTrashed(RouteContext& c) {
    std::vector<std::string> ids;
    for (const auto& [id, mark] : stateOf(c).trash) ids.push_back(id);
    return ids;
}

}  // namespace

TESTSERVER_ROUTES(photo_folders) {
    router.get("/api/v1/photo/folders/roots", [](RouteContext& c) {
        Json items = Json::array();
        const auto visible = visibleItems(libraryOf(c));
        for (const auto& l : libraryOf(c).libraries) {
            std::int64_t count = 0;
            const PhotoEntry* cover = nullptr;
            // Both parts after the condition belong to it: the first match becomes the cover, and
            // every match is counted.
            for (const PhotoEntry* e : visible)
                if (e->libraryId == l.id) cover = cover ? cover : e, ++count;
            items.push_back({{"id", l.id}, {"name", l.name}, {"path", l.root}, {"items", count},
                             {"coverPath", cover ? Json(cover->path) : Json(nullptr)}});
        }
        c.json({{"items", items}});
    });

    router.get("/api/v1/photo/folders", [](RouteContext& c) {
        const std::string path = checkedFolder(c, c.query("path"));
        const auto& libraries = libraryOf(c).libraries;
        // Only a library root or a folder below one may be browsed; other server folders can show
        // up in fs/list but give a 404 here.
        if (std::none_of(libraries.begin(), libraries.end(), [&path](const PhotoLibraryInfo& l) {
                return path == l.root || isUnder(path, l.root);
            }))
            c.fail(404, "NOT_FOUND", "not a folder of a photo library");
        Json files = Json::array();
        std::map<std::string, std::pair<std::int64_t, const PhotoEntry*>> dirs;  // sub-folder -> (count, cover)
        for (const PhotoEntry* e : visibleItems(libraryOf(c))) {
            if (!isUnder(e->path, path)) continue;
            // Skips the folder and its slash: for /photos, the item /photos/2024/05/a.jpg leaves
            // 2024/05/a.jpg and is counted under /photos/2024.
            const std::string rest = e->path.substr(path.size() + 1);
            const auto slash = rest.find('/');
            if (slash == std::string::npos) {
                files.push_back(PhotoLibrary::itemJson(*e));
                continue;
            }
            // A new map entry starts with count 0 and a null cover. Items at any depth count for
            // the direct sub-folder, and the first one met gives the cover, so info.second is
            // never null below.
            auto& [count, cover] = dirs[path + "/" + rest.substr(0, slash)];
            ++count;
            if (!cover) cover = e;
        }
        Json dirList = Json::array();
        for (const auto& [dir, info] : dirs)
            dirList.push_back({{"name", nameOf(dir)}, {"path", dir}, {"items", info.first}, {"coverPath", info.second->path}});
        c.json({{"path", path}, {"files", files.size()}, {"fileItems", files}, {"dirs", dirList}});
    });

    router.get("/api/v1/photo/fs/list", [](RouteContext& c) {
        const std::string asked = c.query("path");  // none or empty: the top of the disk
        const std::string path = checkedFolder(c, asked.empty() ? "/" : asked);
        const auto folders = serverFolders(libraryOf(c));
        if (path != "/" && !folders.count(path)) c.fail(404, "NOT_FOUND", "no such folder");
        Json dirs = Json::array();
        for (const auto& f : folders)
            if (parentOf(f) == path) dirs.push_back({{"name", nameOf(f)}, {"path", f}});
        // The top of the disk is the roots listing: its path is empty.
        c.json({{"path", path == "/" ? "" : path}, {"parent", path == "/" ? Json(nullptr) : Json(parentOf(path))}, {"dirs", dirs}});
    });

    router.get("/api/v1/photo/trash", [](RouteContext& c) {
        const std::int64_t limit = pageLimit(c, 200);
        const auto ids = c.hasQuery("batchId") ? trashedOf(c, c.query("batchId")) : allTrashed(c);
        Json items = Json::array();
        for (const auto& id : ids)
            if (const PhotoEntry* e = libraryOf(c).find(id); e && std::int64_t(items.size()) < limit)
                items.push_back(trashItemJson(*e, stateOf(c).trash[id]));
        // The total is the size of the whole trash, even when a batch is chosen or the limit
        // shortens the list.
        c.json({{"items", items}, {"total", stateOf(c).trash.size()}});
    });

    router.get("/api/v1/photo/trash/batches", [](RouteContext& c) {
        std::map<std::string, std::vector<std::string>> groups;  // batch id ("" outside any) -> items
        for (const auto& [id, mark] : stateOf(c).trash) groups[mark.batchId].push_back(id);
        Json items = Json::array();
        for (const auto& [batchId, ids] : groups) {
            // The first item speaks for the whole batch; ids is never empty, since a group arises
            // only when an id is put in it.
            const TrashMark& mark = stateOf(c).trash[ids.front()];
            const PhotoEntry* cover = libraryOf(c).find(ids.front());
            // Integer division counts full days: 90000 seconds make 1 day and leave 29. From day
            // 30 on the result is held at 0.
            const std::int64_t ageDays = (nowSeconds() - mark.deletedAt) / 86400;
            items.push_back({{"batchId", batchId.empty() ? Json(nullptr) : Json(batchId)},
                             {"count", ids.size()},
                             {"createdAt", mark.deletedAt},
                             {"coverPath", cover ? Json(cover->path) : Json(nullptr)},
                             {"daysLeft", std::max<std::int64_t>(0, 30 - ageDays)}});
        }
        c.json({{"items", items}, {"total", stateOf(c).trash.size()}});
    });

    router.post("/api/v1/photo/trash/restore", [](RouteContext& c) {
        const Json body = c.body();
        const auto batchId = optString(body, "batchId");
        // A batchId wins when both are sent; the ids are then ignored.
        const auto ids = batchId ? trashedOf(c, *batchId) : stringList(body, "ids");
        if (!batchId && !body.contains("ids")) c.fail(400, "BAD_REQUEST", "batchId or ids is required");
        const std::int64_t restored = stateOf(c).restoreItems(libraryOf(c), ids);
        c.json({{"restored", restored}, {"batchId", batchId.value_or("")}});
    });

    router.post("/api/v1/photo/trash/empty", [](RouteContext& c) {
        const auto batchId = optString(c.body(), "batchId");
        // Without a batchId the entire trash is handed to eraseItems.
        stateOf(c).eraseItems(libraryOf(c), batchId ? trashedOf(c, *batchId) : allTrashed(c));
        c.json({{"ok", true}});
    });
}

}  // namespace testserver
