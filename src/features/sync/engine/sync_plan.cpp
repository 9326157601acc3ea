#include "features/sync/engine/sync_plan.h"

#include "nas_core/api/answer_reader.h"
#include "nas_core/api/client.h"
#include "nas_core/api/json/json_writer.h"
#include "nas_core/api/json/lenient_json.h"

#include <QHash>

#include <algorithm>

namespace nas {

namespace {

const QString kPlanPath = QStringLiteral("/api/v1/sync/plan");
const QString kDeleteRemotePath = QStringLiteral("/api/v1/sync/deleteRemote");
const QString kPost = QStringLiteral("POST");

Json answerObject(const ApiResponse& response, const QString& what) {
    Json answer = ApiClient::_decode(response);
    if (!answer.is_object()) throw FormatError(QStringLiteral("%1 could not be read").arg(what));
    return answer;
}

// The generic call reads an answer that is not a JSON object (a proxy's page, an empty answer, a list) as an empty
// object: here it fails with FormatError.
QCoro::Task<Json> postForObject(const ApiClient& client, QString path, Json body, QString what) {
    const QUrl uri = client._uri(path);
    std::optional<QByteArray> bytes = writeJsonBytes(body);
    Headers headers = co_await client._headers(true);
    ApiResponse response = co_await client.transport()->send(kPost, uri, std::move(headers), std::move(bytes));
    Json answer;
    co_await readAnswer(std::move(response), [&answer, &what](const ApiResponse& read) { answer = answerObject(read, what); });
    co_return answer;
}

}  // namespace

QCoro::Task<Json> fetchSyncPlan(const ApiClient& client, Json body) {
    return postForObject(client, kPlanPath, std::move(body), QStringLiteral("the server's sync plan"));
}

QCoro::Task<Json> deleteRemoteFiles(const ApiClient& client, Json body) {
    return postForObject(client, kDeleteRemotePath, std::move(body), QStringLiteral("the server's answer to the deletion"));
}

std::vector<SyncPlanAction> readPlanActions(const Json& plan) {
    std::vector<SyncPlanAction> actions;
    auto it = plan.find("actions");
    if (it == plan.end() || it->is_null()) return actions;
    if (!it->is_array()) throw RecordTypeError(QStringLiteral("actions: expected list"));
    for (const Json& element : *it)
        if (element.is_object()) actions.push_back(SyncPlanAction::fromJson(element));
    return actions;
}

qint64 readPlanBytes(const Json& plan) {
    auto stats = plan.find("stats");
    if (stats == plan.end() || !stats->is_object()) return 0;
    return std::max<qint64>(0, lenient::optionalInteger(*stats, "bytes").value_or(0));
}

qint64 readRemovedCount(const Json& answer, qint64 asked) {
    const auto ok = answer.find("ok");
    if (ok != answer.end() && *ok != Json(true)) throw SyncError(sync_code::deleteUnconfirmed);
    const auto error = answer.find("error");
    if (error != answer.end() && !error->is_null()) throw SyncError(sync_code::deleteUnconfirmed, QStringLiteral("the answer carries an error"));
    const std::optional<qint64> removed = lenient::optionalInteger(answer, "removed");
    if (!removed) throw SyncError(sync_code::deleteUnconfirmed, QStringLiteral("the answer does not say what it removed"));
    if (*removed < 0) throw RecordTypeError(QStringLiteral("removed: a negative count"));
    if (*removed > asked) throw SyncError(sync_code::deleteUnconfirmed, QStringLiteral("%1 removed of %2 asked").arg(*removed).arg(asked));
    return *removed;
}

namespace {

// Deleting `deleting` of `total` files needs confirming: the whole of a folder of at least `minimum` files, or more
// than kMassDeletionShareFiles files that are more than a quarter of it.
bool needsConfirming(qsizetype deleting, qsizetype total, qsizetype minimum) {
    const bool wholeFolder = total >= minimum && deleting == total;
    const bool largeShare = deleting > kMassDeletionShareFiles && deleting * 4 > total;
    return deleting > 0 && (wholeFolder || largeShare);
}

}  // namespace

std::optional<SyncMassDeletion> massDeletionOf(const std::vector<SyncLocalEntry>& scanned,
                                          const std::vector<SyncPlanAction>& actions, qsizetype minimum) {
    QSet<QString> deletedLocal, deletedRemote, notOnServer, onlyOnServer, scannedPaths;
    for (const SyncLocalEntry& e : scanned) scannedPaths.insert(e.path);
    QStringList localPaths, remotePaths;
    const auto note = [](QSet<QString>& seen, QStringList& paths, const QString& path) {
        if (seen.contains(path)) return;
        seen.insert(path);
        paths.push_back(path);
    };
    for (const SyncPlanAction& a : actions) {
        if (a.malformed) continue;  // never carried out
        if (a.kind == u"deleteLocal" && scannedPaths.contains(a.path)) note(deletedLocal, localPaths, a.path);
        if (a.kind == u"deleteRemote") note(deletedRemote, remotePaths, a.path);
        if (a.kind == u"deleteRemote" || a.kind == u"download") onlyOnServer.insert(a.path);
        // Gone from the server, or new here (an upload that names no server copy): the server lacks them.
        if (a.kind == u"deleteLocal" || (a.kind == u"upload" && a.remoteSize == 0 && a.remoteMtimeMs == 0)) notOnServer.insert(a.path);
    }
    // Each side against the files it held before the run: here the scanned files; on the server the scanned files
    // it also holds, and those only it holds.
    QSet<QString> serverFiles = onlyOnServer;
    for (const SyncLocalEntry& e : scanned)
        if (!notOnServer.contains(e.path)) serverFiles.insert(e.path);
    const SyncMassDeletion deletion{.local = {.paths = localPaths, .total = qint64(scanned.size())},
                                    .remote = {.paths = remotePaths, .total = serverFiles.size()}};
    if (needsConfirming(deletion.local.count(), deletion.local.total, minimum) || needsConfirming(deletion.remote.count(), deletion.remote.total, minimum))
        return deletion;
    return std::nullopt;
}

QSet<QString> caseCollidingDownloads(const std::vector<SyncPlanAction>& actions) {
    QHash<QString, QSet<QString>> byFolded;
    for (const SyncPlanAction& a : actions)
        if (a.kind == u"download") byFolded[a.path.toCaseFolded()].insert(a.path);
    QSet<QString> out;
    for (const QSet<QString>& spellings : std::as_const(byFolded))
        if (spellings.size() > 1) out.unite(spellings);
    return out;
}

}  // namespace nas
