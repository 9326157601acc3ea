#pragma once

// Names and server paths of backed-up files.

#include "features/photo/backup/engine/photo_backup_models.h"

#include <QString>

namespace nas::backup {

// A folder or file name that is safe as one server path segment: trimmed; separators, the characters file systems
// refuse and control characters become "_", and so do "." and ".."; empty gives "全部".
QString safeSegment(const QString& text);
// A file name made safe the same way, its extension kept.
QString safeFileName(const QString& name);
// From the last "." (when it is not the first character) to the end, as written; otherwise ".jpg".
QString extensionOf(const QString& name);
// "IMG_<year><month><day>_<hour><minute><second><extension>" in local time.
QString renamedByDate(const QString& name, qint64 takenAtMs);
// The motion clip's name of a live photo: the image's name without its extension, then ".mov".
QString pairedVideoName(const QString& displayName);
// "stem (n).ext" for n >= 1: the n-th alternative of a taken name.
QString numberedName(const QString& path, int n);

struct BackupItemPlace {
    QString displayName;
    QString albumName;
    qint64 takenAtMs = 0;
};

// <root>/MobilePhoto/<device>/<folder>/<file name>, the folder after the task's layout.
QString targetPathOf(const BackupTask& task, const QString& effectiveTargetDir, const BackupItemPlace& item);

// A target of the old default layout ("photo-backup" or below it).
bool isLegacyTarget(const QString& dir);

// True when the file's first bytes are those of a JPEG, PNG, GIF or BMP image.
bool looksLikeImage(const QString& path);

}  // namespace nas::backup
