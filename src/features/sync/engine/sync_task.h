#pragma once

#include "nas_core/api/json/json_value.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace nas {

// Schedule and conflict settings of a sync task.
struct SyncTaskConfig {
    bool realtime = false;
    qint64 intervalMinutes = 30;
    QString conflictStrategy = QStringLiteral("manual");
    bool deleteExtra = true;

    static SyncTaskConfig fromJson(const Json& map);
    Json toJson() const;
    bool operator==(const SyncTaskConfig&) const = default;
};

// The file filter of a sync task.
struct SyncFilterConfig {
    bool excludeSmallEnabled = false;
    qint64 excludeSmallSize = 0;
    QString excludeSmallUnit = QStringLiteral("KB");
    bool excludeLargeEnabled = false;
    qint64 excludeLargeSize = 0;
    QString excludeLargeUnit = QStringLiteral("MB");
    bool excludeHidden = false;
    bool excludeExtensionEnabled = false;
    QStringList excludeExtensions;

    static SyncFilterConfig fromJson(const Json& map);
    Json toJson() const;
    bool operator==(const SyncFilterConfig&) const = default;

    // Changed copies; unset arguments keep the current value.
    struct Changes {
        std::optional<bool> excludeSmallEnabled;
        std::optional<qint64> excludeSmallSize;
        std::optional<QString> excludeSmallUnit;
        std::optional<bool> excludeLargeEnabled;
        std::optional<qint64> excludeLargeSize;
        std::optional<QString> excludeLargeUnit;
        std::optional<bool> excludeHidden;
        std::optional<bool> excludeExtensionEnabled;
        std::optional<QStringList> excludeExtensions;
    };
    SyncFilterConfig copyWith(const Changes& changes) const;
};

// One folder pair with its rules, as the server stores it.
struct SyncTask {
    QString id;
    QString deviceId;
    QString deviceName;
    QString name;
    QString mode = QStringLiteral("bidirectional");
    QString status = QStringLiteral("idle");
    QString localDir;
    QString remoteDir;
    QStringList include;
    QStringList exclude;
    SyncFilterConfig filterConfig;
    SyncTaskConfig syncConfig;
    std::optional<qint64> lastRunAt;  // seconds since the epoch
    std::optional<QString> lastError;

    static SyncTask fromJson(const Json& map);
    bool operator==(const SyncTask&) const = default;
};

// Reads the "items" of a task list answer: non-map elements are skipped; one unreadable task fails the whole list.
std::vector<SyncTask> readSyncTaskList(const Json& answer);

// What the task editor sends: the task's own fields; "id" only when `existing` (an edit). "deviceId" falls back from
// the task's device to `thisDeviceId`, then to "desktop". Server-kept fields (status, last run) are not written.
Json syncTaskUpsertBody(const SyncTask& task, bool existing, const QString& thisDeviceId);

}  // namespace nas
