#include "core/audio_focus.h"

namespace nas {

AudioFocus& AudioFocus::instance() {
    static AudioFocus focus;
    return focus;
}

QCoro::Task<void> AudioFocus::request(const void* owner, Stop stop) {
    if (_owner && _owner != owner) {
        // Clear the previous owner first, so that its stop function can never run twice.
        Stop previous = std::move(_stop);
        _owner = nullptr;
        _stop = nullptr;
        if (previous) {
            try {
                co_await previous();
            } catch (...) {
                // The previous player failing to stop must not keep the new one from taking the focus.
            }
        }
    }
    _owner = owner;
    _stop = std::move(stop);
}

void AudioFocus::release(const void* owner) {
    if (_owner != owner) return;
    _owner = nullptr;
    _stop = nullptr;
}

}  // namespace nas
