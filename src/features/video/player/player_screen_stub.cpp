/*
 * Switches a window to full screen and back, and leaves it alone when null or already in that
 * state.
 */
#include "features/video/player/player_screen_stub.h"

#include <QWidget>

namespace nas {

void enterPlayerFullscreen(QWidget* window, int, int) {
    if (window && !window->isFullScreen()) window->showFullScreen();
}

void exitPlayerFullscreen(QWidget* window, bool) {
    if (window && window->isFullScreen()) window->showNormal();
}

}  // namespace nas
