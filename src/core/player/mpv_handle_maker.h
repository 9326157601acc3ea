#pragma once

#include <functional>
#include <memory>

class QObject;
struct mpv_handle;

namespace nas {

// Makes a libmpv handle on a thread of its own: creating and initialising the engine takes several milliseconds,
// tens the first time in a process, too long for one turn of the UI thread. `make` runs on that thread and returns
// the ready handle, or null (having destroyed what it made). `made` then runs on `receiver`'s thread with it, unless
// this object or the receiver is gone by then: a handle nobody takes is destroyed on a thread of its own.
class PendingMpvHandle {
public:
    PendingMpvHandle(std::function<mpv_handle*()> make, QObject* receiver, std::function<void(mpv_handle*)> made);
    // No call of `made` after this returns.
    ~PendingMpvHandle();
    PendingMpvHandle(const PendingMpvHandle&) = delete;
    PendingMpvHandle& operator=(const PendingMpvHandle&) = delete;

private:
    struct Shared;
    std::shared_ptr<Shared> _shared;
};

}  // namespace nas
