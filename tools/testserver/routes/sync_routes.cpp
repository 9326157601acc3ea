// Folder sync: tasks, runs, probe, plan, report, remote deletes and claiming tasks without a device.
#include "testserver/file_tree.h"
#include "testserver/routes/json_fields.h"
#include "testserver/router.h"
#include "testserver/sync_planner.h"
#include "testserver/tokens.h"

namespace testserver {
namespace {

// Goes through double, so a fraction is cut off (12.9 gives 12) and whole numbers are exact up to
// 2^53. A missing key, null or a string gives 0.
std::int64_t wholeOrZero(const Json& object, const char* key) {
    const auto it = object.find(key);
    return it != object.end() && it->is_number() ? std::int64_t(it->get<double>()) : 0;
}

// Dereferences the user without a check, so it may be used only in routes that require a signed-in
// user.
std::string userOf(const RouteContext& c) { return c.user->name.toStdString(); }

// Administrators reach every task, others only their own. A foreign task gets the same 404 as a
// missing one, so the reply does not reveal that it exists. The result refers to the stored entry:
// changes through it persist, and it must not be used once the task is erased.
SyncTaskEntry& ownedTask(RouteContext& c, const std::string& id) {
    auto& tasks = c.state.slot<SyncBook>().tasks;
    const auto it = tasks.find(id);
    if (it == tasks.end() || (it->second.owner != userOf(c) && !c.user->admin)) c.fail(404, "not_found", "no such sync task");
    return it->second;
}

// The server folder of a task, clean and reachable by its owner.
std::string remoteDirOf(RouteContext& c, const SyncTaskEntry& entry) {
    const std::string dir = FileTree::normalize(text(entry.task, "remoteDir"));
    // Access is judged by the task owner's name but the caller's administrator flag, so the result
    // can differ when an administrator works on someone else's task.
    if (!FileTree::mayReach(entry.owner, c.user->admin, dir)) c.fail(403, "forbidden", "the task's folder is outside your folders");
    return dir;
}

// A relative path sent by a client, made clean; nullopt when it would leave the task's folder.
std::optional<std::string> cleanRelative(const std::string& raw) {
    // A refused path arrives as an HttpFailure and is turned into nullopt, which leaves the
    // reaction to the caller: the plan route fails the request, the delete route skips the path.
    try {
        const std::string clean = FileTree::normalize(raw);
        // The root here stands for the task's folder itself, which is not a file within it.
        // Otherwise the leading slash is dropped: "/docs/a.txt" becomes "docs/a.txt".
        if (clean == "/") return std::nullopt;
        return clean.substr(1);
    } catch (const HttpFailure&) {
        return std::nullopt;
    }
}

SyncFileList remoteFiles(RouteContext& c, const std::string& dir) {
    SyncFileList out;
    // Keys are relative to dir, the same form that cleanRelative gives the client's paths, so the
    // planner can match both sides by key.
    for (const auto& [path, node] : c.state.slot<FileTree>().filesUnder(dir))
        if (const auto rel = FileTree::relativeTo(dir, path)) out[*rel] = {std::int64_t(node->data.size()), node->mtimeMs};
    return out;
}

// The task's mode, conflict strategy and delete rule, read as the client reads them.
SyncRules rulesOf(const Json& task) {
    SyncRules rules;
    if (!text(task, "mode").empty()) rules.mode = text(task, "mode");
    const auto config = task.find("syncConfig");
    // Without a syncConfig object, deleteExtra and conflictStrategy keep the defaults of
    // SyncRules.
    if (config == task.end() || !config->is_object()) return rules;
    const auto flag = config->find("deleteExtra");
    // Only an explicit false turns this off; once a syncConfig exists, a missing flag, null or a
    // string all count as true.
    rules.deleteExtra = !(flag != config->end() && flag->is_boolean() && !flag->get<bool>());
    const std::string strategy = text(*config, "conflictStrategy");
    // An unknown strategy is ignored rather than refused, and the default stays.
    if (strategy == "prefer_newer" || strategy == "prefer_local" || strategy == "prefer_remote") rules.conflictStrategy = strategy;
    return rules;
}

// The key list is also a guard: id, status, lastRunAt, lastError and createdAt cannot be set from
// a body. An absent key keeps its old value, while a key sent as null overwrites it with null.
void applyTaskFields(Json& task, const Json& body) {
    for (const char* key : {"name", "deviceId", "deviceName", "mode", "localDir", "remoteDir", "include", "exclude", "filterConfig", "syncConfig"})
        if (body.contains(key)) task[key] = body[key];
    task["updatedAt"] = nowSeconds();
}

Json runFromReport(const Json& body, const std::string& id) {
    // Each applied action lands in exactly one counter, and the order of the tests decides which.
    // A conflict counts as such whether or not it is ok; next, anything not ok, or without "ok",
    // is a failure; an ok action of unknown kind is skipped. An ok upload, a conflict and a
    // download without "ok" give uploaded 1, conflicts 1, failed 1.
    std::int64_t uploaded = 0, downloaded = 0, deletedLocal = 0, deletedRemote = 0, skipped = 0, conflicts = 0, failed = 0;
    if (body.contains("applied") && body["applied"].is_array())
        for (const auto& a : body["applied"]) {
            if (!a.is_object()) continue;
            const std::string kind = text(a, "kind");
            const bool ok = a.value("ok", false);
            if (kind == "conflict") ++conflicts;
            else if (!ok) ++failed;
            else if (kind == "upload") ++uploaded;
            else if (kind == "download") ++downloaded;
            else if (kind == "deleteLocal") ++deletedLocal;
            else if (kind == "deleteRemote") ++deletedRemote;
            else ++skipped;
        }
    return {{"id", id},
            {"taskId", text(body, "taskId")},
            {"status", text(body, "status").empty() ? "done" : text(body, "status")},
            {"finishedAt", nowSeconds()},
            {"uploaded", uploaded},
            {"downloaded", downloaded},
            {"deletedLocal", deletedLocal},
            {"deletedRemote", deletedRemote},
            {"skipped", skipped},
            {"conflicts", conflicts},
            {"failed", failed},
            {"bytes", wholeOrZero(body, "bytes")},
            {"error", body.contains("error") ? body["error"] : Json(nullptr)}};
}

// After a run, the files that both sides hold, as the server holds them: the server's files less those whose
// action failed or was left as a conflict.
SyncKnownFiles knownAfter(const SyncFileList& remote, const Json& body) {
    // The "ok" flag decides, not the kind, and an action without it counts as failed. Paths are
    // compared as sent, so they must be spelled like the relative keys of the file list. With
    // a.txt and b.txt on the server and b.txt reported as not ok, only a.txt becomes known.
    std::set<std::string> failed;
    if (body.contains("applied") && body["applied"].is_array())
        for (const auto& a : body["applied"])
            if (a.is_object() && !a.value("ok", false)) failed.insert(text(a, "path"));
    SyncKnownFiles known;
    for (const auto& [path, file] : remote)
        if (!failed.count(path)) known[path] = file;
    return known;
}

}  // namespace

TESTSERVER_ROUTES(sync) {
    router.get("/api/v1/sync/tasks", [](RouteContext& c) {
        Json items = Json::array();
        // Lists the caller's own tasks even for administrators, who can still open others by id.
        for (const auto& [id, entry] : c.state.slot<SyncBook>().tasks)
            if (entry.owner == userOf(c)) items.push_back(entry.task);
        c.json({{"items", items}});
    });

    router.post("/api/v1/sync/tasks/upsert", [](RouteContext& c) {
        const Json body = c.body();
        for (const char* key : {"name", "localDir", "remoteDir"})
            if (text(body, key).empty()) c.fail(400, "bad_request", std::string(key) + " is required");
        if (!FileTree::mayReach(userOf(c), c.user->admin, FileTree::normalize(text(body, "remoteDir"))))
            c.fail(403, "forbidden", "the folder is outside your folders");
        SyncBook& book = c.state.slot<SyncBook>();
        const std::string id = text(body, "id");
        // An id in the body means update: an unknown one gives 404 and never creates a task under
        // that id. The entry's run history stays.
        if (!id.empty()) {
            SyncTaskEntry& entry = ownedTask(c, id);
            applyTaskFields(entry.task, body);
            c.json({{"ok", true}, {"task", entry.task}});
            return;
        }
        // Tasks and runs draw on the same counter, so after "sync-1" the first run is "run-2".
        const std::string newId = "sync-" + std::to_string(++book.counter);
        Json task = {{"id", newId}, {"status", "idle"}, {"lastRunAt", nullptr}, {"lastError", nullptr}, {"createdAt", nowSeconds()}};
        applyTaskFields(task, body);
        // The last field, the known files, stays nullopt until a report that is not "failed" fills
        // it, which keeps "no finished run yet" distinct from "no files in common".
        book.tasks[newId] = SyncTaskEntry{userOf(c), task, {}, std::nullopt};
        c.json({{"ok", true}, {"task", task}});
    });

    router.post("/api/v1/sync/tasks/delete", [](RouteContext& c) {
        const std::string id = text(c.body(), "id");
        // Called only for its 404; without it, anyone could erase a task by its id.
        ownedTask(c, id);
        c.state.slot<SyncBook>().tasks.erase(id);
        c.json({{"ok", true}});
    });

    router.get("/api/v1/sync/runs", [](RouteContext& c) {
        const SyncTaskEntry& entry = ownedTask(c, c.query("taskId"));
        const auto limit = std::size_t(std::clamp<std::int64_t>(c.queryInt("limit", 50), 1, 500));
        Json items = Json::array();
        // Runs are appended as they are reported, so walking backwards gives the newest first and
        // the limit drops the oldest.
        for (auto it = entry.runs.rbegin(); it != entry.runs.rend() && items.size() < limit; ++it) items.push_back(*it);
        c.json({{"items", items}});
    });

    router.post("/api/v1/sync/probe", [](RouteContext& c) {
        FileTree& tree = c.state.slot<FileTree>();
        tree.ensureHome(userOf(c));
        std::string dir;
        try {
            dir = FileTree::normalize(text(c.body(), "remoteDir"));
        } catch (const HttpFailure&) {
            // A probe answers a bad path with "not allowed" instead of an error, and leaves out
            // remoteDir because there is no clean path to show.
            c.json({{"allowed", false}, {"exists", false}, {"writable", false}});
            return;
        }
        // The root is refused as a sync folder for everyone, administrators included.
        const bool allowed = dir != "/" && FileTree::mayReach(userOf(c), c.user->admin, dir);
        const FileNode* node = allowed ? tree.find(dir) : nullptr;
        // A folder that does not exist yet counts as writable, so an allowed new path gives exists
        // false and writable true. An existing file at that path gives exists true and writable
        // false.
        c.json({{"allowed", allowed}, {"exists", node != nullptr}, {"writable", allowed && (!node || node->dir)}, {"remoteDir", dir}});
    });

    router.post("/api/v1/sync/plan", [](RouteContext& c) {
        const Json body = c.body();
        SyncTaskEntry& entry = ownedTask(c, text(body, "taskId"));
        const std::string dir = remoteDirOf(c, entry);
        SyncFileList local;
        // A missing or malformed list is treated as an empty local side, not as an error.
        if (body.contains("local") && body["local"].is_array())
            for (const auto& f : body["local"]) {
                if (!f.is_object()) continue;
                const auto rel = cleanRelative(text(f, "path"));
                // One bad path fails the whole plan, since leaving it out would make the file look
                // absent on the client.
                if (!rel) c.fail(400, "bad_path", "a local path leaves the task's folder: " + text(f, "path"));
                // If two sent paths clean to the same key, the later one wins.
                local[*rel] = {wholeOrZero(f, "size"), wholeOrZero(f, "mtimeMs")};
            }
        c.json(planSync(local, remoteFiles(c, dir), entry.known, rulesOf(entry.task)));
    });

    router.post("/api/v1/sync/report", [](RouteContext& c) {
        const Json body = c.body();
        SyncTaskEntry& entry = ownedTask(c, text(body, "taskId"));
        Json run = runFromReport(body, "run-" + std::to_string(++c.state.slot<SyncBook>().counter));
        entry.runs.push_back(run);
        entry.task["lastRunAt"] = run["finishedAt"];
        entry.task["lastError"] = run["error"];
        entry.task["status"] = run["status"] == "failed" ? "error" : "idle";
        // Reads the server's files as they are now, so the client must finish its transfers before
        // it reports. A failed run leaves the known files of the run before untouched; any other
        // run replaces them as a whole.
        if (run["status"] != "failed") entry.known = knownAfter(remoteFiles(c, remoteDirOf(c, entry)), body);
        c.json({{"ok", true}, {"run", run}});
    });

    router.post("/api/v1/sync/deleteRemote", [](RouteContext& c) {
        const Json body = c.body();
        SyncTaskEntry& entry = ownedTask(c, text(body, "taskId"));
        const std::string dir = remoteDirOf(c, entry);
        FileTree& tree = c.state.slot<FileTree>();
        std::int64_t removed = 0;
        if (body.contains("paths") && body["paths"].is_array())
            for (const auto& p : body["paths"]) {
                const auto rel = p.is_string() ? cleanRelative(p.get<std::string>()) : std::nullopt;
                // Unlike in the plan, a bad path is passed over and the rest are still deleted;
                // the client can see this from "removed" being lower than the number it sent.
                if (!rel) continue;
                // The root is replaced by an empty prefix to avoid a double slash: "/" and "a.txt"
                // give "/a.txt", "/media" and "a.txt" give "/media/a.txt".
                const std::string path = (dir == "/" ? "" : dir) + "/" + *rel;
                const FileNode* node = tree.find(path);
                // Only files are deleted. Folders and paths already gone are skipped without being
                // counted.
                if (!node || node->dir) continue;
                tree.remove(path);
                tree.log(userOf(c), "delete", "ok", path, "sync");
                ++removed;
            }
        c.json({{"ok", true}, {"removed", removed}});
    });

    router.post("/api/v1/sync/device/claimLegacy", [](RouteContext& c) {
        const std::string device = text(c.body(), "deviceId");
        if (device.empty()) c.fail(400, "bad_request", "deviceId is required");
        std::int64_t claimed = 0;
        // Takes only the caller's own tasks that name no device, so tasks bound to another device
        // stay with it and a repeated claim returns 0.
        for (auto& [id, entry] : c.state.slot<SyncBook>().tasks)
            if (entry.owner == userOf(c) && text(entry.task, "deviceId").empty()) {
                entry.task["deviceId"] = device;
                ++claimed;
            }
        c.json({{"ok", true}, {"claimed", claimed}});
    });
}

}  // namespace testserver
