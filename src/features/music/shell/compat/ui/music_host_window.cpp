/*
 * Keeps the host window in a QPointer, which turns null by itself when that window is destroyed.
 */
#include "features/music/shell/compat/ui/music_host_window.h"

#include <QPointer>
#include <QWidget>

namespace nas::music {
namespace {
QPointer<QWidget>& hostWindow() {
    static QPointer<QWidget> window;
    return window;
}
}  // namespace

QWidget* musicHostWindow() { return hostWindow(); }

void setMusicHostWindow(QWidget* window) { hostWindow() = window; }

}  // namespace nas::music
