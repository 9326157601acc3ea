#pragma once

#include "features/sync/engine/sync_local_entry.h"
#include "features/sync/engine/sync_task.h"

#include <QStringList>

#include <vector>

namespace nas {

// Lists every regular file below `root` (links never followed) that the patterns and the filter keep, sorted by
// path in UTF-16 code-unit order. Temporary download files are never listed. Runs on the calling thread; raises
// SyncFsError when a folder of the tree cannot be read. The caller checks that the root exists.
std::vector<SyncLocalEntry> scanTree(const QString& root, const QStringList& exclude, const SyncFilterConfig& filter,
                                     const QStringList& include);

// Removes every temporary download file below `root` (links never followed); returns how many. Errors of the
// listing end it quietly: what is left goes at the next run.
int removeTemporaryFiles(const QString& root);

}  // namespace nas
