#pragma once

#include "core/platform/connectivity.h"
#include "core/platform/photo_album_service.h"
#include "core/platform/screen_wake_lock.h"
#include "features/photo/backup/engine/photo_backup_models.h"
#include "features/photo/backup/engine/photo_backup_notification.h"
#include "nas_core/api/models/photo_libraries.h"

#include <QHash>
#include <QObject>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace nas {
class ApiClient;
class ApiSession;
}  // namespace nas

namespace nas::backup {

class PhotoBackupStatus;
class PhotoBackupStore;
class RemoteDigest;
struct BackupItemPlace;

// What the engine needs of the device, the clock and time; tests put fakes in.
struct PhotoBackupEnvironment {
    std::shared_ptr<PhotoAlbumService> albums;
    std::shared_ptr<ConnectivityService> connectivity;
    std::shared_ptr<ScreenWakeLock> wakeLock;
    std::function<QString()> deviceName;
    std::function<qint64()> nowMs;
    // Waits between upload attempts.
    std::function<QCoro::Task<void>(std::chrono::milliseconds)> sleep;
    // Where the bookkeeping of every server and user lives.
    QString storeRoot;
    PhotoBackupStatus* status = nullptr;
    qint64 statusWriteSpacingMs = 700;

    // The desktop: no album service, the system's network information and wake lock, the host name.
    static PhotoBackupEnvironment desktop();
};

// The photo backup engine: the configuration, the sign-in and network rules, the runs and their bookkeeping.
// One per process for the application (instance()); tests make their own.
class PhotoBackupController : public QObject {
    Q_OBJECT
public:
    static constexpr int kBatchSize = 200;
    static constexpr int kWorkers = 5;
    static constexpr int kAlbumPageSize = 100;
    static constexpr qint64 kSmallestClip = 32768;
    static constexpr int kUploadAttempts = 3;
    static constexpr qint64 kDefaultChunkSize = 4 * 1024 * 1024;
    static constexpr qint64 kMaxChunkCount = 1048576;
    static constexpr int kMd5MemoCap = 20000;

    PhotoBackupController(ApiSession& session, PhotoBackupEnvironment environment, QObject* parent = nullptr);
    ~PhotoBackupController() override;

    static PhotoBackupController& instance();

    // State read by the pages.
    const std::optional<BackupTask>& task() const { return _task; }
    const BackupRuntime& runtime() const { return _runtime; }
    bool loading() const { return _loading; }
    const QString& permissionMessage() const { return _permissionMessage; }
    bool running() const { return _running; }
    // A start, a run or a scheduled resume is under way (a run is `running` until its report is sent; this stays
    // true until its last step).
    bool busy() const { return _running || _starting || _resumeScheduled; }
    const std::vector<PhotoLibraryItem>& libraries() const { return _libraries; }
    qint64 totalBackedUp() const;
    QString effectiveTargetDir() const;
    QString defaultTargetDir() const;
    QString targetLabel() const;
    const std::shared_ptr<PhotoAlbumService>& albumServicePtr() const { return _env.albums; }
    ApiSession& session() const { return _session; }
    BackupStatusSnapshot snapshot() const;

    QCoro::Task<void> init();
    QCoro::Task<void> loadLibraries();
    QCoro::Task<bool> ensurePermission();
    void openPermissionSettings();
    std::vector<BackupRun> listRuns();
    void deleteRun(const QString& id);
    QCoro::Task<std::vector<BackupFileRecord>> fileRecords(QString runId);

    QCoro::Task<void> setEnabled(bool on);
    QCoro::Task<void> setSourceIds(QStringList ids, QStringList names);
    QCoro::Task<void> setTargetDir(QString dir);
    QCoro::Task<void> setDirStyle(BackupDirStyle style);
    QCoro::Task<void> setUploadLivePhotoVideo(bool on);
    QCoro::Task<void> setOnlyPhotos(bool on);
    QCoro::Task<void> setRenameByDate(bool on);
    QCoro::Task<void> setUseCellular(bool on);
    QCoro::Task<void> setSavingMode(bool on);
    QCoro::Task<void> setKeepScreenOn(bool on);

    QCoro::Task<void> requestBackupNow();
    QCoro::Task<void> startBackup(BackupTrigger trigger);
    QCoro::Task<void> startBackupAll();
    void cancelTask();

signals:
    void changed();

private:
    struct Entry;
    struct Materialized;
    struct RunContext;

    void notifyListeners();
    void save(const BackupTask& next);
    // Applies a setting unless a run is going (a run keeps one configuration throughout).
    void saveIfIdle(const std::function<void(BackupTask&)>& change);
    void onAuthChanged();
    bool switchScope();
    void ensureDeviceName();
    QCoro::Task<void> refreshNetwork();
    void applyConnectivity(const QList<ConnectionKind>& kinds);
    void pauseForNetwork();
    void maybeResume();
    bool networkAllows() const;
    // A run without a chosen target goes to the first library, which is recorded with the task: it waits for the
    // list, and does not start when the list cannot be had or is empty (it would silently back up elsewhere). A
    // recorded library is looked up in the list as it is now: a list without it stops the run. False, with the
    // reason in the runtime, when the run must not start.
    QCoro::Task<bool> ensureTargetKnown();
    // One of the server's photo libraries (as last listed) has its folder at `dir`.
    bool isLibraryPath(const QString& dir) const;
    void enableWakeLock();
    void disableWakeLock();

    // The run (photo_backup_run.cpp).
    QCoro::Task<void> run(BackupTask task, BackupTrigger trigger);
    QCoro::Task<std::vector<Entry>> scanAlbums(const BackupTask& task, RunContext& ctx);
    QCoro::Task<void> processBatch(const BackupTask& task, RunContext& ctx, std::vector<Entry> batch);
    QCoro::Task<std::optional<Materialized>> materialize(const Entry& entry);
    QCoro::Task<QString> safeMd5(RunContext& ctx, const Materialized& item);
    // Keeps an item's digest in the memo and the store while its identity proves the file unchanged.
    void keepDigest(RunContext& ctx, const Materialized& item, const QString& digest);
    static BackupItemPlace placeOf(const Materialized& item);
    // One photo to its path, with retries; records the outcome. With deferProof a merged photo is not proven here:
    // its path comes back for the batch's proof and nothing is recorded. `mine` is the path the photo already holds
    // in this run (empty: none yet).
    QCoro::Task<QString> uploadWorker(const BackupTask& task, RunContext& ctx, Materialized& item, QString mine, bool deferProof);
    // Whether the server holds the item's content (the content check by size and MD5; the file at `path` read back
    // when the check gives no answer): a merge of held chunks proves nothing, someone else may have replaced one.
    QCoro::Task<bool> provenStored(RunContext& ctx, Materialized& item, QString path);
    QCoro::Task<void> record(RunContext& ctx, const Materialized& item, BackupFileStatus status, QString error);
    using PoolWork = std::function<QCoro::Task<void>(std::size_t)>;
    // Runs `work` for positions 0..count-1 on up to `workers` concurrent tasks that share one next position; a
    // stop request ends each worker before its next position.
    QCoro::Task<void> forEachPool(std::size_t count, int workers, const PoolWork& work);
    bool stopRequested() const { return _stopRequested; }

    ApiSession& _session;
    PhotoBackupEnvironment _env;
    PhotoBackupNotification _notification;
    std::unique_ptr<RemoteDigest> _remoteDigest;
    std::shared_ptr<PhotoBackupStore> _store;
    QString _storeDir;

    std::optional<BackupTask> _task;
    BackupRuntime _runtime;
    bool _loading = true;
    QString _permissionMessage;
    bool _running = false;
    std::vector<PhotoLibraryItem> _libraries;
    // The library list of this sign-in arrived: the default target is known.
    bool _librariesLoaded = false;

    bool _starting = false;
    bool _stopRequested = false;
    bool _cancelled = false;
    bool _rescanRequested = false;
    bool _autoStarted = false;
    bool _pausedForNetwork = false;
    bool _waitingForNetwork = false;
    bool _resumeScheduled = false;
    bool _unmetered = false;
    bool _online = false;
    bool _networkKnown = false;
    bool _wakeLockHeld = false;
    bool _initialized = false;
    bool _notifying = false;
    qint64 _lastFinishedAtMs = 0;
    qint64 _lastUploaded = 0;
    qint64 _lastStatusWriteMs = 0;
    QHash<QString, QString> _md5Memo;
    // The session of the run under way; a run whose session ended records nothing more.
    std::shared_ptr<bool> _runSessionEnded;
    // Cleared when the controller goes: background loads that come back later do nothing.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace nas::backup
