#include "core/player/mpv_handle_maker.h"

#include "core/player/mpv_handle_reaper.h"

#include <QObject>

#include <mutex>
#include <thread>
#include <utility>

namespace nas {

namespace {

// A made handle on its way to the receiver: destroyed when the call that hands it over is dropped unrun.
struct HandedHandle {
    mpv_handle* handle;
    explicit HandedHandle(mpv_handle* h) : handle(h) {}
    HandedHandle(const HandedHandle&) = delete;
    HandedHandle& operator=(const HandedHandle&) = delete;
    ~HandedHandle() { destroyMpvHandleLater(handle); }
    mpv_handle* take() { return std::exchange(handle, nullptr); }
};

}  // namespace

struct PendingMpvHandle::Shared {
    std::mutex mutex;
    bool abandoned = false;  // guarded by `mutex`
    QObject* receiver;
    std::function<void(mpv_handle*)> made;
};

PendingMpvHandle::PendingMpvHandle(std::function<mpv_handle*()> make, QObject* receiver, std::function<void(mpv_handle*)> made)
    : _shared(std::make_shared<Shared>()) {
    _shared->receiver = receiver;
    _shared->made = std::move(made);
    noteMpvHandleMaking();
    std::thread([shared = _shared, make = std::move(make)] {
        mpv_handle* handle = make();
        {
            std::lock_guard lock(shared->mutex);
            if (shared->abandoned) {
                destroyMpvHandleLater(handle);
            } else {
                // Posted while the owner cannot be destroyed: once queued, the call goes with the receiver's events,
                // and it hands nothing over once the owner has given up (the handle is then destroyed with `handed`).
                auto handed = std::make_shared<HandedHandle>(handle);
                QMetaObject::invokeMethod(
                    shared->receiver,
                    [handed, shared] {
                        {
                            std::lock_guard lock(shared->mutex);
                            if (shared->abandoned) return;
                        }
                        shared->made(handed->take());
                    },
                    Qt::QueuedConnection);
            }
        }
        // Last: a wait for every handle to be gone now sees this one as destroying, or as made and live.
        finishMpvHandleMaking(handle != nullptr);
    }).detach();
}

PendingMpvHandle::~PendingMpvHandle() {
    std::lock_guard lock(_shared->mutex);
    _shared->abandoned = true;
}

}  // namespace nas
