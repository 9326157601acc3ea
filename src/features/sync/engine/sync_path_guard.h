#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace nas {

// Which naming rules a plan path must meet besides the common ones.
enum class SyncNameRules { Posix, Windows };
SyncNameRules platformNameRules();

// Checks a server-given relative path before the engine writes or deletes it locally. Common rules: not empty, not
// absolute, no drive letter or UNC form, no "." or ".." segment ("\" read as "/"), no temporary-file name. Windows
// rules add: no ":" in a name, no reserved device name (also with an extension), no name ending in "." or " ".
// Returns why the path is refused, or none.
std::optional<QString> refusedPlanPath(const QString& path, SyncNameRules rules);

// Checks that `localPath` (the task root joined with a checked relative path) stays inside `root` once links and
// junctions are resolved: the deepest existing folder above it must lie in the root's real location.
std::optional<QString> escapesRoot(const QString& root, const QString& localPath);

// Whether names that differ only in case name one file in this folder's volume.
bool isCaseInsensitiveVolume(const QString& folder);

}  // namespace nas
