#pragma once

#include "features/sync/engine/sync_run_types.h"
#include "features/sync/engine/sync_task.h"

#include <QString>

#include <optional>
#include <vector>

namespace nas {

class SyncEngine;

// The tasks shown for a search text: all when it is blank, else those whose device name, local folder or server
// folder contains it (trimmed, case-insensitive). The task's own name is not searched.
std::vector<SyncTask> visibleSyncTasks(const std::vector<SyncTask>& tasks, const QString& query);
// The "automatic sync is off" strip: shown while it is off and a shown task has an interval.
bool showsAutoOffBanner(bool autoSync, const std::vector<SyncTask>& visible);

// Card texts: the title falls back from the name to the device name, then to the device id.
QString syncTaskTitle(const SyncTask& task);
QString syncModeKey(const QString& mode);
QString syncStatusKey(const QString& status);
QString syncConflictKey(const QString& conflict);
QString syncPhaseKey(const QString& phase);
// Local "yyyy-MM-dd HH:mm" of epoch seconds; "-" for 0 or less (and for times no calendar can show).
QString syncTimeText(qint64 seconds);

// A card counts its task as running while the engine runs it or holds an unfinished progress for it.
bool syncTaskCountsAsRunning(const SyncEngine& engine, const QString& taskId);

// The status a card shows: "running" while this computer runs the task, "error" when its last run here failed,
// else the server's.
QString shownSyncStatus(const SyncTask& task, const SyncEngine& engine);

// The snack after a run: the counters, or the error (the first error line when there is no error).
QString syncRunResultText(const SyncRunResult& result);

// The device a run would take the task from: its name, or its id when the name is empty. None when this
// device is not known yet, the task names no device, or it is this one.
std::optional<QString> otherSyncDevice(const SyncTask& task, const QString& thisDeviceId);

// "claimed" of a claim answer, truncated; 0 when absent or null; raises RecordTypeError for another type.
qint64 claimedTaskCount(const Json& answer);

}  // namespace nas
