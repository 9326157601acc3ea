#include "features/sync/engine/sync_plan.h"

#include "nas_core/api/off_thread_call.h"
#include "nas_core/api/client.h"
#include "nas_core/api/json/json_writer.h"
#include "nas_core/api/json/lenient_json.h"

#include <QHash>

#include <algorithm>

namespace nas {

namespace {

const QString kPlanPath = QStringLiteral("/api/v1/sync/plan");
const QString kPost = QStringLiteral("POST");

Json planObject(const ApiResponse& response) {
    Json answer = ApiClient::_decode(response);
    if (!answer.is_object()) throw FormatError(QStringLiteral("the server's sync plan could not be read"));
    return answer;
}

}  // namespace

QCoro::Task<Json> fetchSyncPlan(const ApiClient& client, Json body) {
    const QUrl uri = client._uri(kPlanPath);
    std::optional<QByteArray> bytes = writeJsonBytes(body);
    Headers headers = co_await client._headers(true);
    ApiResponse response = co_await client.transport()->send(kPost, uri, std::move(headers), std::move(bytes));
    Json plan;
    co_await readAnswer(std::move(response), [&plan](const ApiResponse& answer) { plan = planObject(answer); });
    co_return plan;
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

qint64 readRemovedCount(const Json& answer) {
    const qint64 removed = lenient::optionalInteger(answer, "removed").value_or(0);
    if (removed < 0) throw RecordTypeError(QStringLiteral("removed: a negative count"));
    return removed;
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
    QSet<QString> deletedLocal, deletedRemote, serverFiles;
    for (const SyncPlanAction& a : actions) {
        if (a.malformed) continue;  // never carried out
        if (a.kind == u"deleteLocal") deletedLocal.insert(a.path);
        if (a.kind == u"deleteRemote") deletedRemote.insert(a.path);
        if (a.kind == u"deleteRemote" || a.kind == u"download") serverFiles.insert(a.path);
    }
    const qsizetype localCount = qsizetype(scanned.size());
    const qsizetype deleting = std::count_if(scanned.begin(), scanned.end(), [&](const SyncLocalEntry& e) { return deletedLocal.contains(e.path); });
    if (needsConfirming(deleting, localCount, minimum)) return SyncMassDeletion{.local = true, .count = deleting, .total = localCount};
    // The server's folder as far as the run knows it: a synced folder holds the scanned files on both sides, plus
    // those it is asked to delete there and those it sends.
    for (const SyncLocalEntry& e : scanned) serverFiles.insert(e.path);
    const qsizetype remoteDeleting = deletedRemote.size();
    const qsizetype serverCount = serverFiles.size();
    if (needsConfirming(remoteDeleting, serverCount, minimum)) return SyncMassDeletion{.local = false, .count = remoteDeleting, .total = serverCount};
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
