/*
 * Turns sync tasks, engine state and run results into what the page shows: filtered lists, titles,
 * translation keys and message texts. The functions keep no changing state and ask the engine
 * afresh at each call, so a shown status is as current as the call that asked for it. Mode,
 * status, conflict and phase strings that match no known value fall to a default key instead of
 * failing.
 */
#include "features/sync/sync_page_model.h"

#include "features/sync/engine/sync_engine.h"
#include "features/sync/sync_failure_text.h"
#include "nas_core/api/json/lenient_json.h"
#include "nas_core/i18n.h"
#include "nas_ui/format/format_helpers.h"

#include <algorithm>

namespace nas {

std::vector<SyncTask> visibleSyncTasks(const std::vector<SyncTask>& tasks, const QString& query) {
    const QString q = query.trimmed().toLower();
    if (q.isEmpty()) return tasks;
    std::vector<SyncTask> out;
    // Both sides are lowercased, so the query " NAS " becomes "nas" and finds the local folder
    // "/data/Nas/docs". The copy keeps the order of the tasks.
    std::copy_if(tasks.begin(), tasks.end(), std::back_inserter(out), [&](const SyncTask& t) {
        return t.deviceName.toLower().contains(q) || t.localDir.toLower().contains(q) || t.remoteDir.toLower().contains(q);
    });
    return out;
}

bool showsAutoOffBanner(bool autoSync, const std::vector<SyncTask>& visible) {
    // Tasks with an interval of 0 don't count, and an empty list gives false, so a search that
    // hides the last interval task hides the strip too.
    return !autoSync && std::any_of(visible.begin(), visible.end(), [](const SyncTask& t) { return t.syncConfig.intervalMinutes > 0; });
}

QString syncTaskTitle(const SyncTask& task) {
    if (!task.name.isEmpty()) return task.name;
    return task.deviceName.isEmpty() ? task.deviceId : task.deviceName;
}

QString syncModeKey(const QString& mode) {
    if (mode == u"upload_only") return QStringLiteral("sync.modeUp");
    if (mode == u"download_only") return QStringLiteral("sync.modeDown");
    return QStringLiteral("sync.modeBoth");
}

QString syncStatusKey(const QString& status) {
    if (status == u"running") return QStringLiteral("sync.status.running");
    if (status == u"error") return QStringLiteral("sync.status.error");
    return QStringLiteral("sync.status.idle");
}

QString syncConflictKey(const QString& conflict) {
    if (conflict == u"prefer_newer") return QStringLiteral("sync.summary.preferNewer");
    if (conflict == u"prefer_local") return QStringLiteral("sync.summary.preferLocal");
    if (conflict == u"prefer_remote") return QStringLiteral("sync.summary.preferRemote");
    return QStringLiteral("sync.summary.manual");
}

QString syncPhaseKey(const QString& phase) {
    static const QStringList known = {"scanning", "planning", "transferring", "cleaning", "reporting", "failed"};
    // A phase outside the list reads as done, whatever it is: both "done" and an unknown "x" give
    // "sync.phase.done".
    return QStringLiteral("sync.phase.") + (known.contains(phase) ? phase : QStringLiteral("done"));
}

QString syncTimeText(qint64 seconds) {
    if (seconds <= 0) return QStringLiteral("-");
    try {
        return ui::formatDateTimeSec(seconds);
    } catch (const ArgumentError&) {
        return QStringLiteral("-");
    }
}

bool syncTaskCountsAsRunning(const SyncEngine& engine, const QString& taskId) {
    if (engine.isRunning(taskId)) return true;
    const std::optional<SyncProgress> progress = engine.progressOf(taskId);
    // Holding a progress is not enough, since a finished one can still be there; it must also be
    // unfinished.
    return progress && !progress->finished();
}

QString shownSyncStatus(const SyncTask& task, const SyncEngine& engine) {
    // Running is tested first, and a failed progress held here then outranks the server's status.
    // A task the server calls "idle" thus shows "error" after a failed run on this computer.
    if (syncTaskCountsAsRunning(engine, task.id)) return QStringLiteral("running");
    const std::optional<SyncProgress> progress = engine.progressOf(task.id);
    if (progress && progress->phase == u"failed") return QStringLiteral("error");
    return task.status;
}

QString syncRunResultText(const SyncRunResult& result) {
    if (result.ok) {
        return tr(QStringLiteral("sync.run.ok"), {{QStringLiteral("up"), result.up}, {QStringLiteral("down"), result.down},
                                                 {QStringLiteral("del"), result.del}, {QStringLiteral("skip"), result.skip}});
    }
    QString error;
    // The first cause that is set wins, so a held mass deletion hides any other error of the same
    // run. With no cause at all the message is built around an empty error text.
    if (result.massDeletion) error = result.massDeletion->message();
    else if (result.unchosenFolder) error = tr(QStringLiteral("sync.folderNotChosen"), {{QStringLiteral("folder"), *result.unchosenFolder}});
    else if (result.error) error = syncReasonText(*result.error);
    else if (!result.errors.isEmpty()) error = syncErrorLinesText(result.errors.first());
    return tr(QStringLiteral("sync.run.failed"), {{QStringLiteral("error"), error}});
}

std::optional<QString> otherSyncDevice(const SyncTask& task, const QString& thisDeviceId) {
    if (thisDeviceId.isEmpty() || task.deviceId.isEmpty() || task.deviceId == thisDeviceId) return std::nullopt;
    return task.deviceName.isEmpty() ? task.deviceId : task.deviceName;
}

qint64 claimedTaskCount(const Json& answer) { return lenient::optionalInteger(answer, "claimed").value_or(0); }

}  // namespace nas
