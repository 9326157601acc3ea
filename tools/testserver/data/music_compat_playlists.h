#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testserver {

struct CompatPlaylist {
    std::int64_t id = 0;
    std::string name;
    std::string createTime;  // "2026-01-05 10:00:00": sorts as text
    std::vector<std::int64_t> indexIds;
};

// The playlists of the older music request vocabulary. Routes keep them in ServerState::slot<MusicCompatPlaylists>().
struct MusicCompatPlaylists {
    MusicCompatPlaylists();

    std::vector<CompatPlaylist> lists;
    std::int64_t nextId = 1;
    // Knobs.
    bool omitPagination = false;  // answer lists without their "pagination" object
    bool omitPageSize = false;    // a pagination without "page_size"

    CompatPlaylist* byId(std::int64_t id);
    // Made-up playlists "Mix 1" ... "Mix n", created a minute apart.
    void fill(int count);
};

}  // namespace testserver
