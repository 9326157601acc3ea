#pragma once

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>

class QWidget;

namespace nas::ui {

// Runs `then` once `window` (or any widget in it) has been painted and that paint has gone to the screen, on a later
// turn of the event loop. For work that may wait until the user sees something: started before the first paint, it
// delays it. Nothing runs if the window is deleted first.
void afterFirstPaint(QWidget* window, std::function<void()> then);

// Awaited, the same for a coroutine: it goes on once `window` has been painted, or once the window is gone, or after
// `limit` (a window that is never painted, such as one started minimised, holds nothing up for long).
QCoro::Task<void> firstPaintOf(QWidget* window, std::chrono::milliseconds limit = std::chrono::seconds(1));

}  // namespace nas::ui
