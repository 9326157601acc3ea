#pragma once

#include "features/sync/engine/sync_failure.h"
#include "nas_core/api/json/json_value.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace nas {

// Progress of one task's run; a new value is stored at each change.
struct SyncProgress {
    QString phase;  // "scanning", "planning", "transferring", "cleaning", "reporting", "done", "failed"
    qint64 total = 0;
    qint64 done = 0;
    qint64 bytes = 0;
    qint64 bytesDone = 0;
    QString current;
    std::optional<QString> error;

    double percent() const;
    bool finished() const { return phase == u"done" || phase == u"failed"; }
    bool operator==(const SyncProgress&) const = default;
};

// The deletions of a plan on one side, by name, and the number of files that side held before the run.
struct SyncSideDeletion {
    QStringList paths;  // in plan order
    qint64 total = 0;

    qint64 count() const { return paths.size(); }
    bool operator==(const SyncSideDeletion&) const = default;
};

// A plan held back because it would delete too much on one side at least: every file of a large folder or a large
// share of them, on this computer or on the server. Both sides' deletions are named file by file, so that a
// confirmation covers exactly the files the user was shown.
struct SyncMassDeletion {
    SyncSideDeletion local;
    SyncSideDeletion remote;

    // The translated refusal: one side's ("sync.massDelete.local", "sync.massDelete.localShare",
    // "sync.massDelete.remote" when the server folder loses every file, else "sync.massDelete.remoteShare"), or
    // "sync.massDelete.both".
    QString message() const;
    // Whether a user who confirmed this deletion also confirmed `other`: every file `other` deletes, on either side,
    // is one this deletion named.
    bool covers(const SyncMassDeletion& other) const;
    bool operator==(const SyncMassDeletion&) const = default;
};

struct SyncRunResult {
    bool ok = false;
    std::optional<QString> error;
    qint64 up = 0;
    qint64 down = 0;
    qint64 del = 0;
    qint64 skip = 0;
    QStringList errors;
    // Set when the run stopped before a mass deletion that needs the user's confirmation.
    std::optional<SyncMassDeletion> massDeletion;
    // Set when the run did not start because the user never chose the task's local folder on this device.
    std::optional<QString> unchosenFolder;
    // Files edited here since the last sync whose server copy was deleted: kept, for the user to keep or delete.
    QStringList editedButDeletedOnServer;

    static SyncRunResult alreadyRunning();
};

// One action of the server's plan.
struct SyncPlanAction {
    QString kind;
    QString path;
    qint64 size = 0;
    qint64 mtimeMs = 0;
    qint64 remoteSize = 0;
    qint64 remoteMtimeMs = 0;
    // Why the action cannot be carried out (no path, a negative size, a time out of range); none when it can.
    std::optional<QString> malformed;

    // Raises RecordTypeError for a number key holding another type.
    static SyncPlanAction fromJson(const Json& map);
};

// A plan path as error lines name it: each control character written as its \uXXXX escape, so that the line stays
// one line and shows what the plan sent.
QString printablePlanPath(const QString& path);

// The latest modification time a plan may name: the end of the year 9999, in milliseconds since the epoch.
inline constexpr qint64 kLatestSyncTimeMs = 253402300799999;

// Raised when a run notices that its cancellation was asked for.
class SyncCancelled : public SyncError {
public:
    SyncCancelled() : SyncError(sync_code::cancelled) {}
};

// Raised when a task's local folder was not chosen on this device.
class SyncFolderNotChosen : public SyncError {
public:
    explicit SyncFolderNotChosen(QString folder);
    QString folder;
};

// Raised when a run holds back a mass deletion.
class SyncMassDeletionRefused : public SyncError {
public:
    explicit SyncMassDeletionRefused(SyncMassDeletion deletion);
    SyncMassDeletion deletion;
};

// The error lines joined with "; ", cut to 1,800 characters plus "…".
QString syncErrorText(const QStringList& lines);

}  // namespace nas
