#pragma once

class QWidget;

namespace nas {

// The player's immersive mode on a desktop: the window goes full screen and back. Requests for screen orientations
// have no desktop form and are dropped.
void enterPlayerFullscreen(QWidget* window, int videoHeight, int videoWidth);
void exitPlayerFullscreen(QWidget* window, bool portraitOnly);

}  // namespace nas
