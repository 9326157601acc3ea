#pragma once

#include "nas_core/api/json/json_value.h"

#include <QString>

#include <vector>

namespace nas {

// One run of a task as the server recorded it. Numbers are truncated; absent, null or non-number members read 0.
struct SyncRunRecord {
    enum class Outcome { success, partial, failed };

    QString status;
    qint64 finishedAt = 0;  // epoch seconds
    qint64 uploaded = 0, downloaded = 0, deletedLocal = 0, deletedRemote = 0, skipped = 0, conflicts = 0, failed = 0;
    qint64 bytes = 0;
    QString error;  // trimmed

    static SyncRunRecord fromJson(const Json& map);
    Outcome outcome() const;
    // "Up 3 · Down 1 · Deleted 5 · Skipped 0", with the failed count when there is one.
    QString title() const;
    // The finishing time, the bytes carried, and the conflict count when there is one.
    QString subtitle() const;
};

// The "items" of a runs answer that are objects, in the server's order; absent or null is empty.
std::vector<SyncRunRecord> readSyncRunRecords(const Json& answer);

}  // namespace nas
