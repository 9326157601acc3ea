#pragma once

#include <QString>
#include <QUrl>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>

namespace nas {

struct SyncDownloadLimits {
    std::chrono::milliseconds connect = std::chrono::seconds(30);
    std::chrono::milliseconds head = std::chrono::seconds(1800);
    // Longest wait for the next body bytes: a stalled body fails instead of holding up every later action.
    std::chrono::milliseconds bodyStall = std::chrono::seconds(120);
};

struct SyncDownloadRequest {
    QUrl url;
    QString token;
    QString target;
    SyncDownloadLimits limits;
    // Raises to stop the download (checked before each block is written).
    std::function<void()> checkCancel;
    std::function<void(qint64 bytes)> onProgress;
    // Raises when the target may no longer be replaced (checked right before the move).
    std::function<void()> beforeReplace;
};

// Streams the body into "<target>.synctmp" and moves it over the target only when the whole body arrived.
// Any failure removes the temporary file and leaves the target as it was.
QCoro::Task<void> downloadToFile(SyncDownloadRequest request);

// Replaces `target` with `source` in one step (no moment without a target).
bool replaceFile(const QString& source, const QString& target);

}  // namespace nas
