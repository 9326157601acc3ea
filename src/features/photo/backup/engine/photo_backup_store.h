#pragma once

#include "features/photo/backup/engine/backup_store_io.h"
#include "features/photo/backup/engine/photo_backup_models.h"

#include <QFuture>
#include <QHash>
#include <QSet>
#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

namespace nas::backup {

// The backup's bookkeeping of one server and user: task.json, status.json, runs.json and the append-only logs
// files.jsonl, handled.jsonl, hash.jsonl and unproven.jsonl. Nothing here raises or shows a message; unusable content reads as the
// defaults. The logs are read off the event loop, once per store for the handled set and the digests.
class PhotoBackupStore {
public:
    static constexpr int kMaxRuns = 50;
    static constexpr int kMaxHashes = 60000;

    explicit PhotoBackupStore(QString directory) : _io(std::move(directory)) {}

    // The folder of one server and user under `root`: "photo_backup/<scope>", the scope a digest of both.
    static QString directoryFor(const QString& root, const QString& origin, const QString& user);
    // The application's data folder, where every scope lives.
    static QString defaultRoot();

    BackupStoreIo& io() { return _io; }

    BackupTask loadTask();
    void saveTask(const BackupTask& task);
    std::optional<BackupStatusSnapshot> loadStatus();
    // The future ends when the file is written (documents are written on the store's writer thread, in order).
    QFuture<void> saveStatus(const BackupStatusSnapshot& snapshot);

    // Newest first, at most kMaxRuns.
    std::vector<BackupRun> loadRuns();
    // Replaces the run with the same id in its place, or puts it first.
    void saveRun(const BackupRun& run);
    // Leaves the run's lines in the logs.
    void deleteRun(const QString& id);

    void appendFileRecord(const BackupFileRecord& record);
    // The records of one run, oldest first; read from disk on every call.
    QCoro::Task<std::vector<BackupFileRecord>> fileRecords(QString runId);

    // Ids recorded as success or skipped.
    QCoro::Task<const QSet<QString>*> loadHandled();
    QCoro::Task<void> markHandled(QString id, BackupFileStatus status);
    qint64 handledCount() const { return _handled.size(); }

    QCoro::Task<std::optional<QString>> loadHash(QString key);
    // After loadHash: stores a digest and appends it to the log (nothing for an empty or unchanged one).
    void saveHash(const QString& key, const QString& digest);

    // Server paths this client merged a file to and has not yet proven by content, each with the id of the item it
    // sent there (a run can end between a merge and its proof: the next run knows the file there is its own).
    QCoro::Task<const QHash<QString, QString>*> loadUnproven();
    // Before a merge; after loadUnproven.
    void markUnproven(const QString& serverPath, const QString& id);
    // After the proof, or a merge the server refused (nothing of this client's is there).
    void markSettled(const QString& serverPath);

private:
    QCoro::Task<void> ensureHashes();

    BackupStoreIo _io;
    std::optional<BackupTask> _taskCache;
    std::optional<std::vector<BackupRun>> _runsCache;
    QSet<QString> _handled;
    bool _handledLoaded = false;
    std::optional<QFuture<QSet<QString>>> _handledLoading;
    QHash<QString, QString> _hashes;
    bool _hashesLoaded = false;
    std::optional<QFuture<QHash<QString, QString>>> _hashesLoading;
    QHash<QString, QString> _unproven;
    bool _unprovenLoaded = false;
};

}  // namespace nas::backup
