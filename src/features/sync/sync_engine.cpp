/*
 * Carries out one sync of a task: scans the local folder, sends the listing to the server, applies
 * the plan that comes back action by action, and reports the outcome. One Run object lives in the
 * frame of run() and is passed by reference through the coroutines, gathering counters, errors and
 * the entries for the report. A file that fails to transfer is recorded and the next action goes
 * on, while a failed scan or plan request ends the run. Cancelling sets a flag per task id, which
 * the steps look at between pieces of work. Progress is kept per task id, and a revision counter
 * is bumped whenever it changes.
 */
#include "features/sync/sync_engine.h"

#include "core/api_session.h"
#include "features/sync/sync_plan.h"
#include "features/sync/sync_patterns.h"
#include "nas_core/api/api_request.h"

#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QUrlQuery>

namespace nas {
namespace {

// The exception must not be null, since rethrowing a null pointer is undefined. Error is tried
// before std::exception so that its own toString() text is used.
QString describe(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const Error& e) {
        return e.toString();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QString::fromUtf8("unknown error");
    }
}

// Goes by the exception type, not its text, so a server error that happens to contain the word
// "cancel" is not taken for a cancellation. The pointer must not be null.
bool isCancellation(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const SyncCancelled&) {
        return true;
    } catch (...) {
        return false;
    }
}

const QString kUpload = QStringLiteral("upload");
const QString kDownload = QStringLiteral("download");
const QString kScanning = QStringLiteral("scanning");
const QString kPlanning = QStringLiteral("planning");
const QString kTransferring = QStringLiteral("transferring");

Json appliedEntry(const QString& path, const char* kind, bool ok) {
    return Json{{"path", path.toStdString()}, {"kind", kind}, {"ok", ok}};
}

const QString kFailed = QStringLiteral("failed");
const QString kPartial = QStringLiteral("partial");
// Serves both as the status sent to the server and as the last progress phase of a run that
// reached its end.
const QString kDone = QStringLiteral("done");
const QString kReporting = QStringLiteral("reporting");
const QString kCleaning = QStringLiteral("cleaning");

Json planBody(const QString& taskId, const std::vector<SyncLocalEntry>& scanned) {
    Json local = Json::array();
    for (const SyncLocalEntry& e : scanned) local.push_back(e.toJson());
    return Json{{"taskId", taskId.toStdString()}, {"local", std::move(local)}};
}

Json deleteRemoteBody(const QString& taskId, const QStringList& paths) {
    Json list = Json::array();
    for (const QString& p : paths) list.push_back(p.toStdString());
    return Json{{"taskId", taskId.toStdString()}, {"paths", std::move(list)}};
}

}  // namespace

// The state of a single run. The coroutines and the download callbacks hold references to it, so
// it has to outlive them; run() ensures this by awaiting all the work before it returns.
struct SyncEngine::Run {
    SyncTask task;
    SyncRunOptions options;
    std::optional<SyncConnection> connection;
    std::vector<SyncLocalEntry> scanned;
    // The scan by relative path, used to tell whether a local file is still what the plan was
    // based on.
    QHash<QString, SyncLocalEntry> scanIndex;
    QSet<QString> caseCollisions;
    // Collected while the actions are applied and sent in one request afterwards.
    QStringList remoteDeletes;
    Json applied = Json::array();
    QStringList errors;
    // movedBytes grows only when a whole file has been transferred, unlike bytesDone, which
    // follows the chunks as they go.
    qint64 up = 0, down = 0, del = 0, skip = 0, conflicts = 0, failures = 0, movedBytes = 0;
    // total and done count plan actions once transfers begin; before that, total is the number of
    // scanned entries. planBytes and bytesDone are the same pair in bytes.
    qint64 total = 0, done = 0, planBytes = 0, bytesDone = 0;

    // Needs a connection; run() starts execute() and reportFailure() only when there is one.
    const ApiClient& client() const { return connection->client; }
    // With addApplied false the failure still counts and its text is kept, but the report gets no
    // entry for the path.
    void fail(const QString& path, const char* kind, const QString& error, bool addApplied) {
        errors.push_back(path + QString::fromUtf8(": ") + error);
        if (addApplied) applied.push_back(appliedEntry(path, kind, false));
        ++failures;
    }
};

namespace {
QStringList singleLine(const QString& line) { return QStringList{line}; }

QString serverPathOf(const SyncEngine::Run& run, const SyncPlanAction& action) {
    return joinPosix({run.task.remoteDir, action.path});
}

// The path is percent-encoded before it enters the query because QUrlQuery takes its values as
// already encoded. A name such as "a+b&c" thus travels as "a%2Bb%26c" and is not split at the
// ampersand.
QUrl downloadUrl(const SyncEngine::Run& run, const SyncPlanAction& action) {
    QUrl url(run.client().baseUrl() + QStringLiteral("/api/v1/files/download"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("path"), QString::fromLatin1(QUrl::toPercentEncoding(serverPathOf(run, action))));
    url.setQuery(query);
    return url;
}

void logReportFailure(const QString& text) { qDebug().noquote() << "[sync] report failed:" << text; }

// Adds only the text and leaves the failure counter alone, so a run whose files all went through
// stays ok even if the report could not be delivered.
void noteReportFailure(SyncEngine::Run& run, const std::exception_ptr& failure) {
    run.errors.push_back(QStringLiteral("report: ") + describe(failure));
}

// The request covers the whole batch, so when it fails every queued path counts as a failure: five
// queued deletions add five to failures but one line to errors.
void recordDeleteRemote(SyncEngine::Run& run, const std::exception_ptr& failure, const Json& answer) {
    if (failure) {
        run.errors.push_back(QStringLiteral("deleteRemote: ") + describe(failure));
        run.failures += run.remoteDeletes.size();
        return;
    }
    run.del += readRemovedCount(answer);
    for (const QString& p : run.remoteDeletes) run.applied.push_back(appliedEntry(p, "deleteRemote", true));
}

// The error field is left out when there are no errors.
Json reportBody(const SyncEngine::Run& run, const QString& status, const QStringList& errors) {
    Json body{{"taskId", run.task.id.toStdString()}, {"applied", run.applied}, {"bytes", run.movedBytes}, {"status", status.toStdString()}};
    if (!errors.isEmpty()) body["error"] = syncErrorText(errors).toStdString();
    return body;
}
}  // namespace

SyncEngine::SyncEngine(ConnectionSource connection, IoSyncFs fs, SyncEngineOptions options)
    : _connection(std::move(connection)), _fs(std::move(fs)), _options(options) {}

// Without a token, or with an empty one, there is no connection, and run() then fails with "not
// signed in" before scanning anything.
std::optional<SyncConnection> SyncEngine::sessionConnection() {
    ApiSession& session = ApiSession::instance();
    const auto& token = session.token();
    if (!token || token->isEmpty()) return std::nullopt;
    return SyncConnection{session.client(), *token};
}

SyncEngine& SyncEngine::instance() {
    static SyncEngine engine(&SyncEngine::sessionConnection);
    return engine;
}

// Only sets a flag; the run stops when it next reaches checkCancel(). A request for a task that is
// not running is dropped, so it cannot stop a later run.
void SyncEngine::cancel(const QString& taskId) {
    if (_running.contains(taskId)) _cancelRequested.insert(taskId);
}

// Returns a copy. The entry is not removed when a run ends, so the last phase can still be read
// afterwards.
std::optional<SyncProgress> SyncEngine::progressOf(const QString& taskId) const {
    auto it = _progress.constFind(taskId);
    if (it == _progress.constEnd()) return std::nullopt;
    return *it;
}

void SyncEngine::store(const QString& taskId, SyncProgress progress) {
    _progress.insert(taskId, std::move(progress));
    revision.bump();
}

void SyncEngine::storeStep(Run& run, const QString& phase, const QString& current) {
    store(run.task.id, SyncProgress{phase, run.total, run.done, run.planBytes, run.bytesDone, current, std::nullopt});
}

void SyncEngine::checkCancel(const QString& taskId) const {
    if (_cancelRequested.contains(taskId)) throw SyncCancelled();
}

QCoro::Task<SyncRunResult> SyncEngine::run(SyncTask task, SyncRunOptions options) {
    // Copied first because task is moved into the Run below, and the id is needed until the very
    // end.
    const QString id = task.id;
    // No co_await stands between this test and the insert, so a second call cannot slip in while
    // the first is suspended.
    if (_running.contains(id)) co_return SyncRunResult::alreadyRunning();
    _running.insert(id);
    _cancelRequested.remove(id);

    Run run{.task = std::move(task), .options = options, .connection = _connection()};
    // Exceptions are carried out of the catch block in a pointer because co_await is not allowed
    // inside a handler, and the failure report has to be awaited. The other coroutines here do the
    // same.
    std::exception_ptr failure;
    if (!run.connection) {
        failure = std::make_exception_ptr(Error(QString::fromUtf8("not signed in")));
    } else {
        try {
            co_await execute(run);
        } catch (...) {
            failure = std::current_exception();
        }
    }

    SyncRunResult result{.ok = run.failures == 0, .error = std::nullopt, .up = run.up, .down = run.down,
                         .del = run.del, .skip = run.skip, .errors = {}};
    if (failure) {
        // Only our own cancellation reads as one; any other error that mentions "cancel" is a plain failure.
        const QString error = isCancellation(failure) ? QString::fromUtf8("sync_cancelled") : describe(failure);
        store(id, SyncProgress{QString::fromUtf8("failed"), 0, 0, 0, 0, {}, error});
        // The task still counts as running during this report, so a new run of it cannot start
        // until the report has finished.
        if (run.connection) co_await reportFailure(run, error);
        result.ok = false;
        result.error = error;
    }
    // Copied only now so that an error from sending the report is included.
    result.errors = run.errors;
    _running.remove(id);
    _cancelRequested.remove(id);
    // The running state changed after the last progress was stored, so this needs a bump of its
    // own.
    revision.bump();
    co_return result;
}

// The order matters: the scan feeds both the plan request and the later checks for changed files,
// and the mass deletion test comes before the first action so that a refused plan changes nothing.
// An exception leaving this method ends the run, and deletions queued for the server are then not
// sent.
QCoro::Task<void> SyncEngine::execute(Run& run) {
    const SyncTask& task = run.task;
    storeStep(run, kScanning, {});
    run.scanned = co_await _fs.scan(task.localDir, task.exclude, task.filterConfig, task.include);
    checkCancel(task.id);
    for (const SyncLocalEntry& e : run.scanned) run.scanIndex.insert(e.path, e);
    run.total = qint64(run.scanned.size());
    storeStep(run, kPlanning, {});

    const Json plan = co_await run.client().syncPlan(planBody(task.id, run.scanned));
    const std::vector<SyncPlanAction> actions = readPlanActions(plan);
    run.planBytes = readPlanBytes(plan);

    if (!run.options.allowMassDeletion) {
        if (auto why = massDeletionReason(run.scanned, actions, _options.massDeletionMinimum)) throw Error(*why);
    }
    // On such a volume "A.txt" and "a.txt" are one file, so the second download would overwrite
    // the first. download() refuses the paths in this set.
    if (isCaseInsensitiveVolume(task.localDir)) run.caseCollisions = caseCollidingDownloads(actions);

    // Progress switches from scanned entries to plan actions, so the counters start again.
    run.total = qint64(actions.size());
    run.done = 0;
    run.bytesDone = 0;
    for (const SyncPlanAction& action : actions) {
        checkCancel(task.id);
        co_await applyAction(run, action);
        ++run.done;
    }
    if (!run.remoteDeletes.isEmpty()) co_await deleteRemote(run);
    co_await report(run);
}

QCoro::Task<void> SyncEngine::applyAction(Run& run, const SyncPlanAction& action) {
    std::exception_ptr failure;
    if (action.kind == kUpload) {
        storeStep(run, kTransferring, action.path);
        bool sent = false;
        try {
            sent = co_await upload(run, action);
        } catch (...) {
            failure = std::current_exception();
        }
        recordUpload(run, action, failure, sent);
    } else if (action.kind == kDownload) {
        storeStep(run, kTransferring, action.path);
        try {
            co_await download(run, action);
        } catch (...) {
            failure = std::current_exception();
        }
        // A cancellation must end the run, not be counted as one failed file.
        if (failure && isCancellation(failure)) std::rethrow_exception(failure);
        recordDownload(run, action, failure);
    } else {
        applyLocalAction(run, action);
    }
}

// No failure and sent false means the server answered that the file already exists; this counts as
// a skip and adds no entry to the report.
void SyncEngine::recordUpload(Run& run, const SyncPlanAction& action, const std::exception_ptr& failure, bool sent) {
    if (failure) {
        run.fail(action.path, "upload", describe(failure), true);
    } else if (sent) {
        ++run.up;
        run.movedBytes += action.size;
        run.applied.push_back(appliedEntry(action.path, "upload", true));
    } else {
        ++run.skip;
    }
}

void SyncEngine::recordDownload(Run& run, const SyncPlanAction& action, const std::exception_ptr& failure) {
    if (failure) {
        run.fail(action.path, "download", describe(failure), true);
    } else {
        ++run.down;
        run.movedBytes += action.remoteSize;
        run.applied.push_back(appliedEntry(action.path, "download", true));
    }
}

// Handles the kinds that need no transfer. A remote deletion is only queued here, a conflict
// touches neither side and later turns the status into partial unless something failed, and an
// unknown kind is treated as a skip.
void SyncEngine::applyLocalAction(Run& run, const SyncPlanAction& action) {
    const QString& path = action.path;
    if (action.kind == u"deleteLocal") {
        storeStep(run, QStringLiteral("cleaning"), path);
        try {
            deleteLocal(run, action);
            ++run.del;
            run.applied.push_back(appliedEntry(path, "deleteLocal", true));
        } catch (...) {
            run.fail(path, "deleteLocal", describe(std::current_exception()), false);
        }
    } else if (action.kind == u"deleteRemote") {
        run.remoteDeletes.push_back(path);
    } else if (action.kind == u"conflict") {
        run.applied.push_back(appliedEntry(path, "conflict", false));
        ++run.conflicts;
    } else {
        run.applied.push_back(appliedEntry(path, "skip", true));
        ++run.skip;
    }
}

// Trailing separators are cut so that exactly one stands between root and path: "/data/sync//" and
// "a/b.txt" give "/data/sync/a/b.txt".
QString SyncEngine::localPath(const Run& run, const QString& rel) const {
    QString root = run.task.localDir;
    while (root.endsWith(u'/') || root.endsWith(u'\\')) root.chop(1);
    return root + u'/' + rel;
}

// Plan paths come from the server, so they are tested twice: first the relative path against the
// name rules, then the joined path against the task's root. Uploads, downloads and local deletions
// all get their path here before touching the disk.
QString SyncEngine::checkedLocalPath(const Run& run, const SyncPlanAction& action) const {
    if (auto why = refusedPlanPath(action.path, _options.nameRules)) throw Error(QString::fromUtf8("refused path: ") + *why);
    const QString local = localPath(run, action.path);
    if (auto why = escapesRoot(run.task.localDir, local)) throw Error(QString::fromUtf8("refused path: ") + *why);
    return local;
}

// Keeps a download or deletion from destroying local edits the plan knew nothing of. A path
// missing from the scan must also be missing on disk, as for a new download; a scanned one must
// still be a regular file with the same size and modification time.
void SyncEngine::ensureUnchangedSinceScan(const Run& run, const QString& rel, const QString& local) const {
    const auto now = statLocal(local);
    auto scanned = run.scanIndex.constFind(rel);
    if (scanned == run.scanIndex.constEnd()) {
        if (now) throw Error(QString::fromUtf8("local file appeared or is not synced; left alone"));
        return;
    }
    if (!now || !now->regular || now->size != scanned->size || now->mtimeMs != scanned->mtimeMs)
        throw Error(QString::fromUtf8("local file changed since the scan; left alone"));
}

// Sends a file in chunks and has the server merge them. Returns false when the server says the
// file exists, and true after the merge; anything else throws.
QCoro::Task<bool> SyncEngine::upload(Run& run, const SyncPlanAction& action) {
    const QString local = checkedLocalPath(run, action);
    const QString serverPath = serverPathOf(run, action);
    const auto before = statLocal(local);
    if (!before || !before->regular) throw SyncFsError(QString::fromUtf8("cannot read %1").arg(local), local);
    const qint64 size = before->size;

    FilesCheckBody checkBody;
    checkBody.path = serverPath;
    checkBody.size = size;
    const FilesCheckResponse check = co_await run.client().filesCheck(checkBody);
    if (check.exists) co_return false;
    // At least 1, because the value is divided by below.
    const qint64 chunkSize = std::max<qint64>(1, check.chunkSize);
    const std::vector<qint64> heldList = check.uploaded.toVector();
    // Chunks the server already holds from before are not sent again, so an interrupted upload can
    // resume.
    const QSet<qint64> held(heldList.begin(), heldList.end());
    // Rounds up: 10 bytes in chunks of 4 give (10 + 3) / 4 = 3, covering 0 to 4, 4 to 8 and 8 to
    // 10. An empty file has no chunks and goes straight to the merge.
    const qint64 count = size == 0 ? 0 : std::max<qint64>(1, (size + chunkSize - 1) / chunkSize);

    for (qint64 i = 0; i < count; ++i) {
        checkCancel(run.task.id);
        const qint64 start = i * chunkSize;
        const qint64 end = std::min(size, start + chunkSize);
        if (end <= start) continue;
        if (held.contains(i)) {
            // Held chunks count as done too, or the progress of a resumed file would stop short of
            // its size.
            run.bytesDone += end - start;
        } else {
            const QByteArray bytes = _fs.readChunk(local, start, end);
            // A file that shrank since it was measured yields fewer bytes than the chunk should
            // have.
            if (bytes.size() != end - start) throw SyncFsError(QString::fromUtf8("short read from %1").arg(local), local);
            co_await run.client().filesChunk(bytes, i, serverPath, count);
            run.bytesDone += bytes.size();
        }
        storeStep(run, QString::fromUtf8("transferring"), action.path);
    }
    // A file edited while its chunks went out would be merged as a mix of two versions.
    const auto after = statLocal(local);
    if (!after || after->size != before->size || after->mtimeMs != before->mtimeMs)
        throw SyncFsError(QString::fromUtf8("%1 changed during the upload; not merged").arg(local), local);
    FilesMergeBody merge;
    merge.path = serverPath;
    merge.total = count;
    merge.size = size;
    merge.mtimeMs = double(action.mtimeMs);
    co_await run.client().filesMerge(merge);
    co_return true;
}

// The checks run before any request is made, and the comparison with the scan is repeated through
// beforeReplace, since the file may be edited while the bytes arrive.
QCoro::Task<void> SyncEngine::download(Run& run, const SyncPlanAction& action) {
    const QString local = checkedLocalPath(run, action);
    if (run.caseCollisions.contains(action.path)) throw Error(QString::fromUtf8("refused path: another download differs only in case"));
    ensureUnchangedSinceScan(run, action.path, local);


    co_await _fs.download(downloadRequest(run, action, local));
    // Gives the local file the server's modification time; without a positive one it keeps the
    // time of writing. Append opens the file for writing without truncating it, and setFileTime
    // needs it open. If it cannot be opened, the download still counts as successful.
    if (action.remoteMtimeMs > 0) {
        QFile file(local);
        if (file.open(QIODevice::Append))
            file.setFileTime(QDateTime::fromMSecsSinceEpoch(action.remoteMtimeMs, Qt::UTC), QFileDevice::FileModificationTime);
    }
}

// The callbacks capture run by reference, which holds because download() awaits the transfer while
// the Run is alive. The path and task id are captured by value.
SyncDownloadRequest SyncEngine::downloadRequest(Run& run, const SyncPlanAction& action, const QString& local) {
    const QString taskId = run.task.id;
    const QString rel = action.path;
    SyncDownloadRequest request;
    request.url = downloadUrl(run, action);
    request.token = run.connection->token;
    request.target = local;
    request.limits = _options.downloadLimits;
    request.checkCancel = [this, taskId] { checkCancel(taskId); };
    // bytes is added to the total, so it has to be the amount since the previous call, not the sum
    // so far.
    request.onProgress = [this, &run, rel](qint64 bytes) {
        run.bytesDone += bytes;
        storeStep(run, kTransferring, rel);
    };
    request.beforeReplace = [this, &run, rel, local] { ensureUnchangedSinceScan(run, rel, local); };
    return request;
}

void SyncEngine::deleteLocal(Run& run, const SyncPlanAction& action) {
    const QString local = checkedLocalPath(run, action);
    ensureUnchangedSinceScan(run, action.path, local);
    _fs.deleteLocal(local);
}

// A failure here is recorded and not thrown, so the report that follows is still sent.
QCoro::Task<void> SyncEngine::deleteRemote(Run& run) {
    storeStep(run, kCleaning, {});
    std::exception_ptr failure;
    Json answer;
    try {
        answer = co_await run.client().syncDeleteRemote(deleteRemoteBody(run.task.id, run.remoteDeletes));
    } catch (...) {
        failure = std::current_exception();
    }
    recordDeleteRemote(run, failure, answer);
}

// Any failure outranks conflicts: one failed file and three conflicts give failed, conflicts alone
// give partial. An error while reporting is only noted, and the phase still moves to done.
QCoro::Task<void> SyncEngine::report(Run& run) {
    run.total = run.done;
    storeStep(run, kReporting, {});
    const QString status = run.failures > 0 ? kFailed : run.conflicts >= 1 ? kPartial : kDone;
    std::exception_ptr failure;
    try {
        co_await run.client().syncReport(reportBody(run, status, run.errors));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) noteReportFailure(run, failure);
    storeStep(run, kDone, {});
}

// Used when the run broke off or was cancelled. It sends the entries applied up to then with the
// one error that ended the run, and swallows its own failure so that run() can still clean up and
// return a result.
QCoro::Task<void> SyncEngine::reportFailure(Run& run, const QString& error) {
    std::exception_ptr failure;
    try {
        co_await run.client().syncReport(reportBody(run, kFailed, singleLine(error)));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        logReportFailure(describe(failure));
        noteReportFailure(run, failure);
    }
}

}  // namespace nas
