/*
 * Seeds two playlists and hands out ids from one rising counter, which filling with made-up lists
 * does not reset.
 */
#include "testserver/data/music_compat_playlists.h"

#include <cstdio>

namespace testserver {

MusicCompatPlaylists::MusicCompatPlaylists() {
    lists.push_back({nextId++, "Night Drive", "2026-01-05 10:00:00", {1, 2, 3}});
    lists.push_back({nextId++, "Quiet Mornings", "2026-02-11 08:30:00", {4}});
}

CompatPlaylist* MusicCompatPlaylists::byId(std::int64_t id) {
    for (auto& l : lists)
        if (l.id == id) return &l;
    return nullptr;
}

void MusicCompatPlaylists::fill(int count) {
    lists.clear();
    for (int i = 1; i <= count; ++i) {
        char when[32];
        // Playlist 75 reads 01:15; from 1440 on the clock starts again at 00:00 of the same day.
        std::snprintf(when, sizeof when, "2026-03-01 %02d:%02d:00", (i / 60) % 24, i % 60);
        lists.push_back({nextId++, "Mix " + std::to_string(i), when, {}});
    }
}

}  // namespace testserver
