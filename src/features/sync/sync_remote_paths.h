#pragma once

#include <QString>

#include <exception>
#include <vector>

namespace nas {

// Server folder paths as the remote folder picker handles them: drive paths ("D:/Data"), share paths ("//host/share"
// or "\\host\share") and paths relative to the user's home folder.

// Drive and share paths; a single leading "/" is relative to the home folder.
bool isAbsoluteSyncRemotePath(const QString& path);
// "/" separators, no trailing "/" except after a bare drive ("C:/").
QString syncRemoteToPosix(const QString& path);
// `name` below `base` ("" base gives `name`).
QString joinSyncRemote(const QString& base, const QString& name);
// The folder the picker opens first for the typed text (`home` is the server's home folder).
QString syncPickerStartFolder(const QString& initial, const QString& home);

// One breadcrumb: the segment's label and the folder it opens.
struct SyncPickerCrumb {
    QString label;
    QString path;
    bool operator==(const SyncPickerCrumb&) const = default;
};
// The crumbs of `current`, left to right; the last is the current folder itself. A leading "/" or "//" is kept in
// every crumb's path so that each crumb opens the folder it names.
std::vector<SyncPickerCrumb> syncPickerCrumbs(const QString& current);

// The picker's message for a failed server call.
QString describeSyncPickerFailure(const std::exception& failure);
QString describeSyncPickerFailure(const std::exception_ptr& failure);

}  // namespace nas
