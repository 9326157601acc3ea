#include "features/sync/engine/sync_engine.h"

#include "core/api_session.h"
#include "features/sync/engine/sync_plan.h"
#include "nas_core/api/models/files.h"

#include <QDateTime>
#include <QDebug>
#include <QFile>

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
const QString kCancelled = QStringLiteral("sync_cancelled");

std::exception_ptr notSignedIn() { return std::make_exception_ptr(Error(QStringLiteral("not signed in"))); }

std::optional<SyncMassDeletion> heldMassDeletion(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const SyncMassDeletionRefused& refused) {
        return refused.deletion;
    } catch (...) {
        return std::nullopt;
    }
}
QStringList singleLine(const QString& line) { return QStringList{line}; }
void logReportFailure(const std::exception_ptr& failure) {
    qDebug().noquote() << "[sync] report failed:" << describeFailure(failure);
}

void setModificationTime(const QString& path, qint64 mtimeMs) {
    QFile file(path);
    if (file.open(QIODevice::Append))
        file.setFileTime(QDateTime::fromMSecsSinceEpoch(mtimeMs, Qt::UTC), QFileDevice::FileModificationTime);
}

}  // namespace

SyncEngine::SyncEngine(ConnectionSource connection, IoSyncFs fs, SyncEngineOptions options)
    : _connection(std::move(connection)), _fs(std::move(fs)), _options(options) {}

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

void SyncEngine::cancel(const QString& taskId) {
    if (_running.contains(taskId)) _cancelRequested.insert(taskId);
}

std::optional<SyncProgress> SyncEngine::progressOf(const QString& taskId) const {
    auto it = _progress.constFind(taskId);
    if (it == _progress.constEnd()) return std::nullopt;
    return *it;
}

void SyncEngine::store(const QString& taskId, SyncProgress progress) {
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
    const QString id = task.id;
    if (_running.contains(id)) co_return SyncRunResult::alreadyRunning();
    _running.insert(id);
    _cancelRequested.remove(id);

    SyncRunState run{.task = std::move(task), .options = options, .connection = _connection()};
    std::exception_ptr failure;
    if (!run.connection) {
        failure = notSignedIn();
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
        const QString error = isSyncCancellation(failure) ? kCancelled : describeFailure(failure);
        store(id, SyncProgress{kFailed, 0, 0, 0, 0, {}, error});
        if (run.connection) co_await reportFailure(run, error);
        result.ok = false;
        result.error = error;
        result.massDeletion = heldMassDeletion(failure);
    }
    result.errors = run.errors;
    _running.remove(id);
    _cancelRequested.remove(id);
    revision.bump();
    co_return result;
}

QCoro::Task<void> SyncEngine::execute(SyncRunState& run) {
    const SyncTask& task = run.task;
    storeStep(run, kScanning, {});
    run.setScanned(co_await _fs.scan(task.localDir, task.exclude, task.filterConfig, task.include));
    checkCancel(task.id);
    run.total = qint64(run.scanned.size());
    storeStep(run, kPlanning, {});

    const Json plan = co_await run.client().syncPlan(run.planBody());
    const std::vector<SyncPlanAction> actions = readPlanActions(plan);
    run.planBytes = readPlanBytes(plan);
    if (auto deletion = massDeletionOf(run.scanned, actions, _options.massDeletionMinimum)) {
        if (!run.options.allows(*deletion)) throw SyncMassDeletionRefused(*deletion);
    }
    if (isCaseInsensitiveVolume(task.localDir)) run.caseCollisions = caseCollidingDownloads(actions);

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

QCoro::Task<void> SyncEngine::applyAction(SyncRunState& run, const SyncPlanAction& action) {
    std::exception_ptr failure;
    if (action.kind == kUpload) {
        storeStep(run, kTransferring, action.path);
        bool sent = false;
        try {
            sent = co_await upload(run, action);
        } catch (...) {
            failure = std::current_exception();
        }
        run.recordUpload(action, failure, sent);
    } else if (action.kind == kDownload) {
        storeStep(run, kTransferring, action.path);
        try {
            co_await download(run, action);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure && isSyncCancellation(failure)) std::rethrow_exception(failure);
        run.recordDownload(action, failure);
    } else if (action.kind == kDeleteLocal) {
        storeStep(run, kCleaning, action.path);
        try {
            deleteLocal(run, action);
        } catch (...) {
            failure = std::current_exception();
        }
        run.recordDeleteLocal(action, failure);
    } else {
        run.recordOtherKind(action);
    }
}

QCoro::Task<bool> SyncEngine::upload(SyncRunState& run, const SyncPlanAction& action) {
    const QString local = run.checkedLocalPath(action, _options.nameRules);
    const QString serverPath = run.serverPath(action);
    const auto before = statLocal(local);
    if (!before || !before->regular) throw SyncFsError(QString::fromUtf8("cannot read %1").arg(local), local);
    const qint64 size = before->size;

    FilesCheckBody checkBody;
    checkBody.path = serverPath;
    checkBody.size = size;
    const FilesCheckResponse check = co_await run.client().filesCheck(checkBody);
    if (check.exists) co_return false;
    const qint64 chunkSize = std::max<qint64>(1, check.chunkSize);
    const std::vector<qint64> heldList = check.uploaded.toVector();
    const QSet<qint64> held(heldList.begin(), heldList.end());
    const qint64 count = size == 0 ? 0 : std::max<qint64>(1, (size + chunkSize - 1) / chunkSize);

    for (qint64 i = 0; i < count; ++i) {
        checkCancel(run.task.id);
        const qint64 start = i * chunkSize;
        const qint64 end = std::min(size, start + chunkSize);
        if (end <= start) continue;
        if (held.contains(i)) {
            run.bytesDone += end - start;
        } else {
            const QByteArray bytes = _fs.readChunk(local, start, end);
            if (bytes.size() != end - start) throw SyncFsError(QString::fromUtf8("short read from %1").arg(local), local);
            co_await run.client().filesChunk(bytes, i, serverPath, count);
            run.bytesDone += bytes.size();
        }
        storeStep(run, kTransferring, action.path);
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

QCoro::Task<void> SyncEngine::download(SyncRunState& run, const SyncPlanAction& action) {
    const QString local = run.checkedLocalPath(action, _options.nameRules);
    if (run.caseCollisions.contains(action.path))
        throw Error(QString::fromUtf8("refused path: another download differs only in case"));
    run.ensureUnchangedSinceScan(action.path, local);
    co_await _fs.download(downloadRequest(run, action, local));
    if (action.remoteMtimeMs > 0) setModificationTime(local, action.remoteMtimeMs);  // a failure here is ignored
}

SyncDownloadRequest SyncEngine::downloadRequest(SyncRunState& run, const SyncPlanAction& action, const QString& local) {
    const QString taskId = run.task.id;
    const QString rel = action.path;
    SyncDownloadRequest request;
    request.url = run.downloadUrl(action);
    request.token = run.connection->token;
    request.target = local;
    request.limits = _options.downloadLimits;
    request.checkCancel = [this, taskId] { checkCancel(taskId); };
    request.onProgress = [this, &run, rel](qint64 bytes) {
        run.bytesDone += bytes;
        storeStep(run, kTransferring, rel);
    };
    request.beforeReplace = [&run, rel, local] { run.ensureUnchangedSinceScan(rel, local); };
    return request;
}

void SyncEngine::deleteLocal(SyncRunState& run, const SyncPlanAction& action) {
    const QString local = run.checkedLocalPath(action, _options.nameRules);
    run.ensureUnchangedSinceScan(action.path, local);
    _fs.deleteLocal(local);
}

QCoro::Task<void> SyncEngine::deleteRemote(SyncRunState& run) {
    storeStep(run, kCleaning, {});
    std::exception_ptr failure;
    Json answer;
    try {
        answer = co_await run.client().syncDeleteRemote(run.deleteRemoteBody());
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
    if (failure) run.recordReportFailure(failure);
    storeStep(run, kDone, {});
}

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
