#pragma once

#include <QString>

#include <chrono>

namespace nas::music {

struct FormatUtil {
    // "mm:ss" below an hour, "h:mm:ss" from an hour on; negative counts as 0.
    static QString formatDurationSeconds(qint64 seconds);
    // The duration's whole seconds, fractions dropped.
    static QString formatDuration(std::chrono::microseconds duration);
};

// The folder to browse for a file or folder path: backslashes become "/", trailing "/" go, and a last segment
// with a dot is taken as a file name and dropped. "" when nothing is left.
QString browseFolderPathMusic(const QString& path);

}  // namespace nas::music
