#pragma once

#include <QString>
#include <QUrl>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>

namespace nas {

struct SyncDownloadLimits {
    std::chrono::milliseconds connect = std::chrono::seconds(30);
    // A server that answers nothing at all must not hold a download (and every later action) for long.
    std::chrono::milliseconds head = std::chrono::seconds(120);
    // Longest wait for the next body bytes: a stalled body fails instead of holding up every later action.
    std::chrono::milliseconds bodyStall = std::chrono::seconds(120);
};

struct SyncDownloadRequest {
    QUrl url;
    QString token;
    // The task folder and the checked relative path of the file below it.
    QString root;
    QString rel;
    // Set as the file's modification time when > 0 (milliseconds since the epoch).
    qint64 mtimeMs = 0;
    // The size the plan gives: a body of any other length is never moved over the file.
    qint64 plannedSize = 0;
    SyncDownloadLimits limits;
    // Raises to stop the download (checked before each block is written).
    std::function<void()> checkCancel;
    std::function<void(qint64 bytes)> onProgress;
    // Raises when the target may no longer be replaced (checked right before the move).
    std::function<void()> beforeReplace;
};

// Streams the body into "<rel>" + kSyncTempSuffix and moves it over the file only when the whole body arrived and is
// exactly the planned size; the file it replaces goes to the trash. Folders and files are created without following
// links (see SyncDownloadTarget). Any failure removes the temporary file and leaves the target as it was.
QCoro::Task<void> downloadToFile(SyncDownloadRequest request);

// Replaces `target` with `source` in one step (no moment without a target).
bool replaceFile(const QString& source, const QString& target);

}  // namespace nas
