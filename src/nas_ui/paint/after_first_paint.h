#pragma once

#include <functional>

class QWidget;

namespace nas::ui {

// Runs `then` once `window` (or any widget in it) has been painted and that paint has gone to the screen, on a later
// turn of the event loop. For work that may wait until the user sees something: started before the first paint, it
// delays it. Nothing runs if the window is deleted first.
void afterFirstPaint(QWidget* window, std::function<void()> then);

}  // namespace nas::ui
