#pragma once

#include "features/music/shell/common/one_shot_timer.h"

#include <functional>
#include <memory>

namespace nas::music {

// Keeps a hover menu open while the pointer is over its button or over the menu: entering the button opens it,
// and 160 ms after the pointer left both it closes (coming back meanwhile keeps it open).
class MusicHoverMenuGate {
public:
    static constexpr int kCloseDelayMs = 160;

    MusicHoverMenuGate(std::function<void()> open, std::function<void()> close, std::unique_ptr<OneShotTimer> timer = nullptr);

    void enterButton();
    void leaveButton();
    void enterMenu();
    void leaveMenu();
    // The menu went (chosen, dismissed): the pointer is no longer over it.
    void menuClosed();
    void cancel();

    bool overButton() const { return _overButton; }
    bool overMenu() const { return _overMenu; }
    bool closing() const { return _timer->isActive(); }

private:
    void scheduleClose();

    std::function<void()> _open;
    std::function<void()> _close;
    std::unique_ptr<OneShotTimer> _timer;
    bool _overButton = false;
    bool _overMenu = false;
};

}  // namespace nas::music
