#pragma once

// The stand-in server's folder sync: tasks, their runs, and the plan that compares a client's file list with the
// server folder of a task. Kept in ServerState::slot<SyncBook>().

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace testserver {

struct SyncFileInfo {
    std::int64_t size = 0;
    std::int64_t mtimeMs = 0;
};

using SyncFileList = std::map<std::string, SyncFileInfo>;  // relative "/"-separated path -> file

// The files both sides held after the last run that did not fail, as the server held them.
using SyncKnownFiles = std::map<std::string, SyncFileInfo>;

// A task's rules as the plan applies them.
struct SyncRules {
    std::string mode = "bidirectional";  // or "upload_only", "download_only"
    std::string conflictStrategy = "manual";  // or "prefer_newer", "prefer_local", "prefer_remote"
    bool deleteExtra = true;
};

// The actions that bring both sides together. A side changed since the last run when its file differs from what
// that run left (`known`); without a last run both sides count as changed. A file changed on one side only is
// copied from it; a file changed on both is settled by the conflict strategy ("manual": a conflict for the user).
// A file on one side only is copied, or deleted when the last run saw it, the task deletes extra files and the
// other side did not change it since (an edit meets a delete: a conflict).
// Answer: {"actions": [{kind, path, size, mtimeMs, remoteSize, remoteMtimeMs, reason}], "stats": {...}}.
nlohmann::ordered_json planSync(const SyncFileList& local, const SyncFileList& remote, const std::optional<SyncKnownFiles>& known,
                                const SyncRules& rules);

struct SyncTaskEntry {
    std::string owner;
    nlohmann::ordered_json task;
    std::vector<nlohmann::ordered_json> runs;  // oldest first
    std::optional<SyncKnownFiles> known;  // files both sides held after the last run
};

struct SyncBook {
    std::map<std::string, SyncTaskEntry> tasks;
    std::int64_t counter = 0;
};

}  // namespace testserver
