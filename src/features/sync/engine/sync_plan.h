#pragma once

#include "features/sync/engine/sync_local_entry.h"
#include "features/sync/engine/sync_run_types.h"

#include <QSet>
#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

namespace nas {

class ApiClient;

// Asks the server for the plan of a run. An answer that is not a JSON object (a proxy's page, a number out of range,
// a list) fails with FormatError: the generic call would read it as an empty plan and report success.
QCoro::Task<Json> fetchSyncPlan(const ApiClient& client, Json body);

// The plan's "actions": absent or null is empty, non-map elements are skipped, any other non-list fails.
std::vector<SyncPlanAction> readPlanActions(const Json& plan);
// "stats"."bytes" as an integer; 0 when missing.
qint64 readPlanBytes(const Json& plan);
// Asks the server to delete files of the task's server folder; an answer that is not a JSON object fails with
// FormatError.
QCoro::Task<Json> deleteRemoteFiles(const ApiClient& client, Json body);
// "removed" of a remote-delete answer for `asked` paths. An answer that does not say what it removed (no count, an
// "error", an "ok" that is not true) or names more than was asked raises SyncError; a negative count raises
// RecordTypeError.
qint64 readRemovedCount(const Json& answer, qint64 asked);

// More local deletions than this, when they are also more than a quarter of the scanned files, need confirming.
inline constexpr qsizetype kMassDeletionShareFiles = 10;

// Why a plan must not be applied without the user's confirmation: on either side it would delete every file of a
// folder that holds at least `minimum` files, or more than kMassDeletionShareFiles files that are more than a
// quarter of the folder's. Each side is judged against the files it held before the run (locally the scanned
// files; on the server those the plan shows it holds, never the files the run is about to send), and the held
// deletion names both sides. None when the plan is fine.
std::optional<SyncMassDeletion> massDeletionOf(const std::vector<SyncLocalEntry>& scanned,
                                          const std::vector<SyncPlanAction>& actions, qsizetype minimum);

// Download paths that another download of the plan names with different case only.
QSet<QString> caseCollidingDownloads(const std::vector<SyncPlanAction>& actions);

}  // namespace nas
