#pragma once

#include "features/sync/engine/io_sync_fs.h"
#include "features/sync/engine/sync_local_folders.h"
#include "features/sync/engine/sync_path_guard.h"
#include "features/sync/engine/sync_run_state.h"
#include "features/sync/engine/sync_run_types.h"
#include "features/sync/engine/sync_synced_state.h"
#include "features/sync/engine/sync_task.h"
#include "nas_core/value_notifier_like.h"

#include <QHash>
#include <QSet>

#include <functional>
#include <optional>

namespace nas {

struct ChunkedUploadOptions;

struct SyncEngineOptions {
    SyncDownloadLimits downloadLimits;
    SyncNameRules nameRules = platformNameRules();
    // Plans that would empty a folder of at least this many files are held back.
    qsizetype massDeletionMinimum = 20;
    // Where each task's synced files are kept; empty: the application's data folder.
    QString syncedStateFolder;
};

// Runs the server's plan for one task: scan, plan, transfers and deletions, report. One run per task at a time.
class SyncEngine {
public:
    // None while signed out.
    using ConnectionSource = std::function<std::optional<SyncConnection>()>;

    // A run starts only in a local folder that `folders` holds.
    SyncEngine(ConnectionSource connection, SyncLocalFolders folders, IoSyncFs fs = {}, SyncEngineOptions options = {});
    SyncEngine(const SyncEngine&) = delete;
    SyncEngine& operator=(const SyncEngine&) = delete;

    // The process-wide engine over the signed-in session.
    static SyncEngine& instance();
    // The session's client and token; none while signed out.
    static std::optional<SyncConnection> sessionConnection();

    // Never fails: every failure ends in a result with `ok` false.
    QCoro::Task<SyncRunResult> run(SyncTask task, SyncRunOptions options = {});
    void cancel(const QString& taskId);
    bool isRunning(const QString& taskId) const { return _running.contains(taskId); }
    // The local folders chosen on this device; the sync page adds one that the user confirms.
    SyncLocalFolders& localFolders() { return _folders; }
    std::optional<SyncProgress> progressOf(const QString& taskId) const;

    const IoSyncFs& fs() const { return _fs; }
    // Bumped at every stored progress and once more when a run ends.
    ValueNotifierLike revision;

private:
    QCoro::Task<void> execute(SyncRunState& run);
    // The plan's actions, with what this computer knows of its files since the last sync.
    std::vector<SyncPlanAction> plannedActions(SyncRunState& run, const Json& plan) const;
    void settle(SyncRunState& run, const SyncPlanAction& action, const QString& kind);
    QCoro::Task<void> applyAction(SyncRunState& run, const SyncPlanAction& action);
    QCoro::Task<bool> upload(SyncRunState& run, const SyncPlanAction& action);
    ChunkedUploadOptions uploadOptions(SyncRunState& run, const SyncPlanAction& action, const QString& local);
    // Whether another run under way works in the same folder, or in one inside or around it.
    bool sharesFolderWithOtherRun(const QString& taskId, const QString& folder) const;
    QCoro::Task<void> download(SyncRunState& run, const SyncPlanAction& action);
    SyncDownloadRequest downloadRequest(SyncRunState& run, const SyncPlanAction& action, const QString& local);
    void deleteLocal(SyncRunState& run, const SyncPlanAction& action);
    QCoro::Task<void> deleteRemote(SyncRunState& run);
    QCoro::Task<void> report(SyncRunState& run);
    QCoro::Task<void> reportFailure(SyncRunState& run, const QString& error);

    void store(const QString& taskId, SyncProgress progress);
    void storeStep(SyncRunState& run, const QString& phase, const QString& current);
    void checkCancel(const QString& taskId) const;

    ConnectionSource _connection;
    SyncLocalFolders _folders;
    IoSyncFs _fs;
    SyncEngineOptions _options;
    SyncedStateStore _syncedState;
    QHash<QString, SyncProgress> _progress;
    QHash<QString, QString> _running;  // task id -> its local folder
    QSet<QString> _cancelRequested;
};

}  // namespace nas
