/*
 * Delays a search by handing a closure to a one-shot timer, whose start replaces the pending one.
 */
#include "features/music/shell/common/search_debouncer.h"

#include <algorithm>

namespace nas::music {

// A negative delay becomes 0, and without a timer passed in the event loop's own is used.
SearchDebouncer::SearchDebouncer(int delayMs, std::unique_ptr<OneShotTimer> timer)
    : _delayMs(std::max(0, delayMs)), _timer(timer ? std::move(timer) : std::make_unique<QtOneShotTimer>()) {}

void SearchDebouncer::submit(const QString& text, std::function<void(const QString&)> action) {
    // The trimmed text is held by value, so the caller's string may be gone when the timer fires.
    _timer->start(_delayMs, [trimmed = text.trimmed(), action = std::move(action)] {
        if (action) action(trimmed);
    });
}

void SearchDebouncer::cancel() { _timer->stop(); }

}  // namespace nas::music
