#pragma once

#include "shell/vidizov_app.h"

#include <qcoro/qcorotask.h>

#include <functional>

namespace nas {

class ApiSession;
class AppSettings;
class DesktopTray;
class SettingsStore;
class SyncTrayBridge;

// The process-wide services that start-up brings up, in its order; tests pass their own.
struct StartupServices {
    AppSettings* appearance = nullptr;
    SettingsStore* settings = nullptr;
    ApiSession* session = nullptr;
    std::function<QCoro::Task<void>()> initTranslation;
    std::function<void()> installErrorReporting;
    std::function<QCoro::Task<void>()> initPlayback;
    std::function<QCoro::Task<void>()> activateBackgroundAudio;
    // Started on worker threads once the window is up: loading that the first use of a page would otherwise do on
    // the UI thread.
    std::function<void()> preloadInBackground;
    DesktopTray* tray = nullptr;
    SyncTrayBridge* syncTray = nullptr;
    RootPages pages;

    // The real services of this process.
    static StartupServices process();
};

// Start-up: settings and translation, then the root view at once (shown, with its spinner) and the background
// preloading, then the session
// restore (which waits a bounded time for the server), error reporting, playback, background audio, tray and sync
// tray bridge. Returns the root view. A failing step is written to the debug output and start-up goes on: it always
// ends with a window.
QCoro::Task<VidiZovApp*> startVidizovApp(StartupServices services, AppLaunchMode mode = AppLaunchMode::full);

// The program: the UI toolkit, the command line (--launch-mode; a mistake prints the usage and ends with 2),
// start-up, then the event loop until the tray's "quit".
int runVidizovApp(int argc, char** argv);

// The signed-in page of each launch mode; modes whose feature is not built yet get an empty page.
QWidget* signedInPage(AppLaunchMode mode);

}  // namespace nas
