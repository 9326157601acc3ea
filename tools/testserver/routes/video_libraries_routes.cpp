// Video libraries, their sources, probes and scans.
#include "testserver/routes/video_route_helpers.h"
#include "testserver/tokens.h"

#include <map>

namespace testserver {
namespace {

using namespace video;

constexpr const char* kLibTypes[] = {"movie", "tv", "jp_movie", "image", "mixed"};
// Only these names are accepted by the flags route; a flag added here is handled there without
// further code.
constexpr const char* kFlags[] = {"showInHome", "audioNormalize", "scrapeEnabled", "autoScrape", "autoSubtitle"};

// Returns the stored library, so assignments through the reference persist. Adding or erasing
// libraries can invalidate it. Several handlers call it only for its 404.
Json& libraryOf(RouteContext& c, const std::string& id) {
    for (auto& lib : library(c).libraries)
        if (lib["id"] == id) return lib;
    throw HttpFailure(404, "NOT_FOUND", "no such library");
}

// Sources as stored and answered: the password is taken but never echoed.
Json sourcesFrom(RouteContext& c, const Json& body, const std::string& libraryId) {
    const auto it = body.find("sources");
    if (it == body.end() || !it->is_array()) c.fail(400, "BAD_REQUEST", "sources must be a list");
    Json out = Json::array();
    int n = 0;
    for (const auto& s : *it) {
        const std::string conn = requiredText(c, s, "connType");
        // Ids follow the position in the list, starting at 1: the second source of "lib-new-3" is
        // "lib-new-3-src-2". Reordering the sources on an update therefore moves the ids to other
        // sources. Each source is built field by field, so fields not named here are dropped.
        Json source = {{"id", libraryId + "-src-" + std::to_string(++n)}, {"connType", conn}};
        if (conn == "local") {
            source["path"] = requiredText(c, s, "path");
        } else if (conn == "smb") {
            // No separator is put between the two parts, so subPath has to bring its own slash:
            // share "media" with subPath "/films" gives "/media/films".
            source["path"] = "/" + requiredText(c, s, "share") + s.value("subPath", "");
            source["host"] = requiredText(c, s, "host");
            source["share"] = s["share"];
            if (s.contains("subPath")) source["subPath"] = s["subPath"];
            if (s.contains("username")) source["username"] = s["username"];
        } else {
            c.fail(400, "BAD_REQUEST", "connType must be local or smb");
        }
        source["onlineState"] = 1;
        out.push_back(source);
    }
    return out;
}

// The match is exact, including case, against kLibTypes.
std::string libTypeFrom(RouteContext& c, const Json& body) {
    const std::string type = requiredText(c, body, "libType");
    if (std::find_if(std::begin(kLibTypes), std::end(kLibTypes), [&](const char* t) { return type == t; }) == std::end(kLibTypes))
        c.fail(400, "BAD_REQUEST", "unknown library type");
    return type;
}

}  // namespace

TESTSERVER_ROUTES(video_libraries) {
    router.get("/api/v1/video/libraries", [](RouteContext& c) { c.json({{"items", library(c).libraries}}); });

    router.post("/api/v1/video/libraries", [](RouteContext& c) {
        const Json body = c.body();
        VideoLibrary& lib = library(c);
        // The number is used up even if a check below fails, so ids may have gaps but do not
        // repeat.
        const std::string id = "lib-new-" + std::to_string(++lib.libraryCounter);
        // The checks run while the object is being built and the library is stored only
        // afterwards, so a bad request leaves no half-made entry.
        Json item = {{"id", id}, {"name", requiredText(c, body, "name")}, {"path", ""}, {"items", 0}, {"createdAt", nowSeconds()},
                     {"lastScanAt", nullptr}, {"libType", libTypeFrom(c, body)}, {"sources", sourcesFrom(c, body, id)}};
        // The library's path is that of its first source and stays empty when the list of sources
        // is empty.
        if (!item["sources"].empty()) item["path"] = item["sources"][0]["path"];
        lib.libraries.push_back(item);
        c.json(item);
    }, Access::Admin);

    router.post("/api/v1/video/libraries/update", [](RouteContext& c) {
        const Json body = c.body();
        Json& item = libraryOf(c, requiredText(c, body, "id"));
        item["name"] = requiredText(c, body, "name");
        item["libType"] = libTypeFrom(c, body);
        // The list is replaced as a whole, not merged: a source missing from the body is gone
        // afterwards, and the ids are numbered from 1 again.
        item["sources"] = sourcesFrom(c, body, item["id"]);
        c.json(item);
    }, Access::Admin);

    router.post("/api/v1/video/libraries/flags", [](RouteContext& c) {
        const Json body = c.body();
        Json& item = libraryOf(c, requiredText(c, body, "id"));
        // Flags absent from the body keep their stored value, so a client can send just the one it
        // changes.
        for (const char* flag : kFlags) {
            if (!body.contains(flag)) continue;
            if (!body[flag].is_boolean()) c.fail(400, "BAD_REQUEST", std::string(flag) + " must be a boolean");
            item[flag] = body[flag].get<bool>() ? 1 : 0;  // stored and answered as integers
        }
        if (body.contains("sortOrder")) {
            if (!body["sortOrder"].is_number_integer()) c.fail(400, "BAD_REQUEST", "sortOrder must be an integer");
            item["sortOrder"] = body["sortOrder"];
        }
        c.json(item);
    }, Access::Admin);

    router.post("/api/v1/video/libraries/remove", [](RouteContext& c) {
        const std::string id = requiredText(c, c.body(), "id");
        libraryOf(c, id);
        VideoLibrary& lib = library(c);
        std::erase_if(lib.libraries, [&](const Json& l) { return l["id"] == id; });
        // Collections and progress may still hold ids of the erased items; their readers look each
        // id up and skip it or answer with blanks.
        std::erase_if(lib.items, [&](const Json& i) { return i["libraryId"] == id; });
        c.json({{"ok", true}});
    }, Access::Admin);

    router.post("/api/v1/video/sources/probe", [](RouteContext& c) {
        const Json body = c.body();
        const std::string id = requiredText(c, body, "id"), sourceId = requiredText(c, body, "sourceId");
        // No connection is made: a source that is found is answered as online. Sources without a
        // host, such as local ones, report "localhost".
        for (const auto& s : libraryOf(c, id)["sources"])
            if (s["id"] == sourceId)
                return c.json({{"id", id}, {"sourceId", sourceId}, {"host", s.value("host", "localhost")}, {"onlineState", 1},
                               {"checkedAt", nowSeconds()}});
        c.fail(404, "NOT_FOUND", "no such source");
    });

    router.post("/api/v1/video/scan/enqueue", [](RouteContext& c) {
        const std::string id = requiredText(c, c.body(), "libraryId");
        libraryOf(c, id);
        // Maps a library id to the task last started for it. Entries are not removed when a task
        // ends, so the state has to be checked before one is reused.
        auto& running = c.state.store["videoScans"];
        bool reused = false;
        std::string taskId;
        if (running.contains(id)) {
            const auto task = c.state.taskJson(running[id].get<std::string>());
            // Only a pending or running task is shared: a second request during a scan gets the
            // same id with reused true, while one after its end starts a new task and replaces the
            // entry.
            reused = task && ((*task)["state"] == "pending" || (*task)["state"] == "running");
            if (reused) taskId = running[id];
        }
        if (!reused) {
            taskId = c.state.createTask("video.scan", 1500, 50);
            running[id] = taskId;
        }
        c.json({{"tasks", Json::array({{{"id", taskId}, {"libraryId", id}, {"reused", reused}}})}});
    }, Access::Admin);

    router.post("/api/v1/video/source/list", [](RouteContext& c) {
        Json items = Json::array();
        // Flattens the sources of all libraries into one list. The name and type of a library may
        // be missing, but sources, and the id, connType and path within each, are read without a
        // default and must be present.
        for (const auto& lib : library(c).libraries)
            for (const auto& s : lib["sources"])
                items.push_back({{"id", s["id"]}, {"libraryId", lib["id"]}, {"libraryName", lib.value("name", "")},
                                 {"mediaType", lib.value("libType", "")}, {"connType", s["connType"]}, {"path", s["path"]}});
        c.json({{"items", items}});
    });
}

}  // namespace testserver
