/*
 * Turns enter and leave calls into opening and closing a hover menu. A leave only starts the
 * shared timer; the two flags are read when it fires, so the pointer can cross from button to menu
 * without closing it.
 */
#include "features/music/shell/sub_list/view/music_hover_menu_gate.h"

namespace nas::music {

MusicHoverMenuGate::MusicHoverMenuGate(std::function<void()> open, std::function<void()> close, std::unique_ptr<OneShotTimer> timer)
    : _open(std::move(open)), _close(std::move(close)), _timer(timer ? std::move(timer) : std::make_unique<QtOneShotTimer>()) {}

void MusicHoverMenuGate::enterButton() {
    _overButton = true;
    _timer->stop();
    _open();
}

void MusicHoverMenuGate::leaveButton() {
    _overButton = false;
    scheduleClose();
}

void MusicHoverMenuGate::enterMenu() {
    _overMenu = true;
    _timer->stop();
}

void MusicHoverMenuGate::leaveMenu() {
    _overMenu = false;
    scheduleClose();
}

// The button flag stays untouched, as the pointer may still rest there.
void MusicHoverMenuGate::menuClosed() {
    _overMenu = false;
    _timer->stop();
}

void MusicHoverMenuGate::cancel() { _timer->stop(); }

void MusicHoverMenuGate::scheduleClose() {
    _timer->start(kCloseDelayMs, [this] {
        if (!_overButton && !_overMenu) _close();
    });
}

}  // namespace nas::music
