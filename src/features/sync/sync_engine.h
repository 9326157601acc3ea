#pragma once

#include "features/sync/io_sync_fs.h"
#include "features/sync/sync_path_guard.h"
#include "features/sync/sync_run_types.h"
#include "features/sync/sync_task.h"
#include "nas_core/api/client.h"
#include "nas_core/value_notifier_like.h"

#include <QHash>
#include <QSet>

#include <functional>
#include <optional>

namespace nas {

// The server connection a run uses: the client for the API calls and the token for its own downloads.
struct SyncConnection {
    ApiClient client;
    QString token;
};

struct SyncEngineOptions {
    SyncDownloadLimits downloadLimits;
    SyncNameRules nameRules = platformNameRules();
    // Plans that would empty a folder of at least this many files are held back.
    qsizetype massDeletionMinimum = 20;
};

struct SyncRunOptions {
    // The user confirmed that this run may delete a whole folder's files.
    bool allowMassDeletion = false;
};

// Runs the server's plan for one task: scan, plan, transfers and deletions, report. One run per task at a time.
class SyncEngine {
public:
    // None while signed out.
    using ConnectionSource = std::function<std::optional<SyncConnection>()>;

    explicit SyncEngine(ConnectionSource connection, IoSyncFs fs = {}, SyncEngineOptions options = {});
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
    std::optional<SyncProgress> progressOf(const QString& taskId) const;

    const IoSyncFs& fs() const { return _fs; }
    // Bumped at every stored progress and once more when a run ends.
    ValueNotifierLike revision;

public:
    struct Run;  // the state of one run

private:

    QCoro::Task<void> execute(Run& run);
    QCoro::Task<void> applyAction(Run& run, const SyncPlanAction& action);
    QCoro::Task<bool> upload(Run& run, const SyncPlanAction& action);
    QCoro::Task<void> download(Run& run, const SyncPlanAction& action);
    void deleteLocal(Run& run, const SyncPlanAction& action);
    SyncDownloadRequest downloadRequest(Run& run, const SyncPlanAction& action, const QString& local);
    void recordUpload(Run& run, const SyncPlanAction& action, const std::exception_ptr& failure, bool sent);
    void recordDownload(Run& run, const SyncPlanAction& action, const std::exception_ptr& failure);
    // Local deletes, remote deletes (collected), conflicts and unknown kinds.
    void applyLocalAction(Run& run, const SyncPlanAction& action);
    QCoro::Task<void> deleteRemote(Run& run);
    QCoro::Task<void> report(Run& run);
    QCoro::Task<void> reportFailure(Run& run, const QString& error);

    void store(const QString& taskId, SyncProgress progress);
    void storeStep(Run& run, const QString& phase, const QString& current);
    void checkCancel(const QString& taskId) const;
    QString localPath(const Run& run, const QString& rel) const;
    // The local path of an action after the path checks; raises when the action may not touch the disk.
    QString checkedLocalPath(const Run& run, const SyncPlanAction& action) const;
    // Raises unless the file is as the scan saw it (or still absent when the scan did not list it).
    void ensureUnchangedSinceScan(const Run& run, const QString& rel, const QString& local) const;

    ConnectionSource _connection;
    IoSyncFs _fs;
    SyncEngineOptions _options;
    QHash<QString, SyncProgress> _progress;
    QSet<QString> _running;
    QSet<QString> _cancelRequested;
};

}  // namespace nas
