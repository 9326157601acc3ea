#pragma once

namespace nas::music {

// Makes the music area's shell show the area player's dock and full-screen stage.
void installMusicPlayerViews();

}  // namespace nas::music
