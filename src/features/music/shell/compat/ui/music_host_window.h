#pragma once

class QWidget;

namespace nas::music {

// The window over which the music kit shows its toasts and dialogs (the application's root window, set by the
// shell). While none is set the kit shows nothing.
QWidget* musicHostWindow();
void setMusicHostWindow(QWidget* window);

}  // namespace nas::music
