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

// The actions that bring both sides together: the newer side wins, a file on one side only is copied, and a file
// is deleted only when the previous run saw it on both sides (`known`) and the task deletes extra files.
// Answer: {"actions": [{kind, path, size, mtimeMs, remoteSize, remoteMtimeMs, reason}], "stats": {...}}.
nlohmann::ordered_json planSync(const SyncFileList& local, const SyncFileList& remote,
                                const std::optional<std::set<std::string>>& known, const std::string& mode, bool deleteExtra);

struct SyncTaskEntry {
    std::string owner;
    nlohmann::ordered_json task;
    std::vector<nlohmann::ordered_json> runs;  // oldest first
    std::optional<std::set<std::string>> known;  // files both sides held after the last run
};

struct SyncBook {
    std::map<std::string, SyncTaskEntry> tasks;
    std::int64_t counter = 0;
};

}  // namespace testserver
