#pragma once

#include "features/sync/engine/sync_local_entry.h"

#include <QHash>
#include <QString>

namespace nas {

struct SyncTask;

// What each local file was when a run last left it in step with the server, by relative path.
using SyncedFiles = QHash<QString, SyncLocalEntry>;

// The synced files of each task and local folder, one small file per pair. A missing or unreadable file reads as
// nothing known (the first run of a task).
class SyncedStateStore {
public:
    // An empty folder means "sync-state" in the application's data folder.
    explicit SyncedStateStore(QString folder = {});

    SyncedFiles load(const SyncTask& task) const;
    // Written whole to a new file that then replaces the old one.
    void save(const SyncTask& task, const SyncedFiles& files) const;

private:
    QString fileOf(const SyncTask& task) const;

    QString _folder;
};

// Whether the file as scanned now differs from what it was when last synced in any of size, time, inode change
// time or inode; false for a file never synced.
bool editedSinceSynced(const SyncedFiles& synced, const SyncLocalEntry& now);

}  // namespace nas
