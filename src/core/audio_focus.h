#pragma once

#include <qcoro/qcorotask.h>

#include <functional>

namespace nas {

// Only one player sounds at a time: a new owner stops the previous one before it takes the focus.
class AudioFocus {
public:
    using Stop = std::function<QCoro::Task<void>()>;

    static AudioFocus& instance();

    // Completes once the focus has changed hands. The same owner asking again only replaces its stop function.
    // A failing stop function is ignored. Players use PlayerAudioFocus. Make the stop function before the co_await:
    // GCC 12 destroys a lambda that is written inside an awaited expression twice, and with it what it captured.
    QCoro::Task<void> request(const void* owner, Stop stop);
    // Gives the focus up, but only when `owner` holds it.
    void release(const void* owner);

    const void* owner() const { return _owner; }
    bool holds(const void* owner) const { return owner && _owner == owner; }

private:
    const void* _owner = nullptr;
    Stop _stop;
};

}  // namespace nas
