#pragma once

namespace nas::music {

class MusicPlayServiceController;
struct MusicListItem;

// What every list of tracks (the song grid, the detail track tables, the sub-lists) asks of one track.

// Switches to the file browser at the track's folder ("" does nothing).
void openTrackInFiles(const MusicListItem& item);

// Whether the player's current track is this one, by playable path (ids may differ).
bool isTrackCurrent(const MusicListItem& item, const MusicPlayServiceController& player);

}  // namespace nas::music
