/*
 * Seeds two scan sources and turns each into the client's JSON record, with the folder's existence
 * read from the missing-folder knob rather than from disk.
 */
#include "testserver/data/music_compat_sources.h"

namespace testserver {

MusicCompatSources::MusicCompatSources() {
    sources.push_back({nextId++, "/music", 1, 1, 0, 0, "music"});
    sources.push_back({nextId++, "/recordings", 0, 1, 1, 7'200'000, "series"});
}

// The pointer goes into the vector, so adding or removing a source can invalidate it; an unknown
// id gives null.
CompatSource* MusicCompatSources::byId(std::int64_t id) {
    for (auto& s : sources)
        if (s.id == id) return &s;
    return nullptr;
}

nlohmann::ordered_json MusicCompatSources::json(const CompatSource& s) const {
    return {{"id", s.id},
            {"path", s.path},
            {"exists", !missingFolders.count(s.path)},
            {"scan_when_start", s.scanWhenStart},
            {"scan_when_change", s.scanWhenChange},
            {"is_show", 1},
            {"show_type", s.showType},
            {"ctime", "2026-01-05 10:00:00"},
            {"scan_interval", s.scanInterval},
            {"scan_interval_ms", s.scanIntervalMs},
            {"last_scan_time", 0}};
}

}  // namespace testserver
