#pragma once

// The photo backup's records: its configuration, its runs, the outcome of each file, the engine's live state and
// the status it publishes. Readers are lenient about missing keys and strict about types (a wrong type raises
// RecordTypeError); writers write every key in a fixed order.

#include "nas_core/api/json/json_value.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace nas::backup {

enum class BackupPhase { off, idle, running, paused, done, error };
// The published copy of BackupPhase, position by position.
enum class BackupUiPhase { off, idle, running, paused, done, error };
enum class BackupDirStyle { byAlbum, byMonth, byYear };
enum class BackupTrigger { manual, autoStart, rescan, networkResume };
enum class BackupFileStatus { success, skipped, error };

QString phaseName(BackupUiPhase phase);
QString dirStyleName(BackupDirStyle style);
QString triggerName(BackupTrigger trigger);
QString fileStatusName(BackupFileStatus status);
BackupUiPhase uiPhaseOf(BackupPhase phase);

// The configuration, stored as task.json.
struct BackupTask {
    bool enabled = false;
    QStringList sourceIds;    // chosen album ids; empty: the whole library
    QStringList sourceNames;  // their names, shown only
    QString targetDir;        // empty: the default target
    // targetDir is a photo library's folder, taken from the server's library list: a run goes there only while
    // the list still holds it. False for a folder picked elsewhere and in tasks written before this was kept.
    bool targetIsLibrary = false;
    BackupDirStyle dirStyle = BackupDirStyle::byYear;
    bool uploadLivePhotoVideo = false;
    bool onlyPhotos = false;
    bool renameByDate = false;
    bool useCellular = false;
    bool savingMode = false;
    bool keepScreenOn = false;
    QString deviceName;

    static BackupTask fromJson(const Json& map);
    Json toJson() const;
    QString encode() const;
    bool operator==(const BackupTask&) const = default;
};

// One run, stored in runs.json (once at its start and again at its end).
struct BackupRun {
    QString id;  // decimal epoch ms of the start
    BackupTrigger trigger = BackupTrigger::manual;
    qint64 startedAtMs = 0;
    std::optional<qint64> finishedAtMs;
    qint64 successCount = 0;
    qint64 failedCount = 0;
    qint64 skippedCount = 0;
    qint64 totalBytes = 0;

    static BackupRun fromJson(const Json& map);
    Json toJson() const;
    BackupRun finish(qint64 failed, qint64 finishedAt, qint64 skipped, qint64 success, qint64 bytes) const;
    bool operator==(const BackupRun&) const = default;
};

// The outcome of one file of one run: a line of files.jsonl.
struct BackupFileRecord {
    QString runId;
    QString sourceUniqueId;  // asset id, or asset id + "#live" for a live photo's motion clip
    QString displayName;     // before any renaming
    qint64 size = 0;
    BackupFileStatus status = BackupFileStatus::success;
    qint64 atMs = 0;
    QString error;

    static BackupFileRecord fromJson(const Json& map);
    Json toJson() const;
    bool operator==(const BackupFileRecord&) const = default;
};

// The engine's live state, owned and changed in place by the controller.
struct BackupRuntime {
    BackupPhase phase = BackupPhase::off;
    bool waitingWifi = false;
    qint64 checked = 0;
    qint64 total = 0;
    qint64 unreadable = 0;
    qint64 uploaded = 0;
    qint64 skipped = 0;
    qint64 failed = 0;
    qint64 doneBytes = 0;
    qint64 totalBytes = 0;
    QString currentFile;
    QString message;  // a "photo.backup." text key or an error text

    void reset();
    qint64 done() const { return uploaded + skipped + failed + unreadable; }
    std::optional<double> progress() const;
};

// The published status, also stored as status.json.
struct BackupStatusSnapshot {
    BackupUiPhase phase = BackupUiPhase::off;
    bool enabled = false;
    bool running = false;
    bool waitingWifi = false;
    qint64 done = 0;
    qint64 total = 0;
    qint64 uploaded = 0;
    qint64 skipped = 0;
    qint64 failed = 0;
    qint64 checked = 0;
    qint64 doneBytes = 0;
    qint64 totalBytes = 0;
    QString currentFile;
    QString message;
    qint64 lastFinishedAtMs = 0;
    qint64 lastUploaded = 0;
    qint64 totalBackedUp = 0;
    qint64 updatedAtMs = 0;

    static BackupStatusSnapshot fromJson(const Json& map);
    Json toJson() const;
    QString encode() const;
    // done / total clamped to 0..1; none when total is 0 or less.
    std::optional<double> progress() const;
    // progress as a whole percentage (halves away from zero); 0 without progress.
    int percent() const;
    // Equal on the fields that listeners follow (phase, flags, done, total, uploaded, last finish, message).
    bool samePublishedState(const BackupStatusSnapshot& other) const;
    bool operator==(const BackupStatusSnapshot&) const = default;
};

// done / total clamped to 0..1, none when total <= 0.
std::optional<double> progressOf(qint64 done, qint64 total);

}  // namespace nas::backup
