#pragma once

#include "features/sync/engine/sync_local_changes.h"
#include "features/sync/engine/sync_local_entry.h"
#include "features/sync/engine/sync_path_guard.h"
#include "features/sync/engine/sync_run_types.h"
#include "features/sync/engine/sync_task.h"
#include "nas_core/api/client.h"

#include <QHash>
#include <QSet>
#include <QUrl>

#include <exception>
#include <optional>
#include <vector>

namespace nas {

// The server connection a run uses: the client for the API calls and the token for its own downloads.
struct SyncConnection {
    ApiClient client;
    QString token;
};

struct SyncRunOptions {
    // The user confirmed that this run may delete a whole folder's files.
    bool allowMassDeletion = false;
    // The user confirmed this deletion once, file by file: a plan whose deletions are all among them may run.
    std::optional<SyncMassDeletion> confirmedMassDeletion;
    // The user's answers about files edited here whose server copy was deleted.
    SyncEditedChoices editedChoices;

    bool allows(const SyncMassDeletion& deletion) const {
        return allowMassDeletion || (confirmedMassDeletion && confirmedMassDeletion->covers(deletion));
    }
};

// The state of one run: what it scanned, what it did so far, and what it reports.
struct SyncRunState {
    SyncTask task;
    SyncRunOptions options;
    std::optional<SyncConnection> connection;
    std::vector<SyncLocalEntry> scanned;
    QHash<QString, SyncLocalEntry> scanIndex;
    QSet<QString> caseCollisions;
    QStringList remoteDeletes;
    // What the files were at the end of the last sync, and what this run learned: a file left in step (its state
    // then) or gone from both sides (none).
    SyncedFiles synced;
    QHash<QString, std::optional<SyncLocalEntry>> settled;
    QSet<QString> planned;
    QStringList editedConflicts;
    Json applied = Json::array();
    QStringList errors;
    qint64 up = 0, down = 0, del = 0, skip = 0, conflicts = 0, failures = 0, movedBytes = 0;
    qint64 total = 0, done = 0, planBytes = 0, bytesDone = 0;

    const ApiClient& client() const { return connection->client; }
    void setScanned(std::vector<SyncLocalEntry> entries);

    // Bookkeeping of outcomes: counters, "applied" entries and error lines.
    void fail(const QString& path, const char* kind, const QString& error, bool addApplied);
    void recordUpload(const SyncPlanAction& action, const std::exception_ptr& failure, bool sent);
    void recordDownload(const SyncPlanAction& action, const std::exception_ptr& failure);
    void recordDeleteLocal(const SyncPlanAction& action, const std::exception_ptr& failure);
    void recordOtherKind(const SyncPlanAction& action);
    // An action that cannot be carried out: an error line and a failure, nothing in "applied".
    void recordMalformed(const SyncPlanAction& action);
    void recordDeleteRemote(const std::exception_ptr& failure, const Json& answer);
    void recordReportFailure(const std::exception_ptr& failure);
    // The synced files after this run: the previous state, with every scanned file the plan left alone and every
    // file an action settled; files with a failed action keep their previous state.
    SyncedFiles syncedAfter() const;

    // Request bodies and addresses.
    Json planBody() const;
    Json deleteRemoteBody() const;
    QString reportStatus() const;
    Json reportBody(const QString& status, const QStringList& errorLines) const;
    QString serverPath(const SyncPlanAction& action) const;
    QUrl downloadUrl(const SyncPlanAction& action) const;

    // Local paths of plan actions, checked before the disk is touched.
    QString localPath(const QString& rel) const;
    // Raises when the action's path may not be used here.
    QString checkedLocalPath(const SyncPlanAction& action, SyncNameRules rules) const;
    // Raises unless the file is as the scan saw it (or still absent when the scan did not list it).
    void ensureUnchangedSinceScan(const QString& rel, const QString& local) const;
};

bool isSyncCancellation(const std::exception_ptr& failure);

}  // namespace nas
