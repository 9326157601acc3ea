#pragma once

#include "features/sync/engine/sync_task.h"

#include <QString>
#include <QStringList>

#include <exception>

namespace nas {

// The exclude presets offered under the pattern fields, in the order they are shown.
const QStringList& syncExcludePresets();

// One pattern per non-empty line, each trimmed; order and duplicates kept.
QStringList syncPatternLines(const QString& text);

// The exclude text after `preset` was chosen: unchanged when the list already holds it, else the list (trimmed,
// blank lines dropped) with the preset appended, one pattern per line.
QString withSyncPreset(const QString& excludeText, const QString& preset);

// The server folder as it is stored: drive ("D:\x") and share ("\\host\share", "//host") paths with "/"
// separators; any other path without its leading "/" characters (inner backslashes stay).
QString normalizeSyncRemoteDir(const QString& text);

// A typed number of minutes or bytes: the trimmed text as a decimal integer, 0 when it is empty or no integer.
qint64 parseSyncWholeNumber(const QString& text);

// The extension field: split at ",", each piece trimmed and one leading "." removed, empty pieces dropped.
QStringList parseSyncExtensions(const QString& text);

// The one-line description of a file filter shown on the rules step.
QString syncFilterSummary(const SyncFilterConfig& filter);

// A failure as the user is told it (errorMessageOf).
QString syncFailureText(const std::exception& failure);

// The folder pair line of the paths step.
QString syncPathSummary(const QString& localDir, const QString& remoteDir);

}  // namespace nas
