#pragma once

#include <QString>
#include <qcoro/qcorotask.h>

namespace nas {

class SettingsStore;

// The local folders the user chose on this device for sync tasks. A task's local folder comes from the server's
// task list, so a server could point a task of this device at any folder; a run starts only in a folder chosen
// here (in the task editor, or confirmed once on the sync page).
class SyncLocalFolders {
public:
    explicit SyncLocalFolders(SettingsStore& store) : _store(&store) {}
    static SyncLocalFolders instance();

    bool contains(const QString& folder) const;
    QCoro::Task<void> add(QString folder);

    // The form in which folders are compared: separators as "/", no "." or ".." segments, no trailing "/".
    static QString normalized(const QString& folder);

private:
    SettingsStore* _store;
};

}  // namespace nas
