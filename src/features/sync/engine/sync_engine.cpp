/*
 * Carries out one sync task as a coroutine: scan the local folder, fetch the server's plan, apply
 * its actions one after another, send the server deletions, save what is now in sync and report.
 * run() guards the entry and turns every failure into a result, execute() holds the sequence, and
 * applyAction() picks the step for each action and records its failure in the run state. That
 * state lives in run()'s frame and is passed by reference to every step. The engine itself keeps
 * running tasks, last progress and cancel requests by task id; a cancel request is a flag that the
 * steps poll.
 */
#include "features/sync/engine/sync_engine.h"

#include "core/api_session.h"
#include "core/chunked_upload.h"
#include "core/saturating.h"
#include "features/sync/engine/sync_plan.h"
#include "nas_core/api/models/files.h"

#include <QDebug>

#include <type_traits>

namespace nas {
namespace {

// Phases and kinds as values: GCC miscompiles some literals inside coroutines.
const QString kUpload = QStringLiteral("upload");
const QString kDownload = QStringLiteral("download");
const QString kDeleteLocal = QStringLiteral("deleteLocal");
const QString kScanning = QStringLiteral("scanning");
const QString kPlanning = QStringLiteral("planning");
const QString kTransferring = QStringLiteral("transferring");
const QString kCleaning = QStringLiteral("cleaning");
const QString kReporting = QStringLiteral("reporting");
const QString kDone = QStringLiteral("done");
const QString kFailed = QStringLiteral("failed");

// Built without throwing, so that run() can treat it like a caught failure.
std::exception_ptr notSignedIn() { return std::make_exception_ptr(SyncError(sync_code::notSignedIn)); }

// What a failure of type E carries; none for any other failure.
template <class E, class Get>
auto carriedBy(const std::exception_ptr& failure, Get get) -> std::optional<std::invoke_result_t<Get, const E&>> {
    // An exception_ptr can only be looked into by rethrowing it. It must not be null; run() asks
    // only after a failure. Types derived from E match as well.
    try {
        std::rethrow_exception(failure);
    } catch (const E& e) {
        return get(e);
    } catch (...) {
        return std::nullopt;
    }
}

std::optional<SyncMassDeletion> heldMassDeletion(const std::exception_ptr& failure) {
    return carriedBy<SyncMassDeletionRefused>(failure, [](const auto& e) { return e.deletion; });
}
std::optional<QString> unchosenFolder(const std::exception_ptr& failure) {
    return carriedBy<SyncFolderNotChosen>(failure, [](const auto& e) { return e.folder; });
}

// The slash is added before comparing, so "/data/pictures" does not count as inside "/data/pic". A
// root such as "/" already ends with one and is used as it is.
bool sameOrNested(const QString& a, const QString& b) {
    const QString x = SyncLocalFolders::normalized(a), y = SyncLocalFolders::normalized(b);
    if (x == y) return true;
    const auto inside = [](const QString& inner, const QString& outer) { return inner.startsWith(outer.endsWith(u'/') ? outer : outer + u'/'); };
    return inside(x, y) || inside(y, x);
}
QStringList singleLine(const QString& line) { return QStringList{line}; }
void logReportFailure(const std::exception_ptr& failure) {
    qDebug().noquote() << "[sync] report failed:" << describeFailure(failure);
}

}  // namespace

// The state store reads the member `_options`, which is declared and therefore initialized before
// it.
SyncEngine::SyncEngine(ConnectionSource connection, SyncLocalFolders folders, IoSyncFs fs, SyncEngineOptions options)
    : _connection(std::move(connection)), _folders(folders), _fs(std::move(fs)), _options(options), _syncedState(_options.syncedStateFolder) {}

// An empty token counts as signed out, the same as none.
std::optional<SyncConnection> SyncEngine::sessionConnection() {
    ApiSession& session = ApiSession::instance();
    const auto& token = session.token();
    if (!token || token->isEmpty()) return std::nullopt;
    return SyncConnection{session.client(), *token};
}

SyncEngine& SyncEngine::instance() {
    static SyncEngine engine(&SyncEngine::sessionConnection, SyncLocalFolders::instance());
    return engine;
}

// A request for a task that is not running is dropped, so it cannot stop a later run. This returns
// at once; the run ends when it next polls the flag.
void SyncEngine::cancel(const QString& taskId) {
    if (_running.contains(taskId)) _cancelRequested.insert(taskId);
}

// Entries are replaced but not removed, so the final "done" or "failed" can still be read after
// the run. None means that the task has stored no progress in this engine.
std::optional<SyncProgress> SyncEngine::progressOf(const QString& taskId) const {
    auto it = _progress.constFind(taskId);
    if (it == _progress.constEnd()) return std::nullopt;
    return *it;
}

void SyncEngine::store(const QString& taskId, SyncProgress progress) {
    // Stored before the bump, so whoever reacts to the revision reads the new value.
    _progress.insert(taskId, std::move(progress));
    revision.bump();
}

void SyncEngine::storeStep(SyncRunState& run, const QString& phase, const QString& current) {
    store(run.task.id, SyncProgress{phase, run.total, run.done, run.planBytes, run.bytesDone, current, std::nullopt});
}

void SyncEngine::checkCancel(const QString& taskId) const {
    if (_cancelRequested.contains(taskId)) throw SyncCancelled();
}

QCoro::Task<SyncRunResult> SyncEngine::run(SyncTask task, SyncRunOptions options) {
    // Copied because the task is moved into the run state below, while the id is needed up to the
    // end.
    const QString id = task.id;
    // Nothing suspends between this test and the insert, so a second call for the same task cannot
    // slip in between.
    if (_running.contains(id)) co_return SyncRunResult::alreadyRunning();
    _running.insert(id, task.localDir);
    _cancelRequested.remove(id);

    SyncRunState run{.task = std::move(task), .options = options, .connection = _connection()};
    // Failures are kept here and handled later because co_await is not allowed inside a catch
    // block. The other steps in this file do the same.
    std::exception_ptr failure;
    if (!run.connection) {
        failure = notSignedIn();
    } else if (!_folders.contains(run.task.localDir)) {
        failure = std::make_exception_ptr(SyncFolderNotChosen(run.task.localDir));
    } else {
        try {
            co_await execute(run);
        } catch (...) {
            failure = std::current_exception();
        }
    }

    // A single failed file makes `ok` false while `error` stays empty; `error` is set only when
    // the run as a whole failed.
    SyncRunResult result{.ok = run.failures == 0, .error = std::nullopt, .up = run.up, .down = run.down,
                         .del = run.del, .skip = run.skip, .errors = {}};
    if (failure) {
        // Only our own cancellation reads as one; any other error that mentions "cancel" is a plain failure.
        const QString error = syncFailureCode(failure);
        store(id, SyncProgress{kFailed, 0, 0, 0, 0, {}, error});
        // Without a connection there is no client to report through, so being signed out shows
        // only in the result and the progress.
        if (run.connection) co_await reportFailure(run, error);
        result.ok = false;
        result.error = error;
        result.massDeletion = heldMassDeletion(failure);
        result.unchosenFolder = unchosenFolder(failure);
    }
    // Copied after reportFailure(), which may still record a failure of its own in the run.
    result.errors = run.errors;
    result.editedButDeletedOnServer = run.editedConflicts;
    // Removed before the bump, so that isRunning() is already false for whoever reacts to it.
    _running.remove(id);
    _cancelRequested.remove(id);
    revision.bump();
    co_return result;
}

QCoro::Task<void> SyncEngine::execute(SyncRunState& run) {
    const SyncTask& task = run.task;
    storeStep(run, kScanning, {});
    // Leftovers of a download that was cut short (the client was killed); a run in the same folder may be
    // writing its own right now.
    if (!sharesFolderWithOtherRun(task.id, task.localDir)) co_await _fs.removeTemporaries(task.localDir);
    run.setScanned(co_await _fs.scan(task.localDir, task.exclude, task.filterConfig, task.include));
    // The scan is given no cancel check, so a request made meanwhile takes effect here.
    checkCancel(task.id);
    // Counts scanned files while planning; once the plan is known, the total becomes the number of
    // actions.
    run.total = qint64(run.scanned.size());
    storeStep(run, kPlanning, {});

    run.synced = _syncedState.load(task);
    const Json plan = co_await fetchSyncPlan(run.client(), run.planBody());
    const std::vector<SyncPlanAction> actions = plannedActions(run, plan);
    run.planBytes = readPlanBytes(plan);
    // Decided before the first action, so a refused plan has carried out none. The exception takes
    // the deletion along, and run() hands it back in the result.
    if (auto deletion = massDeletionOf(run.scanned, actions, _options.massDeletionMinimum)) {
        if (!run.options.allows(*deletion)) throw SyncMassDeletionRefused(*deletion);
    }
    // On such a volume "A.txt" and "a.txt" are one file, and the second download would replace the
    // first. download() refuses the paths collected here.
    if (isCaseInsensitiveVolume(task.localDir)) run.caseCollisions = caseCollidingDownloads(actions);

    run.total = qint64(actions.size());
    run.done = 0;
    run.bytesDone = 0;
    for (const SyncPlanAction& action : actions) {
        checkCancel(task.id);
        co_await applyAction(run, action);
        // Failed actions count as done too, since applyAction() records their failure and returns
        // normally.
        ++run.done;
    }
    if (!run.remoteDeletes.isEmpty()) co_await deleteRemote(run);
    // Saved before the report, so a report that fails does not lose it. A cancellation in the loop
    // throws past this line and leaves the earlier saved state.
    _syncedState.save(task, run.syncedAfter());
    co_await report(run);
}

std::vector<SyncPlanAction> SyncEngine::plannedActions(SyncRunState& run, const Json& plan) const {
    std::vector<SyncPlanAction> actions = withLocalKnowledge(readPlanActions(plan), run.scanned, run.synced, run.options.editedChoices,
                                                             run.task.mode, run.editedConflicts);
    // Takes in the path of every action, malformed ones included.
    for (const SyncPlanAction& a : actions) run.planned.insert(a.path);
    return actions;
}

// What a carried-out action leaves: an upload the file as scanned, a download the file as written, a local delete
// nothing.
void SyncEngine::settle(SyncRunState& run, const SyncPlanAction& action, const QString& kind) {
    // An upload is settled with the entry from the scan rather than a fresh look, so an edit made
    // during the transfer still differs from it. A path missing from the scan gets no entry.
    if (kind == kUpload) {
        if (run.scanIndex.contains(action.path)) run.settled.insert(action.path, run.scanIndex.value(action.path));
    } else if (kind == kDownload) {
        // Read again from disk, because the download has just given the file a new inode and
        // times. If the file is already gone, nothing is settled.
        const auto now = statLocal(run.localPath(action.path));
        if (now) run.settled.insert(action.path, SyncLocalEntry{action.path, now->size, now->mtimeMs, now->changeNs, now->inode});
    } else {
        // An entry without a value says that the file is gone, unlike a path with no entry at all.
        run.settled.insert(action.path, std::nullopt);
    }
}

bool SyncEngine::sharesFolderWithOtherRun(const QString& taskId, const QString& folder) const {
    // The task's own entry is skipped because run() registers it before execute() asks.
    for (auto it = _running.constBegin(); it != _running.constEnd(); ++it)
        if (it.key() != taskId && sameOrNested(it.value(), folder)) return true;
    return false;
}

QCoro::Task<void> SyncEngine::applyAction(SyncRunState& run, const SyncPlanAction& action) {
    std::exception_ptr failure;
    // Tested first, so the kind of a malformed action is not acted on.
    if (action.malformed) {
        run.recordMalformed(action);
    } else if (action.kind == kUpload) {
        storeStep(run, kTransferring, action.path);
        bool sent = false;
        try {
            sent = co_await upload(run, action);
        } catch (...) {
            failure = std::current_exception();
        }
        run.recordUpload(action, failure, sent);
        // Only a success is settled; a failed action adds no entry. The same holds for the other
        // kinds.
        if (!failure) settle(run, action, kUpload);
    } else if (action.kind == kDownload) {
        storeStep(run, kTransferring, action.path);
        try {
            co_await download(run, action);
        } catch (...) {
            failure = std::current_exception();
        }
        // A cancellation is not a failure of this file: it goes up through execute() to run() and
        // ends the whole run.
        if (failure && isSyncCancellation(failure)) std::rethrow_exception(failure);
        run.recordDownload(action, failure);
        if (!failure) settle(run, action, kDownload);
    } else if (action.kind == kDeleteLocal) {
        storeStep(run, kCleaning, action.path);
        try {
            deleteLocal(run, action);
        } catch (...) {
            failure = std::current_exception();
        }
        run.recordDeleteLocal(action, failure);
        if (!failure) settle(run, action, kDeleteLocal);
    } else {
        run.recordOtherKind(action);
    }
}

QCoro::Task<bool> SyncEngine::upload(SyncRunState& run, const SyncPlanAction& action) {
    const QString local = run.checkedLocalPath(action, _options.nameRules);
    const auto before = statLocal(local);
    // A file that vanished since the scan, or is now something other than a regular file, fails
    // here before anything is sent.
    if (!before || !before->regular) throw SyncFsError(QString::fromUtf8("cannot read %1").arg(local), local);
    const std::shared_ptr<const ApiClient> client = std::make_shared<const ApiClient>(run.client());
    const ChunkedUploadOptions options = uploadOptions(run, action, local);
    ChunkedUpload sending(client, options);
    const ChunkedUploadOutcome outcome = co_await sending.run();
    // The upload reports a stop as an outcome; it becomes the same exception that checkCancel()
    // throws.
    if (outcome == ChunkedUploadOutcome::Stopped) throw SyncCancelled();
    co_return outcome == ChunkedUploadOutcome::Merged;
}

// Chunks go out without a transfer session; the server's chunk size is used as given (at least 1 byte), and the
// merge carries the time of the file that was read. Nothing proves what the server's held chunks or a file of the
// same size hold, so the file the plan names is sent whole, and the server's content check proves it afterwards.
ChunkedUploadOptions SyncEngine::uploadOptions(SyncRunState& run, const SyncPlanAction& action, const QString& local) {
    const QString taskId = run.task.id;
    const QString rel = action.path;
    ChunkedUploadOptions options;
    options.localPath = local;
    options.serverPath = run.serverPath(action);
    options.fallbackChunkSize = 1;
    options.sendModificationTime = true;
    options.sendOverSameSize = true;
    options.proveContent = true;
    // The id is copied into the callback, so it does not depend on this function's locals, which
    // are gone by the time the upload asks.
    options.stopRequested = [this, taskId] { return _cancelRequested.contains(taskId); };
    // Holds `run` by reference, so it may only be called while the run lasts; upload() awaits the
    // transfer within that time. The byte count stops at its limit instead of overflowing.
    options.onProgress = [this, &run, rel](qint64 bytes) {
        run.bytesDone = saturatingAdd(run.bytesDone, bytes);
        storeStep(run, kTransferring, rel);
    };
    return options;
}

QCoro::Task<void> SyncEngine::download(SyncRunState& run, const SyncPlanAction& action) {
    const QString local = run.checkedLocalPath(action, _options.nameRules);
    if (run.caseCollisions.contains(action.path))
        throw SyncError(sync_code::refusedPath, QStringLiteral("another download differs only in case"));
    // Checked before the transfer, so an edited file costs no download. beforeReplace repeats the
    // check, as the file may change while the body arrives.
    run.ensureUnchangedSinceScan(action.path, local);
    co_await _fs.download(downloadRequest(run, action, local));
}

SyncDownloadRequest SyncEngine::downloadRequest(SyncRunState& run, const SyncPlanAction& action, const QString& local) {
    const QString taskId = run.task.id;
    const QString rel = action.path;
    SyncDownloadRequest request;
    request.url = run.downloadUrl(action);
    request.token = run.connection->token;
    request.root = run.task.localDir;
    request.rel = rel;
    request.mtimeMs = action.remoteMtimeMs;
    // Bounds the body: downloadToFile stops as soon as more bytes arrive and refuses fewer at the
    // end.
    request.plannedSize = action.remoteSize;
    request.limits = _options.downloadLimits;
    request.checkCancel = [this, taskId] { checkCancel(taskId); };
    request.onProgress = [this, &run, rel](qint64 bytes) {
        run.bytesDone = saturatingAdd(run.bytesDone, bytes);
        storeStep(run, kTransferring, rel);
    };
    // Raises to keep a local file that was edited during the transfer. The path strings are
    // copied, the run is held by reference.
    request.beforeReplace = [&run, rel, local] { run.ensureUnchangedSinceScan(rel, local); };
    return request;
}

// Not a coroutine: nothing suspends between the check and the deletion, so no other task of this
// thread's event loop runs in between.
void SyncEngine::deleteLocal(SyncRunState& run, const SyncPlanAction& action) {
    const QString local = run.checkedLocalPath(action, _options.nameRules);
    run.ensureUnchangedSinceScan(action.path, local);
    _fs.deleteLocal(local);
}

// Sends all collected deletions in one request. A failure is recorded instead of thrown, so
// execute() still saves the synced state and reports. In that case `answer` stays as constructed.
QCoro::Task<void> SyncEngine::deleteRemote(SyncRunState& run) {
    storeStep(run, kCleaning, {});
    std::exception_ptr failure;
    Json answer;
    try {
        answer = co_await deleteRemoteFiles(run.client(), run.deleteRemoteBody());
    } catch (...) {
        failure = std::current_exception();
    }
    run.recordDeleteRemote(failure, answer);
}

QCoro::Task<void> SyncEngine::report(SyncRunState& run) {
    run.total = run.done;
    storeStep(run, kReporting, {});
    std::exception_ptr failure;
    try {
        co_await run.client().syncReport(run.reportBody(run.reportStatus(), run.errors));
    } catch (...) {
        failure = std::current_exception();
    }
    // A report that fails is recorded and the phase still ends as "done", since the files
    // themselves have been handled by now.
    if (failure) run.recordReportFailure(failure);
    storeStep(run, kDone, {});
}

// Awaited outside run()'s try block, so it must not throw: a failed report is logged and recorded,
// and the error that ended the run stays the one in the result.
QCoro::Task<void> SyncEngine::reportFailure(SyncRunState& run, const QString& error) {
    std::exception_ptr failure;
    try {
        co_await run.client().syncReport(run.reportBody(kFailed, singleLine(error)));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        logReportFailure(failure);
        run.recordReportFailure(failure);
    }
}

}  // namespace nas
