/*
 * Keeps the books of one sync run and turns them into requests. The record functions take each
 * action's outcome and update the counters, the "applied" list and the error lines; the body
 * builders, reportStatus and syncedAfter later read what has gathered. Deletions on the server are
 * only queued by recordOtherKind, sent as one request built by deleteRemoteBody, and judged
 * together by recordDeleteRemote. The path functions stand apart: they raise SyncError when a plan
 * path is refused or a file no longer matches the scan.
 */
#include "features/sync/engine/sync_run_state.h"

#include "core/saturating.h"
#include "features/sync/engine/sync_patterns.h"
#include "features/sync/engine/sync_plan.h"

#include <QDebug>
#include <QUrlQuery>

namespace nas {
namespace {

Json appliedEntry(const QString& path, const char* kind, bool ok) {
    return Json{{"path", path.toStdString()}, {"kind", kind}, {"ok", ok}};
}

}  // namespace


// The pointer must hold an exception, since rethrowing a null one is undefined behaviour. Classes
// derived from SyncCancelled count too.
bool isSyncCancellation(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const SyncCancelled&) {
        return true;
    } catch (...) {
        return false;
    }
}

void SyncRunState::setScanned(std::vector<SyncLocalEntry> entries) {
    scanned = std::move(entries);
    // ensureUnchangedSinceScan looks files up here, so the index must hold the same entries as the
    // list.
    for (const SyncLocalEntry& e : scanned) scanIndex.insert(e.path, e);
}

// Without `addApplied` the report does not list the file, but the failure still counts and makes
// reportStatus "failed".
void SyncRunState::fail(const QString& path, const char* kind, const QString& error, bool addApplied) {
    errors.push_back(path + QStringLiteral(": ") + error);
    if (addApplied) applied.push_back(appliedEntry(path, kind, false));
    ++failures;
}

void SyncRunState::recordUpload(const SyncPlanAction& action, const std::exception_ptr& failure, bool sent) {
    if (failure) {
        fail(action.path, "upload", syncFailureCode(failure), true);
    } else if (sent) {
        ++up;
        // Sizes come from the server's plan and may be as large as a qint64 holds, so a plain sum
        // could overflow.
        movedBytes = saturatingAdd(movedBytes, action.size);
        applied.push_back(appliedEntry(action.path, "upload", true));
    } else {
        ++skip;  // the server had it already
    }
}

void SyncRunState::recordDownload(const SyncPlanAction& action, const std::exception_ptr& failure) {
    if (failure) {
        fail(action.path, "download", syncFailureCode(failure), true);
    } else {
        ++down;
        movedBytes = saturatingAdd(movedBytes, action.remoteSize);
        applied.push_back(appliedEntry(action.path, "download", true));
    }
}

void SyncRunState::recordDeleteLocal(const SyncPlanAction& action, const std::exception_ptr& failure) {
    if (failure) {
        fail(action.path, "deleteLocal", syncFailureCode(failure), false);
    } else {
        ++del;
        applied.push_back(appliedEntry(action.path, "deleteLocal", true));
    }
}

void SyncRunState::recordMalformed(const SyncPlanAction& action) {
    qDebug().noquote() << "[sync] plan action left out:" << *action.malformed;
    // An action whose path was missing or not text has an empty path and is shown as "?".
    errors.push_back((action.path.isEmpty() ? QStringLiteral("?") : printablePlanPath(action.path)) + QStringLiteral(": ") + sync_code::badPlan);
    ++failures;
}

void SyncRunState::recordOtherKind(const SyncPlanAction& action) {
    if (action.kind == u"deleteRemote") {
        remoteDeletes.push_back(action.path);  // sent together after the other actions
    } else if (action.kind == u"conflict") {
        // A conflict is listed as not ok yet adds no failure, so a run with conflicts alone
        // reports "partial".
        applied.push_back(appliedEntry(action.path, "conflict", false));
        ++conflicts;
    } else {
        // Every remaining kind lands here, unknown ones included, and is reported as a skip.
        applied.push_back(appliedEntry(action.path, "skip", true));
        ++skip;
    }
}

void SyncRunState::recordDeleteRemote(const std::exception_ptr& failure, const Json& answer) {
    const qint64 asked = remoteDeletes.size();
    std::exception_ptr problem = failure;
    qint64 removed = 0;
    if (!problem) {
        try {
            removed = readRemovedCount(answer, asked);
        } catch (...) {
            problem = std::current_exception();  // an answer that cannot be read confirms nothing
        }
    }
    if (problem) {
        errors.push_back(QStringLiteral("deleteRemote: ") + syncFailureCode(problem));
        // One answer covers the whole batch, so a failed request fails every queued path.
        failures = saturatingAdd(failures, asked);
        return;
    }
    del = saturatingAdd(del, removed);
    // A count short of the paths asked does not say which ones stayed: none of them is confirmed.
    const bool whole = removed == asked;
    // With 5 paths asked and 3 removed, `del` grows by 3 and `failures` by 2, but all 5 are listed
    // as not ok and none is settled.
    if (!whole) {
        qDebug().noquote() << "[sync] the server removed" << removed << "of" << asked << "files";
        errors.push_back(QStringLiteral("deleteRemote: ") + sync_code::deleteUnconfirmed);  // worded where it is shown
        failures = saturatingAdd(failures, asked - removed);
    }
    for (const QString& p : remoteDeletes) {
        applied.push_back(appliedEntry(p, "deleteRemote", whole));
        // The empty value marks the file as gone from both sides, which makes syncedAfter drop it.
        if (whole) settled.insert(p, std::nullopt);
    }
}

SyncedFiles SyncRunState::syncedAfter() const {
    SyncedFiles after;
    for (const SyncLocalEntry& e : scanned) {
        // A scanned file the plan did not name takes its scanned state. A planned one falls back
        // to its previous state, or is left out if it had none.
        if (!planned.contains(e.path)) after.insert(e.path, e);
        else if (synced.contains(e.path)) after.insert(e.path, synced.value(e.path));
    }
    // Settled results go last because they override the fallback above: a state replaces the
    // entry, an empty value removes it.
    for (auto it = settled.constBegin(); it != settled.constEnd(); ++it) {
        if (*it) after.insert(it.key(), **it);
        else after.remove(it.key());
    }
    return after;
}

void SyncRunState::recordReportFailure(const std::exception_ptr& failure) {
    // `failures` stays as it is, so a lost report does not change what reportStatus returns.
    errors.push_back(QStringLiteral("report: ") + syncFailureCode(failure));
}

Json SyncRunState::planBody() const {
    Json local = Json::array();
    for (const SyncLocalEntry& e : scanned) local.push_back(e.toJson());
    return Json{{"taskId", task.id.toStdString()}, {"local", std::move(local)}};
}

Json SyncRunState::deleteRemoteBody() const {
    Json list = Json::array();
    for (const QString& p : remoteDeletes) list.push_back(p.toStdString());
    return Json{{"taskId", task.id.toStdString()}, {"paths", std::move(list)}};
}

QString SyncRunState::reportStatus() const {
    // Failures outrank conflicts: one failure and three conflicts give "failed".
    if (failures > 0) return QStringLiteral("failed");
    return conflicts >= 1 ? QStringLiteral("partial") : QStringLiteral("done");
}

Json SyncRunState::reportBody(const QString& status, const QStringList& errorLines) const {
    Json body{{"taskId", task.id.toStdString()}, {"applied", applied}, {"bytes", movedBytes}, {"status", status.toStdString()}};
    if (!errorLines.isEmpty()) body["error"] = syncErrorText(errorLines).toStdString();
    return body;
}

QString SyncRunState::serverPath(const SyncPlanAction& action) const { return joinPosix({task.remoteDir, action.path}); }

QUrl SyncRunState::downloadUrl(const SyncPlanAction& action) const {
    QUrl url(client().baseUrl() + QStringLiteral("/api/v1/files/download"));
    QUrlQuery query;
    // Encoding the value first keeps "&", "+" and "%" in file names from being read as query
    // syntax: "a&b.txt" goes out as "a%26b.txt".
    query.addQueryItem(QStringLiteral("path"), QString::fromLatin1(QUrl::toPercentEncoding(serverPath(action))));
    url.setQuery(query);
    return url;
}

QString SyncRunState::localPath(const QString& rel) const {
    QString root = task.localDir;
    while (root.endsWith(u'/') || root.endsWith(u'\\')) root.chop(1);
    return root + u'/' + rel;
}

QString SyncRunState::checkedLocalPath(const SyncPlanAction& action, SyncNameRules rules) const {
    // The plan's text is checked before a local path is built from it; the built path is then
    // checked against the task's folder.
    if (auto why = refusedPlanPath(action.path, rules)) throw SyncError(sync_code::refusedPath, *why);
    const QString local = localPath(action.path);
    if (auto why = escapesRoot(task.localDir, local)) throw SyncError(sync_code::refusedPath, *why);
    return local;
}

void SyncRunState::ensureUnchangedSinceScan(const QString& rel, const QString& local) const {
    const auto now = statLocal(local);
    auto seen = scanIndex.constFind(rel);
    if (seen == scanIndex.constEnd()) {
        if (now) throw SyncError(sync_code::localChanged, QStringLiteral("appeared or is not synced: %1").arg(local));
        return;
    }
    // A file that vanished, stopped being a regular file or differs from its scanned entry is
    // refused, so that edits made during the run are not overwritten or deleted.
    if (!now || !now->regular || !now->sameAs(*seen))
        throw SyncError(sync_code::localChanged, QStringLiteral("changed since the scan: %1").arg(local));
}

}  // namespace nas
