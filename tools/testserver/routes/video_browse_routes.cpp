// Folder listings of a video library and the folder tree of an image library.
#include "testserver/routes/video_route_helpers.h"

#include <map>

namespace testserver {
namespace {

using namespace video;

// Answers 404 for an unknown library, so callers can use the result unchecked. The path helpers
// append "/" to it and so expect a root without a trailing slash.
std::string rootOf(RouteContext& c, const std::string& libraryId) {
    const Json* lib = library(c).library(libraryId);
    if (!lib) c.fail(404, "NOT_FOUND", "no such library");
    return (*lib)["path"];
}

// A folder of the library: the root or a path below it, never outside (".." included).
std::string folderIn(RouteContext& c, const std::string& root, const std::string& path) {
    if (path.empty()) return root;
    // The slash after the root keeps "/m/pics2" from passing as part of "/m/pics". Looking for
    // "/.." also refuses names that merely begin with two dots. A trailing slash is refused
    // because the helpers below add their own.
    if ((path != root && path.rfind(root + "/", 0) != 0) || path.find("/..") != std::string::npos || path.back() == '/')
        c.fail(400, "BAD_PATH", "the path is not a folder of this library");
    return path;
}

// The first path segment below `folder`, or "" when `path` is not below it.
std::string childOf(const std::string& folder, const std::string& path) {
    // For folder "/m" and path "/m/a/b.mp4" this gives "a". A file directly in the folder gives
    // its own name, so callers rule that out with isDirectChild first.
    if (path.rfind(folder + "/", 0) != 0) return "";
    const std::string rest = path.substr(folder.size() + 1);
    return rest.substr(0, rest.find('/'));
}

bool isDirectChild(const std::string& folder, const std::string& path) {
    // The search starts just past the folder's own slash, so any slash found means a deeper level.
    return path.rfind(folder + "/", 0) == 0 && path.find('/', folder.size() + 1) == std::string::npos;
}

}  // namespace

TESTSERVER_ROUTES(video_browse) {
    router.get("/api/v1/video/browse", [](RouteContext& c) {
        const std::string libraryId = c.query("libraryId");
        const std::string root = rootOf(c, libraryId);
        // Paths are relative to the library's root (a path that starts at the root is taken as well).
        std::string asked = c.query("path");
        // Joined before the check, so "../x" turns into a path with "/.." in it and folderIn
        // refuses it.
        if (!asked.empty() && asked != root && asked.rfind(root + "/", 0) != 0) asked = root + "/" + asked;
        const std::string folder = folderIn(c, root, asked);
        // Cuts the root and its slash; the root itself becomes an empty string.
        const auto relative = [&root](const std::string& path) { return path.size() > root.size() ? path.substr(root.size() + 1) : std::string(); };
        // A set, because many files can share one subfolder; it also sorts the folders by name.
        std::set<std::string> dirs;
        Json files = Json::array();
        for (const auto& item : library(c).items) {
            if (item["libraryId"] != libraryId) continue;
            const std::string path = item["path"];
            if (isDirectChild(folder, path))
                files.push_back({{"name", item["fileTitle"]}, {"path", relative(path)}, {"dir", false}, {"mediaType", item["mediaType"]},
                                 {"id", item["id"]}, {"size", item["size"]}, {"mtime", library(c).createdAt[item["id"]]}});
            else if (const std::string child = childOf(folder, path); !child.empty())
                dirs.insert(child);
        }
        Json items = Json::array();
        for (const auto& d : dirs) items.push_back({{"name", d}, {"path", relative(folder + "/" + d)}, {"dir", true}, {"mediaType", "folder"}});
        // An entry with no library item behind it, and so without id or size, listed in the root
        // only.
        if (folder == root) items.push_back({{"name", "notes.txt"}, {"path", "notes.txt"}, {"dir", false}, {"mediaType", "other"}});
        // Files go last, in library order, after the sorted folders.
        for (auto& f : files) items.push_back(std::move(f));
        c.json({{"libraryId", libraryId}, {"path", relative(folder)}, {"rootPath", root}, {"items", items}});
    });

    router.get("/api/v1/video/image/folders", [](RouteContext& c) {
        const std::string libraryId = c.query("libraryId");
        const std::string root = rootOf(c, libraryId);
        // Unlike the browse route, this one takes full paths only: a relative "a" gets a 400, and
        // an empty value means the root.
        const std::string folder = folderIn(c, root, c.query("folderPath"));
        Json segments = Json::array({{{"name", root.substr(root.rfind('/') + 1)}, {"path", root}}});
        // Adds one breadcrumb per level below the root. For root "/m/pics" and folder
        // "/m/pics/a/b", `at` goes 7, 9, 11 and adds "/m/pics/a", then "/m/pics/a/b". At the root
        // the loop doesn't run.
        for (std::size_t at = root.size(); at < folder.size();) {
            const std::size_t next = folder.find('/', at + 1);
            const std::string path = folder.substr(0, next);
            segments.push_back({{"name", path.substr(path.rfind('/') + 1)}, {"path", path}});
            at = next == std::string::npos ? folder.size() : next;
        }
        std::map<std::string, Json> nodes;
        std::int64_t self = 0, selfImages = 0, selfVideos = 0;
        for (const auto& item : library(c).items) {
            if (item["libraryId"] != libraryId) continue;
            const std::string path = item["path"];
            const bool image = item["mediaType"] == "image";
            if (isDirectChild(folder, path)) {
                // Whatever isn't an image counts as a video.
                ++self, image ? ++selfImages : ++selfVideos;
                continue;
            }
            const std::string child = childOf(folder, path);
            if (child.empty()) continue;
            Json& node = nodes[child];
            // Indexing the map creates a null value for a new child, which marks the node as still
            // to be filled. Its counts take in files at any depth below it.
            if (node.is_null()) node = {{"name", child}, {"path", folder + "/" + child}, {"count", 0}, {"imageCount", 0}, {"videoCount", 0}, {"cover", nullptr}};
            node["count"] = node["count"].get<int>() + 1;
            node[image ? "imageCount" : "videoCount"] = node[image ? "imageCount" : "videoCount"].get<int>() + 1;
            // The first image in library order becomes the cover; a folder with only videos keeps
            // null.
            if (image && node["cover"].is_null()) node["cover"] = item;
        }
        Json folders = Json::array();
        for (auto& [name, node] : nodes) folders.push_back(std::move(node));
        // The parent is null at the root, so a client can't climb out of the library.
        c.json({{"path", folder}, {"parentPath", folder == root ? Json(nullptr) : Json(folder.substr(0, folder.rfind('/')))},
                {"segments", segments}, {"folders", folders}, {"selfCount", self}, {"selfImageCount", selfImages},
                {"selfVideoCount", selfVideos}, {"hasSubFolders", !folders.empty()}});
    });

    router.post("/api/v1/video/image/folders/delete", [](RouteContext& c) {
        const Json body = c.body();
        const std::string libraryId = requiredText(c, body, "libraryId");
        const std::string root = rootOf(c, libraryId);
        const std::string folder = folderIn(c, root, requiredText(c, body, "path"));
        if (folder == root) c.fail(400, "BAD_PATH", "the library root cannot be deleted");
        // Matches on the folder plus a slash, so deleting "/m/pics/a" spares "/m/pics/ab". A
        // folder without items is no error and gives 0.
        const auto removed = std::erase_if(library(c).items, [&](const Json& i) {
            return i["libraryId"] == libraryId && i["path"].get<std::string>().rfind(folder + "/", 0) == 0;
        });
        // The rest of the path keeps its leading slash: "/m/pics/a" is reported as
        // "/m/pics/.trash/a". Here only the item list changes; no files are moved.
        c.json({{"removed", removed}, {"trashedTo", root + "/.trash" + folder.substr(root.size())}});
    });
}

}  // namespace testserver
