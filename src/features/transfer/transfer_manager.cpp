#include "features/transfer/transfer_manager.h"

#include "core/api_session.h"
#include "core/chunked_upload.h"
#include "core/display_labels.h"
#include "features/transfer/transfer_identity.h"
#include "features/transfer/transfer_rows.h"
#include "nas_core/api/client.h"
#include "nas_core/api/models/files.h"
#include "nas_core/api/models/transfer.h"
#include "nas_core/detached_task.h"

#include <QDebug>
#include <QPointer>

#include <algorithm>

namespace nas {

namespace {

// Request bodies are built outside the coroutines: GCC 12 mishandles braced initialisers in coroutine bodies.
TransferIdBody idBody(const QString& id) { return TransferIdBody{.id = id}; }

TransferBeginBody beginBody(const LocalUploadTask& task, const QString& id) {
    return TransferBeginBody{.id = id, .path = task.remotePath(), .size = task.size,
                             .totalChunks = ChunkedUpload::chunkCountFor(task.size, TransferManager::kDefaultChunkSize, false),
                             .origin = transferOrigin, .device = detectTransferDeviceName()};
}

using SessionCall = TransferManager::SessionCall;

bool isTransportFailure(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const TransportError&) {
        return true;
    } catch (...) {
        return false;
    }
}

// A session call whose failure does not matter: the next session read shows the server's state.
QCoro::Task<void> sessionCall(std::shared_ptr<const ApiClient> client, SessionCall call, QString id) {
    try {
        const TransferIdBody body = idBody(id);
        co_await ((*client).*call)(body);
    } catch (...) {
    }
}

}  // namespace

TransferManager::TransferManager(ClientSource client, QObject* parent) : QObject(parent), _client(std::move(client)) {
    _timer.setInterval(kPollInterval);
    connect(&_timer, &QTimer::timeout, this, &TransferManager::refreshDetached);
}

TransferManager& TransferManager::instance() {
    static TransferManager manager([] { return ApiSession::instance().clientPtr(); });
    return manager;
}

QString TransferManager::draftKey(const QString& remoteDir, const QString& fileName) {
    return QStringLiteral("draft:") + remoteDir + QLatin1Char('/') + fileName;
}

TransferManager::TaskPtr TransferManager::task(const QString& key) const {
    const auto it = std::find_if(_tasks.begin(), _tasks.end(), [&](const auto& entry) { return entry.first == key; });
    return it == _tasks.end() ? nullptr : it->second;
}

QStringList TransferManager::taskKeys() const {
    QStringList keys;
    for (const auto& [key, t] : _tasks) keys.append(key);
    return keys;
}

void TransferManager::store(const QString& key, TaskPtr task) {
    const auto it = std::find_if(_tasks.begin(), _tasks.end(), [&](const auto& entry) { return entry.first == key; });
    if (it != _tasks.end()) _tasks.erase(it);
    _tasks.emplace_back(key, std::move(task));
}

void TransferManager::unstore(const TaskPtr& task) {
    std::erase_if(_tasks, [&](const auto& entry) { return entry.second == task; });
}

bool TransferManager::pathIsUploading(const QString& remotePath) const {
    return std::any_of(_tasks.begin(), _tasks.end(),
                       [&](const auto& entry) { return entry.second->running && entry.second->remotePath() == remotePath; });
}

QCoro::Task<int> TransferManager::addFiles(QStringList files, QString destination, QHash<QString, QString> serverNames) {
    co_return queueFiles(files, destination, serverNames);
}

int TransferManager::queueFiles(const QStringList& files, const QString& destination, const QHash<QString, QString>& serverNames) {
    if (files.isEmpty()) return 0;
    QString folder = destination.trimmed();
    if (folder.isEmpty()) folder = QStringLiteral("/");
    int queued = 0;
    for (const QString& path : files) {
        auto task = std::make_shared<LocalUploadTask>(LocalUploadTask{.file = PickedFile(path), .remoteDir = folder,
                                                                      .serverName = serverNames.value(path)});
        // A second upload of a path being uploaded would race the first one on the server's chunks.
        if (pathIsUploading(task->remotePath())) continue;
        store(draftKey(folder, task->targetName()), task);
        ++queued;
    }
    revision.bump();
    pump();
    return queued;
}

void TransferManager::pump() {
    while (_active < kMaxUploads) {
        const auto next = std::find_if(_tasks.begin(), _tasks.end(), [&](const auto& entry) {
            return entry.second->isPending() && !pathIsUploading(entry.second->remotePath());
        });
        if (next == _tasks.end()) return;
        TaskPtr task = next->second;
        task->running = true;
        ++_active;
        runDetached(upload(task));
    }
}

QCoro::Task<void> TransferManager::upload(TaskPtr task) {
    QPointer<TransferManager> self(this);
    co_await runUpload(task);
    task->running = false;
    if (!self) co_return;
    --_active;
    revision.bump();
    pump();
}

QCoro::Task<void> TransferManager::runUpload(TaskPtr task) {
    QPointer<TransferManager> self(this);
    std::shared_ptr<const ApiClient> client = _client();
    try {
        task->size = task->file.length();
        task->transferred = 0;
        revision.bump();
        // A session the server still holds open (a paused upload, or one whose connection broke) is continued;
        // any other upload opens a session of its own.
        QString sessionId = task->sessionId;
        if (sessionId.isEmpty() || !serverHoldsOpen(sessionId)) {
            sessionId = newTransferSessionId();
            const TransferBeginBody begin = beginBody(*task, sessionId);
            co_await client->transferBegin(begin);
        }
        const ChunkedUploadOptions options = uploadOptions(task);
        ChunkedUpload sending(client, options);
        co_await sending.check();
        if (!self) co_return;
        // A file of the same size at the path proves nothing of its content: the user chose to put this one there,
        // so it is sent all the same.
        task->sessionId = sending.checkAnswer().sessionId.value_or(sessionId);
        unstore(task);
        store(task->sessionId, task);
        revision.bump();
        task->size = sending.size();
        task->totalChunks = sending.chunkCount();
        sending.setSessionId(task->sessionId);
        const bool sent = co_await sending.sendChunks();
        if (!sent) {
            // Cancel wins over pause when both were asked for.
            co_await sessionCall(client, task->cancelled ? &ApiClient::transferCancel : &ApiClient::transferPause, task->sessionId);
            co_return;
        }
        if (!self || task->cancelled || task->paused) co_return;
        co_await sending.merge();
        co_await sessionCall(client, &ApiClient::transferFinish, task->sessionId);
        if (!self) co_return;
        task->completed = true;
        revision.bump();
        refreshDetached();
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (task->cancelled) co_return;
        qDebug().noquote() << "[transfer]" << task->name() << "failed:" << describeFailure(failure);
        task->failure = failure;
        task->error = errorMessageOf(failure);
        if (self) revision.bump();
    }
    if (!task->error) co_return;
    // A session the server could not be reached about stays open, so that a retry continues it; one the server or
    // the file ended is cancelled.
    if (!task->sessionId.isEmpty() && !isTransportFailure(task->failure))
        co_await sessionCall(client, &ApiClient::transferCancel, task->sessionId);
    if (self) refreshDetached();
}

bool TransferManager::serverHoldsOpen(const QString& sessionId) const {
    return std::any_of(_sessions.begin(), _sessions.end(),
                       [&](const TransferSession& s) { return s.id == sessionId && isOpenTransferState(s.state); });
}

// Chunks of the server's size (4 MiB when it names none); an empty file goes out as one empty chunk. Pause and
// cancel are honoured between chunks; each chunk, sent or held by the server, bumps the revision.
ChunkedUploadOptions TransferManager::uploadOptions(const TaskPtr& task) {
    QPointer<TransferManager> self(this);
    ChunkedUploadOptions options;
    options.localPath = task->file.path();
    options.serverPath = task->remotePath();
    options.fallbackChunkSize = kDefaultChunkSize;
    options.emptyFileAsOneChunk = true;
    options.proveContent = true;
    options.stopRequested = [task] { return task->cancelled || task->paused; };
    options.onProgress = [self, task](qint64 bytes) {
        task->transferred = std::min(task->size, task->transferred + bytes);
        if (self) self->revision.bump();
    };
    return options;
}

QCoro::Task<void> TransferManager::pause(QString id) {
    return rowAction(std::move(id), &ApiClient::transferPause, [](LocalUploadTask& t) { t.paused = true; });
}

// A resumed upload starts over; the check answer tells which chunks the server already holds.
QCoro::Task<void> TransferManager::resume(QString id) {
    return rowAction(std::move(id), &ApiClient::transferResume, [](LocalUploadTask& t) {
        t.paused = false;
        t.error.reset();
    });
}

// A running upload sees the flag before its next chunk.
QCoro::Task<void> TransferManager::cancel(QString id) {
    return rowAction(std::move(id), &ApiClient::transferCancel, [](LocalUploadTask& t) { t.cancelled = true; });
}

QCoro::Task<void> TransferManager::rowAction(QString id, SessionCall call, std::function<void(LocalUploadTask&)> change) {
    if (TaskPtr t = task(id)) {
        change(*t);
        revision.bump();
        pump();
    }
    QPointer<TransferManager> self(this);
    co_await sessionCall(_client(), call, id);
    if (self) co_await refresh();
}

// A session the server still holds open is continued under its id; otherwise the upload starts a new one.
QCoro::Task<void> TransferManager::retry(QString id) {
    TaskPtr t = task(id);
    if (!t) {
        refreshDetached();
        co_return;
    }
    t->error.reset();
    t->failure = nullptr;
    t->paused = false;
    t->cancelled = false;
    t->completed = false;
    if (t->sessionId.isEmpty() || !serverHoldsOpen(t->sessionId)) {
        unstore(t);
        t->sessionId.clear();
        store(draftKey(t->remoteDir, t->targetName()), t);
    }
    revision.bump();
    pump();
}

QCoro::Task<void> TransferManager::refresh() {
    QPointer<TransferManager> self(this);
    try {
        std::shared_ptr<const ApiClient> client = _client();
        const TransferSessionsResponse answer = co_await client->transferSessions();
        std::vector<TransferSession> sessions;
        sessions.reserve(std::size_t(answer.items.size()));
        for (const JsonObject& item : answer.items) sessions.push_back(TransferSession::fromJson(item.json()));
        const TransferStats stats = TransferStats::fromJson(answer.stats.json());
        if (!self) co_return;
        if (sessions != _sessions) {
            _sessions = std::move(sessions);
            emit sessionsChanged();
        }
        if (stats != _stats) {
            _stats = stats;
            emit statsChanged();
        }
    } catch (...) {
        // The last list stays on screen; a speed the server cannot be asked about is not current.
        if (self && _stats && _stats->speedBps != 0) {
            _stats->speedBps = 0;
            emit statsChanged();
        }
    }
}

QCoro::Task<qint64> TransferManager::prune() {
    // A failed upload whose session the server holds open stays: its row would read as still moving without it.
    std::erase_if(_tasks, [this](const auto& entry) {
        const LocalUploadTask& t = *entry.second;
        return !t.running && (t.completed || t.cancelled || (t.error && !serverHoldsOpen(entry.first)));
    });
    revision.bump();
    try {
        std::shared_ptr<const ApiClient> client = _client();
        QPointer<TransferManager> self(this);
        const Json answer = co_await client->transferPrune();
        if (self) co_await refresh();
        const auto affected = answer.find("affected");
        co_return affected != answer.end() && affected->is_number() ? qint64(affected->get<double>()) : 0;
    } catch (...) {
        co_return 0;
    }
}

void TransferManager::startPolling() {
    _timer.stop();
    refreshDetached();
    _timer.start();
}

void TransferManager::stopPolling() { _timer.stop(); }

void TransferManager::refreshDetached() { runDetached(refresh()); }

}  // namespace nas

#include "moc_transfer_manager.cpp"
