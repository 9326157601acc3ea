#pragma once

#include <QString>

#include <chrono>
#include <functional>

class QWidget;

namespace nas::sweep {

// Whether what `top` shows has come to rest, so that a grab of it shows what a person sees: no spinner of a page
// still loading, no picture still asked for or decoding, no animation with an end still running, every snack on
// show faded in, and no short single-shot timer about to fire (a view that asks for its pictures once a scroll has
// ended). Animations that never end (a spinning disc, a scrolling title) are part of the resting look.
bool paintSettled(QWidget* top);

// What keeps `top` from resting, for a failure's message.
QString unsettledWhy(QWidget* top);

// Takes every animation of `top` that has an end to its end at once (a scroll bar fading out, a snack fading in), as
// waiting for it would.
void finishAnimations(QWidget* top);

// The event loop run with the thread asleep between events and looks (a busy loop would take a core from the other
// tests of a loaded machine): for `duration`, or until `condition` holds or `limit` (scaled as the tests' waits are)
// passes; idleUntil tells whether it holds.
void idleFor(std::chrono::milliseconds duration);
bool idleUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit);

}  // namespace nas::sweep
