#pragma once

#include "nas_core/api/json/json_value.h"
#include "features/sync/engine/sync_failure.h"

#include <QString>

#include <optional>

namespace nas {

// One scanned local file.
struct SyncLocalEntry {
    QString path;  // relative to the task folder, "/"-separated
    qint64 size = 0;
    qint64 mtimeMs = 0;
    // The inode change time and the inode: an edit that keeps the size and puts the time back still moves these.
    qint64 changeNs = 0;
    quint64 inode = 0;

    Json toJson() const { return Json{{"path", path.toStdString()}, {"size", size}, {"mtimeMs", mtimeMs}}; }
    bool operator==(const SyncLocalEntry&) const = default;
};

// What a local path is, without following a final link.
struct SyncFileStat {
    bool regular = false;
    qint64 size = 0;
    qint64 mtimeMs = 0;
    qint64 changeNs = 0;
    quint64 inode = 0;

    // Whether this is the file as `entry` saw it: same size, times and inode.
    bool sameAs(const SyncLocalEntry& entry) const {
        return size == entry.size && mtimeMs == entry.mtimeMs && changeNs == entry.changeNs && inode == entry.inode;
    }
};
std::optional<SyncFileStat> statLocal(const QString& path);

// A local file-system failure, with the path it concerns; `detail` (with the system's text) is for the log.
class SyncFsError : public SyncError {
public:
    SyncFsError(const QString& detail, QString path, QString code = sync_code::localFile)
        : SyncError(std::move(code), detail), _path(std::move(path)) {}
    const QString& path() const { return _path; }

private:
    QString _path;
};

// Downloads land in "<name>" + this first, beside their target; the scan never lists them and a run start removes
// the ones a killed client left. The marker keeps a user's own file that merely ends in ".synctmp" out of both.
inline const QString kSyncTempSuffix = QStringLiteral(".vidizovos-part.synctmp");

// The folder beside a file that a download replaces, where a second link to the old version waits for the trash.
// The scan never enters it and a run start removes one that a killed client left.
inline const QString kSyncReplacedFolder = QStringLiteral(".vidizovos-replaced") + kSyncTempSuffix;

// Moves a file to the trash; false where the volume has none (the file is then left where it is). With `restoredTo`
// (a path in the same folder tree), the trash names that as the place the file came from, so that restoring it
// puts it there (a second link of a replaced file goes to the trash from a folder of its own).
bool moveFileToTrash(const QString& path, const QString& restoredTo = {});

}  // namespace nas
