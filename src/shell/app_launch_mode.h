#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace nas {

// What the root view shows once someone is signed in: the whole shell, or one feature's page alone.
enum class AppLaunchMode { full, photo, music, sync };

// The window title of a mode, translated now (the frame re-reads it on every rebuild).
QString launchModeTitle(AppLaunchMode mode);

// The mode's name on the command line: "full", "photo", "music" or "sync".
QString launchModeName(AppLaunchMode mode);
std::optional<AppLaunchMode> launchModeFromName(const QString& name);

// The program's command line: `--launch-mode=full|photo|music|sync` (full when absent) and `--help`.
struct LaunchArguments {
    AppLaunchMode mode = AppLaunchMode::full;
    bool help = false;
    QString error;  // empty when the line was understood

    bool ok() const { return error.isEmpty(); }
};
// Reads the arguments that the UI toolkit left (the program name first).
LaunchArguments parseLaunchArguments(const QStringList& arguments);
// The usage text printed for --help and after a mistake.
QString launchUsage();

}  // namespace nas
