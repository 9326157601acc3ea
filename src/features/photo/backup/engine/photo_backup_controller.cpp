/*
 * Decides when a photo backup may run, and keeps its settings, progress and messages for the
 * signed-in account. switchScope() ties the store, task and library list to one account; init()
 * must run first to connect sign-in and network changes. Each start goes through startBackup(),
 * which checks permission, network and target in turn before it calls run(). A running backup is
 * stopped by flags such as _stopRequested, not by force. A start or run held back by the network
 * is remembered and tried again by maybeResume(), and notifyListeners() passes each new state to
 * listeners, status and notification.
 */
#include "features/photo/backup/engine/photo_backup_controller.h"

#include "core/api_session.h"
#include "features/photo/backup/engine/backup_digest.h"
#include "features/photo/backup/engine/photo_backup_paths.h"
#include "features/photo/backup/engine/photo_backup_status.h"
#include "features/photo/backup/engine/photo_backup_store.h"
#include "nas_core/api/client.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"

#include <QDateTime>
#include <QTimer>
#include <qcoro/qcorotimer.h>

#include <algorithm>

namespace nas::backup {
namespace {

// Translation keys, not finished text: _runtime.message carries the key, and notifyListeners()
// translates kWaitWifi only when it writes the notification.
const QString kWaitWifi = QStringLiteral("photo.backup.waitWifi");
const QString kPausedMobile = QStringLiteral("photo.backup.pausedMobile");
const QString kManualCancel = QStringLiteral("photo.backup.manualCancel");
const QString kPermissionMissing = QStringLiteral("photo.backup.permissionMissing");
const QString kNeedLogin = QStringLiteral("photo.backup.needLogin");
const QString kTargetUnknown = QStringLiteral("photo.backup.targetUnknown");
const QString kNoLibrary = QStringLiteral("photo.backup.noLibrary");
const QString kLibraryGone = QStringLiteral("photo.backup.libraryGone");

}  // namespace

// Bundles the outside services, clock and sleep, so the controller reaches them through _env and
// another environment can be passed to its constructor.
PhotoBackupEnvironment PhotoBackupEnvironment::desktop() {
    PhotoBackupEnvironment env;
    env.albums = std::make_shared<InertPhotoAlbumService>();
    env.connectivity = std::make_shared<SystemConnectivity>();
    env.wakeLock = makeSystemScreenWakeLock(QStringLiteral("Photo backup"));
    env.deviceName = [] { return deviceHostName(); };
    env.nowMs = [] { return QDateTime::currentMSecsSinceEpoch(); };
    env.sleep = [](std::chrono::milliseconds wait) -> QCoro::Task<void> { co_await QCoro::sleepFor(wait); };
    env.storeRoot = PhotoBackupStore::defaultRoot();
    env.status = &PhotoBackupStatus::instance();
    return env;
}

PhotoBackupController::PhotoBackupController(ApiSession& session, PhotoBackupEnvironment environment, QObject* parent)
    : QObject(parent), _session(session), _env(std::move(environment)), _remoteDigest(std::make_unique<RemoteDigest>()) {
    // Filled in here because notifyListeners() uses the pointer without a check.
    if (!_env.status) _env.status = &PhotoBackupStatus::instance();
}

// Coroutines hold their own reference to this flag, so they can still read it after the controller
// is gone and leave its members alone.
PhotoBackupController::~PhotoBackupController() { *_alive = false; }

PhotoBackupController& PhotoBackupController::instance() {
    // Created on first use and not deleted, so it stays valid until the process ends.
    static PhotoBackupController* controller = new PhotoBackupController(ApiSession::instance(), PhotoBackupEnvironment::desktop());
    return *controller;
}

qint64 PhotoBackupController::totalBackedUp() const { return _store ? _store->handledCount() : 0; }

QString PhotoBackupController::defaultTargetDir() const {
    return _libraries.empty() ? QStringLiteral("photo-backup") : _libraries.front().path;
}

QString PhotoBackupController::effectiveTargetDir() const {
    const QString dir = _task ? _task->targetDir.trimmed() : QString();
    // An empty, blank or legacy target falls back to the first library, or to "photo-backup" while
    // no library is known. This only computes the folder; ensureTargetKnown() is what records one.
    return !dir.isEmpty() && !isLegacyTarget(dir) ? dir : defaultTargetDir();
}

QString PhotoBackupController::targetLabel() const {
    const QString target = effectiveTargetDir();
    for (const auto& library : _libraries)
        if (library.path == target) return library.name;
    return target;
}

BackupStatusSnapshot PhotoBackupController::snapshot() const {
    BackupStatusSnapshot s;
    s.phase = uiPhaseOf(_runtime.phase);
    s.enabled = _task && _task->enabled;
    s.running = _running;
    s.waitingWifi = _runtime.waitingWifi;
    s.done = _runtime.done();
    s.total = _runtime.total;
    s.uploaded = _runtime.uploaded;
    s.skipped = _runtime.skipped;
    s.failed = _runtime.failed;
    s.checked = _runtime.checked;
    s.doneBytes = _runtime.doneBytes;
    s.totalBytes = _runtime.totalBytes;
    s.currentFile = _runtime.currentFile;
    s.message = _runtime.message;
    s.lastFinishedAtMs = _lastFinishedAtMs;
    s.lastUploaded = _lastUploaded;
    s.totalBackedUp = totalBackedUp();
    s.updatedAtMs = _env.nowMs();
    return s;
}

void PhotoBackupController::notifyListeners() {
    emit changed();
    const BackupStatusSnapshot s = snapshot();
    _env.status->publish(s);
    // The status file is written only if the spacing has passed since the last write, while
    // listeners and the published status get every change. With a spacing of 1000 ms and a write
    // at 5000, a change at 5400 is not saved and one at 6000 is.
    if (_store && s.updatedAtMs - _lastStatusWriteMs >= _env.statusWriteSpacingMs) {
        _lastStatusWriteMs = s.updatedAtMs;
        _store->saveStatus(s);
    }
    if (!_notifying) return;
    if (s.phase == BackupUiPhase::paused) {
        _notification.progress(nas::tr(QStringLiteral("photo.backup.notifyPaused")), nas::tr(kWaitWifi), 0);
    } else if (s.phase == BackupUiPhase::running) {
        const QString text = s.total < 1 ? nas::tr(QStringLiteral("photo.backup.notifyScanning"))
                                         : nas::tr(QStringLiteral("photo.backup.notifyText"),
                                              {{"done", QString::number(s.done)}, {"total", QString::number(s.total)},
                                               {"uploaded", QString::number(s.uploaded)}});
        _notification.progress(nas::tr(QStringLiteral("photo.backup.notifyTitle")), text, s.percent());
    }
}

// ---- lifecycle ----

bool PhotoBackupController::switchScope() {
    const bool signedIn = _session.loggedIn() && _session.userName();
    const QString dir = signedIn ? PhotoBackupStore::directoryFor(_env.storeRoot, _session.baseUrl(), *_session.userName()) : QString();
    // Nothing to do if the same account still has its store, or if it was signed out and still is.
    // The folder depends on both server address and user name, so a change of either switches the
    // scope.
    if (dir == _storeDir && (_store || !signedIn)) return false;
    if (_running) {
        // The run belongs to the session that started it: it stops and records nothing more.
        if (_runSessionEnded) *_runSessionEnded = true;
        _stopRequested = true;
        _cancelled = true;
    }
    // From here on, a library answer still under way for the former folder no longer matches and
    // is dropped by loadLibraries(). _running is left as it is, so startBackup() refuses a new
    // start until the former run has cleared it.
    _storeDir = dir;
    _autoStarted = false;
    _libraries.clear();
    _librariesLoaded = false;
    _lastFinishedAtMs = 0;
    _lastUploaded = 0;
    _lastStatusWriteMs = 0;
    _pausedForNetwork = false;
    _waitingForNetwork = false;
    _runtime = BackupRuntime{};
    if (!signedIn) {
        _store.reset();
        _task.reset();
        _runtime.message = kNeedLogin;
        return true;
    }
    _store = std::make_shared<PhotoBackupStore>(dir);
    _task = _store->loadTask();
    // Needs both the store and the loaded task, since it may fill in the name and save the task at
    // once.
    ensureDeviceName();
    if (const auto last = _store->loadStatus()) {
        _lastFinishedAtMs = last->lastFinishedAtMs;
        _lastUploaded = last->lastUploaded;
    }
    // The phase is derived from the task and not restored from the saved status, so a run cut off
    // by an exit does not show as running.
    _runtime.phase = _task->enabled ? BackupPhase::idle : BackupPhase::off;
    return true;
}

QCoro::Task<void> PhotoBackupController::init() {
    if (_initialized) co_return;
    // Set before the first wait, so a second call made during loading returns without connecting
    // the signals twice.
    _initialized = true;
    switchScope();
    // The local pointer keeps the store alive if a scope switch replaces _store during the wait.
    if (auto store = _store) co_await store->loadHandled();
    _loading = false;
    notifyListeners();
    connect(&_session, &ApiSession::loggedInChanged, this, [this] { onAuthChanged(); });
    if (_env.connectivity)
        connect(_env.connectivity.get(), &ConnectivityService::changed, this,
                [this](const QList<ConnectionKind>& kinds) { applyConnectivity(kinds); });
    co_await refreshNetwork();
    // Picks up a sign-in or sign-out that happened during the waits above, before the signal was
    // connected, and makes the first automatic start.
    onAuthChanged();
}

void PhotoBackupController::onAuthChanged() {
    switchScope();
    if (_session.loggedIn()) {
        runDetached(loadLibraries());
        // The store is passed as a parameter because a coroutine keeps its parameters in its own
        // frame, while a capture would die with the temporary lambda.
        if (auto store = _store) runDetached([](std::shared_ptr<PhotoBackupStore> s) -> QCoro::Task<void> { co_await s->loadHandled(); }(store));
        // At most one automatic start per sign-in: the flag is cleared by signing out or by a
        // scope switch, not by the end of a run.
        if (!_autoStarted && _task && _task->enabled && !_running && !_starting) {
            _autoStarted = true;
            runDetached(startBackup(BackupTrigger::autoStart));
        }
    } else {
        _autoStarted = false;
    }
    notifyListeners();
}

void PhotoBackupController::ensureDeviceName() {
    if (!_task || !_task->deviceName.trimmed().isEmpty()) return;
    QString name = _env.deviceName ? _env.deviceName().trimmed() : QString();
    if (name.isEmpty()) name = QStringLiteral("windows");
    name = safeSegment(name).trimmed();
    // Checked again because cleaning the name for use as a path segment may leave nothing. Once
    // saved, the name is kept even if the computer is renamed.
    if (name.isEmpty()) name = QStringLiteral("windows");
    _task->deviceName = name;
    _store->saveTask(*_task);
}

QCoro::Task<void> PhotoBackupController::loadLibraries() {
    if (!_session.loggedIn()) co_return;
    const QString scope = _storeDir;
    const auto client = _session.clientPtr();
    const std::shared_ptr<bool> alive = _alive;
    try {
        const PhotoLibraryListResponse answer = co_await client->photoLibraryList();
        // The alive flag comes first, since reading _storeDir would already touch a destroyed
        // controller. The folder comparison drops an answer meant for the account of before.
        if (!*alive || scope != _storeDir) co_return;
        _libraries = answer.items;
        _librariesLoaded = true;
        notifyListeners();
    } catch (const std::exception&) {
        // Libraries never read: the target check says the target could not be checked.
    }
}

QCoro::Task<bool> PhotoBackupController::ensurePermission() {
    bool granted = false;
    try {
        const AlbumAccess access = co_await _env.albums->requestAccess();
        // Limited access is enough to back up the photos that it covers.
        granted = access == AlbumAccess::authorized || access == AlbumAccess::limited;
    } catch (const std::exception&) {
        // Counted as not granted: the permission message below says so.
    }
    _permissionMessage = granted ? QString() : kPermissionMissing;
    notifyListeners();
    co_return granted;
}

void PhotoBackupController::openPermissionSettings() {
    try {
        _env.albums->openSettings();
    } catch (const std::exception&) {
        // The system's own settings page; a system that cannot open it leaves the page's permission message on show.
    }
}

std::vector<BackupRun> PhotoBackupController::listRuns() { return _store ? _store->loadRuns() : std::vector<BackupRun>{}; }

void PhotoBackupController::deleteRun(const QString& id) {
    if (_store) _store->deleteRun(id);
    emit changed();
}

QCoro::Task<std::vector<BackupFileRecord>> PhotoBackupController::fileRecords(QString runId) {
    // The copy keeps this account's store alive until its records are read, even if the user signs
    // out meanwhile.
    auto store = _store;
    if (!store) co_return {};
    co_return co_await store->fileRecords(runId);
}

// ---- settings ----

void PhotoBackupController::save(const BackupTask& next) {
    _task = next;
    // The order sets the priority: switching off shows as off at once, even while the run is still
    // stopping, and a running backup shows as running even if waitingWifi is set.
    _runtime.phase = !next.enabled     ? BackupPhase::off
                     : _running        ? BackupPhase::running
                     : _runtime.waitingWifi ? BackupPhase::paused
                                            : BackupPhase::idle;
    if (_store) _store->saveTask(next);
    notifyListeners();
}

void PhotoBackupController::saveIfIdle(const std::function<void(BackupTask&)>& change) {
    // Changes during a run are dropped without a message, so its settings stay the same
    // throughout. _starting does not block them, because ensureTargetKnown() records the first
    // library through here during a start.
    if (!_task || _running) return;
    BackupTask next = *_task;
    change(next);
    save(next);
}

QCoro::Task<void> PhotoBackupController::setSourceIds(QStringList ids, QStringList names) {
    // The change is applied before saveIfIdle() returns, so capturing the parameters by reference
    // is sound here and in the setters below.
    saveIfIdle([&](BackupTask& t) {
        t.sourceIds = ids;
        t.sourceNames = names;
    });
    co_return;
}
QCoro::Task<void> PhotoBackupController::setTargetDir(QString dir) {
    saveIfIdle([&](BackupTask& t) {
        t.targetDir = dir.trimmed();
        // Judged by the library list as loaded now. A folder outside it, or chosen before the list
        // is loaded, counts as a plain folder, which ensureTargetKnown() accepts without asking
        // the server.
        t.targetIsLibrary = isLibraryPath(t.targetDir);
    });
    co_return;
}
QCoro::Task<void> PhotoBackupController::setDirStyle(BackupDirStyle style) {
    saveIfIdle([&](BackupTask& t) { t.dirStyle = style; });
    co_return;
}
QCoro::Task<void> PhotoBackupController::setUploadLivePhotoVideo(bool on) {
    saveIfIdle([&](BackupTask& t) { t.uploadLivePhotoVideo = on; });
    co_return;
}
QCoro::Task<void> PhotoBackupController::setOnlyPhotos(bool on) {
    saveIfIdle([&](BackupTask& t) { t.onlyPhotos = on; });
    co_return;
}
QCoro::Task<void> PhotoBackupController::setRenameByDate(bool on) {
    saveIfIdle([&](BackupTask& t) { t.renameByDate = on; });
    co_return;
}
QCoro::Task<void> PhotoBackupController::setSavingMode(bool on) {
    saveIfIdle([&](BackupTask& t) { t.savingMode = on; });
    co_return;
}
QCoro::Task<void> PhotoBackupController::setKeepScreenOn(bool on) {
    saveIfIdle([&](BackupTask& t) { t.keepScreenOn = on; });
    co_return;
}

QCoro::Task<void> PhotoBackupController::setUseCellular(bool on) {
    if (!_task) co_return;
    // Goes around saveIfIdle() because this setting may change in the middle of a run: switching
    // it off on a metered network pauses the run, and switching it on may resume one that was
    // waiting.
    BackupTask next = *_task;
    next.useCellular = on;
    save(next);
    if (!on && _running && !_unmetered) pauseForNetwork();
    maybeResume();
}

QCoro::Task<void> PhotoBackupController::setEnabled(bool on) {
    if (!_task) co_return;
    if (on) {
        const bool granted = co_await ensurePermission();
        // Without permission the task stays as it was and is not saved as enabled.
        if (!granted) co_return;
        _notification.ensurePermission();
    }
    // Signing out during the permission request resets the task, so it is tested again. The copy
    // is taken only now, so that settings changed during the wait are not overwritten.
    if (!_task) co_return;
    BackupTask next = *_task;
    next.enabled = on;
    save(next);
    if (!on) {
        if (_running) _stopRequested = true;
        _cancelled = true;
        // Both reasons to resume are cleared, so a later network change does not bring back a
        // backup that was switched off.
        _pausedForNetwork = false;
        _waitingForNetwork = false;
        _runtime.waitingWifi = false;
        _runtime.message.clear();
        _notification.stop();
        _notifying = false;
        notifyListeners();
    } else if (!_running) {
        co_await requestBackupNow();
    }
}

// ---- triggers ----

QCoro::Task<void> PhotoBackupController::requestBackupNow() {
    if (!_task) co_return;
    if (_task->enabled)
        co_await startBackup(BackupTrigger::manual);
    else
        co_await setEnabled(true);
}

QCoro::Task<void> PhotoBackupController::startBackupAll() {
    _rescanRequested = true;
    co_await startBackup(BackupTrigger::rescan);
}

void PhotoBackupController::cancelTask() {
    if (!_running) return;
    // Only asks the run to stop. The task stays enabled, so a later request can start it again.
    _stopRequested = true;
    _cancelled = true;
    _runtime.message = kManualCancel;
    notifyListeners();
}

QCoro::Task<void> PhotoBackupController::startBackup(BackupTrigger trigger) {
    if (_running || _starting || !_task || !_task->enabled) co_return;
    // Covers the time before _running is set: a second trigger during the permission, network or
    // target checks returns at once.
    _starting = true;
    std::exception_ptr failure;
    try {
        const bool granted = co_await ensurePermission();
        if (granted) {
            co_await refreshNetwork();
            if (!networkAllows()) {
                // Not an error: the start is remembered here, and maybeResume() repeats it once
                // the network allows it.
                _waitingForNetwork = true;
                _runtime.waitingWifi = true;
                _runtime.phase = BackupPhase::paused;
                _runtime.message = kWaitWifi;
                _notification.start(nas::tr(QStringLiteral("photo.backup.notifyChannel")), nas::tr(kWaitWifi), nas::tr(QStringLiteral("photo.backup.notifyPaused")));
                _notifying = true;
                notifyListeners();
            } else if (_task && _task->enabled && _store) {
                _waitingForNetwork = false;
                _pausedForNetwork = false;
                const bool targetKnown = co_await ensureTargetKnown();
                // Task and store are tested again after each wait, because a sign-out or a switch
                // to off may have come in between. run() gets the settings as they stand now.
                if (targetKnown && _task && _task->enabled && _store) co_await run(*_task, trigger);
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // Must come before maybeResume(), which does nothing while _starting is set. The exception is
    // held back until both are done, so a failed start does not block later ones.
    _starting = false;
    maybeResume();
    if (failure) std::rethrow_exception(failure);
}

bool PhotoBackupController::isLibraryPath(const QString& dir) const {
    return std::any_of(_libraries.begin(), _libraries.end(), [&](const PhotoLibraryItem& library) { return library.path == dir; });
}

QCoro::Task<bool> PhotoBackupController::ensureTargetKnown() {
    if (!_task) co_return false;
    const QString chosen = _task->targetDir.trimmed();
    // Three cases follow: a plain folder is accepted as it is, a recorded library is checked
    // against the server's list, and a missing or legacy target takes the first library.
    const bool recorded = !chosen.isEmpty() && !isLegacyTarget(chosen);
    if (recorded && !_task->targetIsLibrary) co_return true;
    // The list as it is now: a library removed since the sign-in is not backed up into. When it cannot be read,
    // the one of this sign-in (if any) stands.
    co_await loadLibraries();
    if (!_task) co_return false;
    QString reason;
    if (recorded) {
        // A list that cannot be read leaves the recorded library standing: an earlier list proved it.
        if (!_librariesLoaded || isLibraryPath(chosen)) co_return true;
        reason = kLibraryGone;
    } else if (_librariesLoaded && !_libraries.empty()) {
        // Recorded with the task: a later list in another order never moves the backup to another folder.
        const QString first = _libraries.front().path;
        saveIfIdle([&](BackupTask& t) {
            t.targetDir = first;
            t.targetIsLibrary = true;
        });
        // False if the change was not saved, for instance because the task is gone, so that no run
        // starts with a target that is not recorded.
        co_return _task && _task->targetDir == first;
    } else {
        reason = _librariesLoaded ? kNoLibrary : kTargetUnknown;
    }
    // Reached when the recorded library is gone, the server has no library, or the list could
    // never be read; the message says which.
    _runtime.phase = BackupPhase::error;
    _runtime.message = reason;
    notifyListeners();
    co_return false;
}

// ---- network ----

bool PhotoBackupController::networkAllows() const {
    // Before the first connectivity report this is false, so a start waits instead of risking a
    // metered connection.
    return _networkKnown && _online && _task && (_task->useCellular || _unmetered);
}

QCoro::Task<void> PhotoBackupController::refreshNetwork() {
    if (!_env.connectivity) co_return;
    // A service that cannot tell the current state leaves the last known one standing.
    if (const auto kinds = _env.connectivity->current()) applyConnectivity(*kinds);
}

void PhotoBackupController::applyConnectivity(const QList<ConnectionKind>& kinds) {
    const bool unmetered = kinds.contains(ConnectionKind::wifi) || kinds.contains(ConnectionKind::ethernet);
    const bool online = std::any_of(kinds.begin(), kinds.end(), [](ConnectionKind k) { return k != ConnectionKind::none; });
    // The old value is kept because only the step from unmetered to metered or offline pauses a
    // run. An empty list, or one with nothing but none, counts as offline.
    const bool wasUnmetered = _unmetered;
    _unmetered = unmetered;
    _online = online;
    _networkKnown = true;
    if (!_task) return;
    if (!_task->useCellular && !unmetered && wasUnmetered && _running) pauseForNetwork();
    maybeResume();
}

void PhotoBackupController::pauseForNetwork() {
    // Keeps repeated network reports from pausing and notifying again. Unlike cancelTask(), this
    // leaves _cancelled alone and sets _pausedForNetwork, the mark by which maybeResume() later
    // starts again.
    if (_pausedForNetwork) return;
    _stopRequested = true;
    _pausedForNetwork = true;
    _runtime.waitingWifi = true;
    _runtime.phase = BackupPhase::paused;
    _runtime.message = kPausedMobile;
    notifyListeners();
}

void PhotoBackupController::maybeResume() {
    if (!_task || !_task->enabled || _running || _starting || !(_pausedForNetwork || _waitingForNetwork) || !_networkKnown ||
        !_online || !(_task->useCellular || _unmetered) || _resumeScheduled)
        return;
    // Several network reports in a row lead to one start. The flags can be cleared here, because
    // startBackup() sets _waitingForNetwork again if the network has gone by then.
    _resumeScheduled = true;
    _pausedForNetwork = false;
    _waitingForNetwork = false;
    // Starts from the event loop, after the caller has finished its own work, and not at all if
    // the controller is destroyed first.
    QTimer::singleShot(0, this, [this] {
        _resumeScheduled = false;
        runDetached(startBackup(BackupTrigger::networkResume));
    });
}

void PhotoBackupController::enableWakeLock() {
    if (_wakeLockHeld || !_env.wakeLock) return;
    // Holds the result of acquire(), so a failed attempt is not released later and the next call
    // tries again.
    _wakeLockHeld = _env.wakeLock->acquire();
}

void PhotoBackupController::disableWakeLock() {
    if (!_wakeLockHeld) return;
    _wakeLockHeld = false;
    _env.wakeLock->release();
}

}  // namespace nas::backup

#include "moc_photo_backup_controller.cpp"
