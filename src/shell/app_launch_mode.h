#pragma once

#include <QString>

namespace nas {

// What the root view shows once someone is signed in; the program always starts with `full`.
enum class AppLaunchMode { full, photo, music, sync };

// The window title of a mode, translated now (the frame re-reads it on every rebuild).
QString launchModeTitle(AppLaunchMode mode);

}  // namespace nas
