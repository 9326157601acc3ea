#include "core/chunked_upload.h"

#include "core/sent_chunk_ledger.h"
#include "nas_core/api/background_work.h"
#include "nas_core/api/client.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>

#include <algorithm>
#include <vector>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace nas {
namespace {

// The size and modification time of an open file, read now (Qt caches what it read before).
struct OpenFileStat {
    qint64 size = -1;
    qint64 mtimeMs = 0;
};
OpenFileStat statOpen(QFile& file) {
#ifdef Q_OS_UNIX
    struct stat st;
    if (::fstat(file.handle(), &st) != 0) return {};
    return {qint64(st.st_size), qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000};
#else
    const QFileInfo info(file.fileName());
    return {file.size(), info.lastModified().toMSecsSinceEpoch()};
#endif
}

// Chains one range's bytes into the running fingerprint. The same ranges in the same order give the same value.
std::size_t chain(std::size_t fingerprint, const QByteArray& bytes) { return qHashBits(bytes.constData(), std::size_t(bytes.size()), fingerprint); }

// Reads [start, end) into a fresh array; shorter when the file is shorter now.
QByteArray readRange(QFile& file, qint64 start, qint64 end) {
    if (!file.seek(start)) return {};
    return file.read(end - start);
}

// The fingerprint of the same ranges as they are in the file now, read through the open handle (a worker thread:
// a large file takes a moment). Empty when the file cannot be read or is shorter now.
std::optional<std::size_t> fingerprintNow(int handle, std::vector<std::pair<qint64, qint64>> ranges) {
    QFile file;
    if (!file.open(handle, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle)) return std::nullopt;
    std::size_t fingerprint = 0;
    for (const auto& [start, end] : ranges) {
        const QByteArray bytes = readRange(file, start, end);
        if (bytes.size() != end - start) return std::nullopt;
        fingerprint = chain(fingerprint, bytes);
    }
    return fingerprint;
}

// Request bodies are built outside the coroutines: GCC 12 mishandles braced initialisers in coroutine bodies.
FilesCheckBody checkBody(const QString& path, qint64 size) {
    FilesCheckBody body;
    body.path = path;
    body.size = size;
    return body;
}

FilesMergeBody mergeBody(const QString& path, qint64 total, qint64 size, std::optional<double> mtimeMs) {
    FilesMergeBody body;
    body.path = path;
    body.total = total;
    body.size = size;
    body.mtimeMs = mtimeMs;
    return body;
}

}  // namespace

ChunkedUpload::ChunkedUpload(const std::shared_ptr<const ApiClient>& client, const ChunkedUploadOptions& options)
    : _client(client), _options(options), _file(_options.localPath) {}

ChunkedUpload::~ChunkedUpload() = default;

qint64 ChunkedUpload::chunkCountFor(qint64 size, qint64 chunkSize, bool emptyAsOne) {
    if (size <= 0) return emptyAsOne ? 1 : 0;
    return size / chunkSize + (size % chunkSize != 0 ? 1 : 0);
}

QCoro::Task<ChunkedUploadOutcome> ChunkedUpload::run() {
    co_await check();
    if (_check.exists) co_return ChunkedUploadOutcome::AlreadyOnServer;
    const bool sent = co_await sendChunks();
    if (!sent) co_return ChunkedUploadOutcome::Stopped;
    co_await merge();
    co_return ChunkedUploadOutcome::Merged;
}

SentChunkLedger& ChunkedUpload::ledger() const { return _options.ledger ? *_options.ledger : SentChunkLedger::shared(); }

QString ChunkedUpload::ledgerKey() const {
    return SentChunkLedger::keyOf(_client->baseUrl(), _options.serverPath, _size, _chunkSize, _count);
}

QCoro::Task<void> ChunkedUpload::check() {
    if (!_file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) throw UploadFileError(QStringLiteral("cannot read %1: %2").arg(_options.localPath, _file.errorString()));
    _size = statOpen(_file).size;
    if (_size < 0) throw UploadFileError(QStringLiteral("cannot read %1").arg(_options.localPath));
    const FilesCheckBody body = checkBody(_options.serverPath, _size);
    _check = co_await _client->filesCheck(body);
    if (_check.exists) co_return;
    const qint64 given = _check.chunkSize;
    if (given > kMaxChunkSize)
        throw UploadProtocolError(QStringLiteral("the server asked for chunks of %1 bytes; at most %2 are supported").arg(given).arg(kMaxChunkSize));
    _chunkSize = given >= 1 ? given : std::clamp<qint64>(_options.fallbackChunkSize, 1, kMaxChunkSize);
    _count = chunkCountFor(_size, _chunkSize, _options.emptyFileAsOneChunk);
    // Nothing held: what an earlier upload sent is gone.
    if (_check.uploaded.isEmpty()) ledger().clear(ledgerKey());
}

QCoro::Task<bool> ChunkedUpload::sendChunks() {
    QSet<qint64> held;
    for (qint64 index : _check.uploaded) held.insert(index);
    SentChunkLedger& sent = ledger();
    const QString key = ledgerKey();
    for (qint64 i = 0; i < _count; ++i) {
        if (_options.stopRequested && _options.stopRequested()) co_return false;
        const qint64 start = i * _chunkSize;
        const qint64 end = std::min(_size, start + _chunkSize);
        if (end < start || (end == start && _size > 0)) continue;
        QByteArray bytes = readRange(_file, start, end);
        if (bytes.size() != end - start) throw UploadFileError(QStringLiteral("short read from %1").arg(_options.localPath));
        _fingerprint = chain(_fingerprint, bytes);
        _sentRanges.emplace_back(start, end);
        const qint64 length = bytes.size();
        const QByteArray digest = SentChunkLedger::digestOf(bytes);
        if (held.contains(i) && sent.digest(key, i) == digest) {
            if (_options.onProgress) _options.onProgress(length);
            continue;
        }
        sent.forget(key, i);
        co_await _client->filesChunk(std::move(bytes), i, _options.serverPath, _count, _options.sessionId);
        sent.record(key, i, digest);
        if (_options.onProgress) _options.onProgress(length);
    }
    co_return true;
}

QCoro::Task<void> ChunkedUpload::merge() {
    // The time first, then the content: an edit after this moment changes the fingerprint.
    const OpenFileStat stat = statOpen(_file);
    QFuture<std::optional<std::size_t>> reading = QtConcurrent::run(nas::backgroundWork(), &fingerprintNow, int(_file.handle()), _sentRanges);
    const std::optional<std::size_t> now = co_await reading;
    if (stat.size != _size || !now || *now != _fingerprint)
        throw UploadFileError(QStringLiteral("%1 changed while it was being sent; not merged").arg(_options.localPath));
    const FilesMergeBody body =
        mergeBody(_options.serverPath, _count, _size, _options.sendModificationTime ? std::optional<double>(double(stat.mtimeMs)) : std::nullopt);
    _merge = co_await _client->filesMerge(body);
    ledger().clear(ledgerKey());
    const FilesMergeResponse& answer = _merge;
    if (answer.size != _size)
        throw UploadProtocolError(QStringLiteral("the server stored %1 bytes of %2 for %3").arg(answer.size).arg(_size).arg(_options.serverPath));
}

}  // namespace nas
