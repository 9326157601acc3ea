/*
 * Counts the process's libmpv handles under one mutex, from the start of their making to the end
 * of their destruction on a detached thread, so that a caller can wait for both.
 */
#include "core/player/mpv_handle_reaper.h"

#include <mpv/client.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace nas {

namespace {

struct Reaper {
    std::mutex mutex;
    std::condition_variable done;
    int live = 0;
    int destroying = 0;
    int making = 0;
};

Reaper& reaper() {
    // Never destroyed: a destroying thread may still hold it while the program exits.
    static Reaper* instance = new Reaper;
    return *instance;
}

}  // namespace

void noteMpvHandleMaking() {
    std::lock_guard lock(reaper().mutex);
    ++reaper().live;
    ++reaper().making;
}

void finishMpvHandleMaking(bool made) {
    Reaper& r = reaper();
    std::lock_guard lock(r.mutex);
    --r.making;
    if (!made) --r.live;
    r.done.notify_all();
}

int liveMpvHandles() {
    std::lock_guard lock(reaper().mutex);
    return reaper().live;
}

void destroyMpvHandleLater(mpv_handle* handle, std::function<void()> first) {
    if (!handle) {
        // No thread is started for null: `first` runs on the caller's, before this returns.
        if (first) first();
        return;
    }
    Reaper& r = reaper();
    {
        std::lock_guard lock(r.mutex);
        // Counted before the thread starts, so a wait begun right after this call cannot miss the
        // handle.
        ++r.destroying;
    }
    std::thread([handle, first = std::move(first), &r] {
        if (first) first();
        mpv_terminate_destroy(handle);
        std::lock_guard lock(r.mutex);
        --r.destroying;
        --r.live;
        r.done.notify_all();
    }).detach();
}

bool waitForMpvHandlesDestroyed(std::chrono::milliseconds limit) {
    Reaper& r = reaper();
    std::unique_lock lock(r.mutex);
    // A handle still in use is not waited for: with live 1, making 0 and destroying 0 this returns
    // true at once.
    return r.done.wait_for(lock, limit, [&r] { return r.destroying == 0 && r.making == 0; });
}

}  // namespace nas
