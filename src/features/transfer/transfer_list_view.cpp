/*
 * Merges the server's session list with this client's upload tasks into the rows of the transfers
 * page, then shifts the server's totals to agree with those rows. A session and a task belong
 * together when the session id equals the task's key, and the task's state then overrides the
 * server's. The totals step compares the finished rows with the sessions again, so it needs the
 * same session list the rows were built from.
 */
#include "features/transfer/transfer_list_view.h"

#include "core/display_labels.h"
#include "features/transfer/transfer_identity.h"

#include <algorithm>

namespace nas {

namespace {

const TransferSession* listed(const std::vector<TransferSession>& sessions, const QString& id) {
    const auto it = std::find_if(sessions.begin(), sessions.end(), [&](const TransferSession& s) { return s.id == id; });
    return it == sessions.end() ? nullptr : &*it;
}

// The session as this client's task has it.
void applyTask(TransferSession& session, const LocalUploadTask& task) {
    // The state must be set first, because the byte counts below depend on it. While the task's
    // size is 0, the session keeps its own numbers.
    session.state = localUploadState(task);
    if (task.error) session.error = task.failure ? errorMessageOf(task.failure) : *task.error;
    // The bytes of the upload under way, or of the one that stopped, are this client's to tell.
    if (session.state != QLatin1String("done") && task.size > 0) {
        session.size = task.size;
        session.transferred = task.transferred;
    }
}

TransferSession unlistedSession(const QString& key, const LocalUploadTask& task, const std::optional<QString>& me) {
    TransferSession session;
    session.id = key;
    session.owner = me.value_or(QString());
    session.ownerName = me;
    session.direction = QStringLiteral("upload");
    session.path = task.remotePath();
    session.name = task.targetName();
    session.device = detectTransferDeviceName();
    session.origin = transferOrigin;
    applyTask(session, task);
    return session;
}

// Points into the given totals so the caller can change the count in place; null for a state that
// is not counted, such as "canceled".
qint64* bucketOf(TransferStats& totals, const QString& state) {
    if (state == QLatin1String("active") || state == QLatin1String("pending")) return &totals.active;
    if (state == QLatin1String("done")) return &totals.done;
    if (state == QLatin1String("failed")) return &totals.failed;
    if (state == QLatin1String("paused")) return &totals.paused;
    return nullptr;
}

}  // namespace

QString localUploadState(const LocalUploadTask& task) {
    // Several flags can be set at once, so the order decides: a task paused while its chunk is
    // still being sent reads "paused", not "active".
    if (task.cancelled) return QStringLiteral("canceled");
    if (task.error) return QStringLiteral("failed");
    if (task.completed) return QStringLiteral("done");
    if (task.paused) return QStringLiteral("paused");
    return task.running ? QStringLiteral("active") : QStringLiteral("pending");
}

std::vector<TransferListEntry> transferListOf(const std::vector<TransferSession>& sessions, const LocalUploadTasks& tasks,
                                              const std::optional<QString>& me) {
    std::vector<TransferListEntry> rows;
    // Tasks are stored oldest first, hence the reverse walk.
    for (auto it = tasks.rbegin(); it != tasks.rend(); ++it) {
        const auto& [key, task] = *it;
        if (listed(sessions, key) || task->completed || task->cancelled) continue;
        rows.push_back({unlistedSession(key, *task, me), true});
    }
    for (const TransferSession& listedSession : sessions) {
        TransferListEntry row{listedSession, false};
        const auto own = std::find_if(tasks.begin(), tasks.end(), [&](const auto& entry) { return entry.first == listedSession.id; });
        if (own != tasks.end()) {
            row.local = true;
            applyTask(row.session, *own->second);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

TransferStats transferTotalsOf(const std::optional<TransferStats>& server, const std::vector<TransferSession>& sessions,
                               const std::vector<TransferListEntry>& rows) {
    // Without server totals the count starts from zeros.
    TransferStats totals = server.value_or(TransferStats{});
    for (const TransferListEntry& row : rows) {
        if (!row.local) continue;
        const TransferSession* onServer = listed(sessions, row.session.id);
        // The server already counts this upload in the right place.
        if (onServer && onServer->state == row.session.state) continue;
        // A listed upload moves between counts: with 2 active and 0 failed, one that failed only
        // here leaves 1 and 1. An unlisted one is just added. The floor of 0 covers totals that do
        // not match the session list.
        if (qint64* was = onServer ? bucketOf(totals, onServer->state) : nullptr) *was = std::max<qint64>(0, *was - 1);
        if (qint64* now = bucketOf(totals, row.session.state)) ++*now;
    }
    return totals;
}

}  // namespace nas
