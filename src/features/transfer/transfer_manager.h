#pragma once

#include "features/transfer/local_upload_task.h"
#include "nas_core/api/models/transfer.h"
#include "nas_core/value_notifier_like.h"

#include <QHash>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace nas {

class ApiClient;
struct ChunkedUploadOptions;

// Uploads picked files into server folders, two at a time, each with a transfer session on the server, and keeps
// the server's session list current. The queue lives in memory only.
class TransferManager : public QObject {
    Q_OBJECT
public:
    using ClientSource = std::function<std::shared_ptr<const ApiClient>()>;
    using TaskPtr = std::shared_ptr<LocalUploadTask>;
    using SessionCall = QCoro::Task<TransferOkResponse> (ApiClient::*)(const TransferIdBody&) const;

    static constexpr int kMaxUploads = 2;
    static constexpr qint64 kDefaultChunkSize = 4 * 1024 * 1024;
    static constexpr std::chrono::milliseconds kPollInterval{1500};

    explicit TransferManager(ClientSource client, QObject* parent = nullptr);

    // The process-wide manager over the signed-in session.
    static TransferManager& instance();

    // Queues the files for `destination` ("/" when blank) and yields how many were queued, each under its own name
    // or the one `serverNames` gives for its path. A file whose server path is being uploaded right now is skipped.
    QCoro::Task<int> addFiles(QStringList files, QString destination, QHash<QString, QString> serverNames = {});
    QCoro::Task<void> pause(QString id);
    QCoro::Task<void> resume(QString id);
    QCoro::Task<void> cancel(QString id);
    QCoro::Task<void> retry(QString id);
    // Never fails: a failed read keeps the last sessions and totals.
    QCoro::Task<void> refresh();
    // The number of sessions the server removed; 0 on failure. This client's finished uploads go from the list too.
    QCoro::Task<qint64> prune();
    void startPolling();
    void stopPolling();
    bool isPolling() const { return _timer.isActive(); }

    const std::vector<TransferSession>& sessions() const { return _sessions; }
    const std::optional<TransferStats>& stats() const { return _stats; }
    // The local task stored under `key` (a session id or a draft key), or null.
    TaskPtr task(const QString& key) const;
    QStringList taskKeys() const;
    const LocalUploadTasks& tasks() const { return _tasks; }
    int activeUploads() const { return _active; }

    static QString draftKey(const QString& remoteDir, const QString& fileName);

    // Bumped at every change of a local task and after every chunk.
    ValueNotifierLike revision;

signals:
    void sessionsChanged();
    void statsChanged();

private:
    QCoro::Task<void> upload(TaskPtr task);
    QCoro::Task<void> runUpload(TaskPtr task);
    ChunkedUploadOptions uploadOptions(const TaskPtr& task);
    int queueFiles(const QStringList& files, const QString& destination, const QHash<QString, QString>& serverNames);
    // Whether the last session list shows `sessionId` as still open (pending, active or paused).
    bool serverHoldsOpen(const QString& sessionId) const;
    // Changes the local task stored under `id` (if any), then tells the server and reads the list again.
    QCoro::Task<void> rowAction(QString id, SessionCall call, std::function<void(LocalUploadTask&)> change);
    void pump();
    bool pathIsUploading(const QString& remotePath) const;
    void store(const QString& key, TaskPtr task);
    void unstore(const TaskPtr& task);
    void refreshDetached();

    ClientSource _client;
    LocalUploadTasks _tasks;
    std::vector<TransferSession> _sessions;
    std::optional<TransferStats> _stats;
    QTimer _timer;
    int _active = 0;
};

}  // namespace nas
