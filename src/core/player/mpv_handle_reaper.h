#pragma once

#include <chrono>
#include <functional>

struct mpv_handle;

namespace nas {

// Destroys a libmpv handle on a thread of its own: tearing a player down can block for a while (a network read
// that has to time out, an audio device that drains), and the UI thread must not wait for it. `first` runs on that
// thread before the handle goes (what must be released before the core, such as a render context).
void destroyMpvHandleLater(mpv_handle* handle, std::function<void()> first = {});

// Handles made (or being made) and not yet destroyed, in this process.
int liveMpvHandles();
// A handle being made on another thread: live, and waited for by waitForMpvHandlesDestroyed, until the making
// finishes; `made` false when it ended without a handle.
void noteMpvHandleMaking();
void finishMpvHandleMaking(bool made);

// Waits until every handle being made is made and every one given to destroyMpvHandleLater is gone; false when `limit` passed first.
// The program calls it before it exits.
bool waitForMpvHandlesDestroyed(std::chrono::milliseconds limit);

}  // namespace nas
