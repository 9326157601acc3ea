#pragma once

#include "features/transfer/local_upload_task.h"
#include "nas_core/api/models/transfer.h"

#include <QString>

#include <optional>
#include <vector>

namespace nas {

// One row of the transfers page: a session as the server lists it, with what this client knows better of its own
// upload (a failure the server never heard of, the bytes sent so far, a pause), or an upload of this client that
// the server does not list (queued, failed before its session was opened, or lost by the server).
struct TransferListEntry {
    TransferSession session;
    bool local = false;
};

// The state a row shows for a task of this client: "canceled", "failed", "done", "paused", "active" or "pending".
QString localUploadState(const LocalUploadTask& task);

// This client's uploads that the server does not list and that still need the user (queued, running, paused or
// failed), newest first; then the server's sessions in its order. `me` is the signed-in user's name.
std::vector<TransferListEntry> transferListOf(const std::vector<TransferSession>& sessions, const LocalUploadTasks& tasks,
                                              const std::optional<QString>& me);

// The server's totals with this client's uploads counted in the state their rows show.
TransferStats transferTotalsOf(const std::optional<TransferStats>& server, const std::vector<TransferSession>& sessions,
                               const std::vector<TransferListEntry>& rows);

}  // namespace nas
