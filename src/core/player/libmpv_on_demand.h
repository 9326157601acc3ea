#pragma once

namespace nas {

// Whether this process has opened libmpv: it does when its first player is made, not before.
bool libmpvOpened();

// Opens libmpv now, on the calling thread (a worker: it takes from a tenth to half a second), so that the first
// player neither waits for it nor finds the program's loader busy with it (a library the UI thread opens meanwhile,
// such as the OpenGL driver of a video page, waits for the loader).
void openLibmpvAhead();

}  // namespace nas
