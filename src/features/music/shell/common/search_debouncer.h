#pragma once

#include "features/music/shell/common/one_shot_timer.h"

#include <QString>

#include <functional>
#include <memory>

namespace nas::music {

// Runs a search once typing pauses: each submit replaces the pending one and restarts the delay; the action gets
// the text trimmed. Owned by its controller, which cancels it when it closes.
class SearchDebouncer {
public:
    explicit SearchDebouncer(int delayMs, std::unique_ptr<OneShotTimer> timer = nullptr);

    void submit(const QString& text, std::function<void(const QString&)> action);
    void cancel();
    bool isActive() const { return _timer->isActive(); }
    int delayMs() const { return _delayMs; }

private:
    int _delayMs;
    std::unique_ptr<OneShotTimer> _timer;
};

}  // namespace nas::music
