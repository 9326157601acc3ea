#pragma once

#include <QString>

namespace nas::music {

class MusicPlayServiceController;
struct MusicListItem;

// What every list of tracks (the song grid, the detail track tables, the sub-lists) asks of one track.

// Switches to the file browser at the track's folder ("" does nothing).
void openTrackInFiles(const MusicListItem& item);

// Whether the player's current track is this one, by playable path (ids may differ).
bool isTrackCurrent(const MusicListItem& item, const MusicPlayServiceController& player);
// The playable path of the player's current track, trimmed; "" when it has none.
QString currentTrackPath(const MusicPlayServiceController& player);

}  // namespace nas::music
