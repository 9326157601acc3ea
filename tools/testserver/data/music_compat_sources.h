#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace testserver {

struct CompatSource {
    std::int64_t id = 0;
    std::string path;
    std::int64_t scanWhenStart = 0;
    std::int64_t scanWhenChange = 1;
    std::int64_t scanInterval = 0;
    std::int64_t scanIntervalMs = 0;
    std::string showType = "music";
};

// The music source folders of the older request vocabulary. Routes keep them in ServerState::slot<MusicCompatSources>().
struct MusicCompatSources {
    MusicCompatSources();

    std::vector<CompatSource> sources;
    std::int64_t nextId = 1;
    std::set<std::string> running;  // paths whose scan has not finished
    // Knobs.
    bool holdScans = false;                  // scans stay running (a second one of the same path is "reused")
    std::set<std::string> missingFolders;    // folders that read exists false
    std::set<std::string> refusedAdds;       // folders whose add is refused

    CompatSource* byId(std::int64_t id);
    nlohmann::ordered_json json(const CompatSource& source) const;
};

}  // namespace testserver
