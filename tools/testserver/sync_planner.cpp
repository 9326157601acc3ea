#include "testserver/sync_planner.h"

namespace testserver {
namespace {

using Json = nlohmann::ordered_json;

// File times of the two sides count as equal within this margin (file systems round them differently).
constexpr std::int64_t kTimeSlackMs = 2000;

Json action(const char* kind, const std::string& path, const SyncFileInfo* local, const SyncFileInfo* remote, const char* reason) {
    return {{"kind", kind},
            {"path", path},
            {"size", local ? local->size : 0},
            {"mtimeMs", local ? local->mtimeMs : 0},
            {"remoteSize", remote ? remote->size : 0},
            {"remoteMtimeMs", remote ? remote->mtimeMs : 0},
            {"reason", reason}};
}

const char* bothSides(const SyncFileInfo& l, const SyncFileInfo& r, const std::string& mode) {
    const std::int64_t dt = l.mtimeMs - r.mtimeMs;
    const bool sameTime = dt <= kTimeSlackMs && dt >= -kTimeSlackMs;
    if (sameTime && l.size == r.size) return nullptr;
    if (mode == "upload_only") return "upload";
    if (mode == "download_only") return "download";
    if (sameTime) return "conflict";
    return dt > 0 ? "upload" : "download";
}

}  // namespace

Json planSync(const SyncFileList& local, const SyncFileList& remote, const std::optional<std::set<std::string>>& known,
              const std::string& mode, bool deleteExtra) {
    Json actions = Json::array();
    std::map<std::string, std::int64_t> counts;
    std::int64_t bytes = 0;
    auto add = [&](const char* kind, const std::string& path, const SyncFileInfo* l, const SyncFileInfo* r, const char* reason) {
        actions.push_back(action(kind, path, l, r, reason));
        ++counts[kind];
        if (std::string(kind) == "upload") bytes += l->size;
        if (std::string(kind) == "download") bytes += r->size;
    };
    const auto wasKnown = [&](const std::string& path) { return known && known->count(path) > 0; };
    const bool mayDelete = deleteExtra;

    for (const auto& [path, l] : local) {
        const auto r = remote.find(path);
        if (r != remote.end()) {
            if (const char* kind = bothSides(l, r->second, mode)) add(kind, path, &l, &r->second, "changed");
            continue;
        }
        // Only here: either new locally, or removed on the server since the last run.
        if (mayDelete && wasKnown(path) && mode != "upload_only") add("deleteLocal", path, &l, nullptr, "removed on server");
        else if (mode != "download_only") add("upload", path, &l, nullptr, "new locally");
    }
    for (const auto& [path, r] : remote) {
        if (local.count(path)) continue;
        if (mayDelete && wasKnown(path) && mode != "download_only") add("deleteRemote", path, nullptr, &r, "removed locally");
        else if (mode != "upload_only") add("download", path, nullptr, &r, "new on server");
    }
    Json stats = {{"bytes", bytes}};
    for (const char* kind : {"upload", "download", "deleteLocal", "deleteRemote", "conflict"}) stats[kind] = counts[kind];
    return {{"actions", actions}, {"stats", stats}};
}

}  // namespace testserver
