/*
 * Compares two file lists and returns the actions that would bring them together, with counts; it
 * touches no files itself. planSync walks the local paths, then the remote paths that have no
 * local file, so each path is judged once. Planner names the action for a path from the task's
 * rules and the files known from the last run, or returns null when there is nothing to do.
 */
#include "testserver/sync_planner.h"

namespace testserver {
namespace {

using Json = nlohmann::ordered_json;

// File times of the two sides count as equal within this margin (file systems round them differently).
constexpr std::int64_t kTimeSlackMs = 2000;

// A missing side is passed as null and written as zeros, so the answer has the same keys for each
// action.
Json action(const char* kind, const std::string& path, const SyncFileInfo* local, const SyncFileInfo* remote, const char* reason) {
    return {{"kind", kind},
            {"path", path},
            {"size", local ? local->size : 0},
            {"mtimeMs", local ? local->mtimeMs : 0},
            {"remoteSize", remote ? remote->size : 0},
            {"remoteMtimeMs", remote ? remote->mtimeMs : 0},
            {"reason", reason}};
}

// The margin is inclusive: equal sizes with times 2000 ms apart match, 2001 ms apart do not.
bool sameFile(const SyncFileInfo& a, const SyncFileInfo& b) {
    const std::int64_t dt = a.mtimeMs - b.mtimeMs;
    return a.size == b.size && dt <= kTimeSlackMs && dt >= -kTimeSlackMs;
}

// Holds references to the arguments of planSync, so it must not outlive that call.
class Planner {
public:
    Planner(const std::optional<SyncKnownFiles>& known, const SyncRules& rules) : _known(known), _rules(rules) {}

    // Whether this side's file differs from what the last run left; true without a last run.
    bool changedSince(const std::string& path, const SyncFileInfo& now) const {
        if (!_known) return true;
        const auto it = _known->find(path);
        return it == _known->end() || !sameFile(it->second, now);
    }
    const SyncFileInfo* lastRun(const std::string& path) const {
        if (!_known) return nullptr;
        const auto it = _known->find(path);
        return it == _known->end() ? nullptr : &it->second;
    }

    // The one-way modes decide before the last run is looked at, so an edit on the receiving side
    // is overwritten.
    const char* bothSides(const std::string& path, const SyncFileInfo& l, const SyncFileInfo& r) const {
        if (sameFile(l, r)) return nullptr;
        if (_rules.mode == "upload_only") return "upload";
        if (_rules.mode == "download_only") return "download";
        const bool localChanged = changedSince(path, l), remoteChanged = changedSince(path, r);
        if (localChanged && !remoteChanged) return "upload";
        if (remoteChanged && !localChanged) return "download";
        // Reached when both sides changed, but also when neither did: with a known time of 10000,
        // local 8500 and remote 11500 are each within the margin of it, yet 3000 apart from each
        // other.
        return byStrategy(l, r);
    }

    const char* byStrategy(const SyncFileInfo& l, const SyncFileInfo& r) const {
        if (_rules.conflictStrategy == "prefer_local") return "upload";
        if (_rules.conflictStrategy == "prefer_remote") return "download";
        if (_rules.conflictStrategy != "prefer_newer") return "conflict";
        const std::int64_t dt = l.mtimeMs - r.mtimeMs;
        if (dt > kTimeSlackMs) return "upload";
        if (dt < -kTimeSlackMs) return "download";
        // Neither side is clearly newer, for example sizes 10 and 12 with times 5000 and 6500.
        return "conflict";
    }

    // A file on one side only (`here`: this computer): deleted on that side when the other side deleted it since the
    // last run, else copied over; none when the mode does neither. An edit since the last run that meets the other
    // side's delete is a conflict.
    const char* onlyOneSide(const std::string& path, const SyncFileInfo& file, bool here) const {
        const SyncFileInfo* was = lastRun(path);
        // In this mode the side is the source, so a file missing on the other side is copied again
        // instead of being deleted here.
        const std::string keepsThisSide = here ? "upload_only" : "download_only";
        if (_rules.deleteExtra && was && _rules.mode != keepsThisSide) return sameFile(*was, file) ? (here ? "deleteLocal" : "deleteRemote") : "conflict";
        // A one-way mode leaves a file alone that exists only on the receiving side and was not
        // settled by the delete rule above.
        if (_rules.mode == (here ? "download_only" : "upload_only")) return nullptr;
        return here ? "upload" : "download";
    }

private:
    const std::optional<SyncKnownFiles>& _known;
    const SyncRules& _rules;
};

}  // namespace

Json planSync(const SyncFileList& local, const SyncFileList& remote, const std::optional<SyncKnownFiles>& known, const SyncRules& rules) {
    const Planner planner(known, rules);
    Json actions = Json::array();
    std::map<std::string, std::int64_t> counts;
    std::int64_t bytes = 0;
    auto add = [&](const char* kind, const std::string& path, const SyncFileInfo* l, const SyncFileInfo* r, const char* reason) {
        // Null means no action, and this test must come before `kind` is used as a key or a
        // string.
        if (!kind) return;
        actions.push_back(action(kind, path, l, r, reason));
        ++counts[kind];
        if (std::string(kind) == "upload") bytes += l->size;
        if (std::string(kind) == "download") bytes += r->size;
    };

    for (const auto& [path, l] : local) {
        const auto r = remote.find(path);
        if (r != remote.end()) add(planner.bothSides(path, l, r->second), path, &l, &r->second, "changed");
        else add(planner.onlyOneSide(path, l, true), path, &l, nullptr, "only here");
    }
    for (const auto& [path, r] : remote)
        if (!local.count(path)) add(planner.onlyOneSide(path, r, false), path, nullptr, &r, "only on the server");
    Json stats = {{"bytes", bytes}};
    // counts[kind] creates a zero for a kind that did not occur, so the stats hold all five keys.
    for (const char* kind : {"upload", "download", "deleteLocal", "deleteRemote", "conflict"}) stats[kind] = counts[kind];
    return {{"actions", actions}, {"stats", stats}};
}

}  // namespace testserver
