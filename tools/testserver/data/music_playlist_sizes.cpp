/*
 * Adds three playlists of fixed sizes to the ones already there, drawing ids from the library's
 * current rows.
 */
#include "testserver/data/music_playlist_sizes.h"

#include "testserver/data/music_compat_library.h"
#include "testserver/data/music_compat_playlists.h"
#include "testserver/server_state.h"

#include <mutex>

namespace testserver {
namespace {

std::vector<std::int64_t> firstTrackIds(const MusicCompatLibrary& library, std::size_t count) {
    std::vector<std::int64_t> ids;
    for (const CompatTrack& track : library.rows()) {
        if (ids.size() == count) break;
        // Only rows with a positive id and no show type count as tracks.
        if (track.id > 0 && track.showType.empty()) ids.push_back(track.id);
    }
    // With 5 usable rows and a count of 12, the ids 100000 to 100006 are added.
    for (std::int64_t bulk = 100000; ids.size() < count; ++bulk) ids.push_back(bulk);
    return ids;
}

}  // namespace

void addSizedMusicPlaylists(MusicCompatPlaylists& playlists, const MusicCompatLibrary& library) {
    playlists.lists.push_back({playlists.nextId++, "Empty Shelf", "2026-03-02 09:00:00", {}});
    playlists.lists.push_back({playlists.nextId++, "Harbor Dozen", "2026-03-03 09:00:00", firstTrackIds(library, 12)});
    playlists.lists.push_back({playlists.nextId++, "Long Haul", "2026-03-04 09:00:00", firstTrackIds(library, 400)});
}

void addSizedMusicPlaylists(ServerState& state) {
    // One lock covers both slots and the three additions, so other holders of the mutex see either
    // none or all.
    std::lock_guard lock(state.mutex);
    addSizedMusicPlaylists(state.slot<MusicCompatPlaylists>(), state.slot<MusicCompatLibrary>());
}

}  // namespace testserver
