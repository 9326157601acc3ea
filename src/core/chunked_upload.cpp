/*
 * Sends one local file to the server in chunks. check() opens the file, notes its identity and
 * fixes the chunk layout; sendChunks() reads, hashes and posts the chunks in index order; merge()
 * makes sure the file is unchanged before it asks the server to join them. A ledger that can
 * outlive this object keeps the digests of sent chunks, so a chunk is skipped only when the server
 * lists it and the recorded digest equals that of the bytes just read. Each step builds on members
 * the earlier ones filled.
 */
#include "core/chunked_upload.h"

#include "core/content_check.h"
#include "core/sent_chunk_ledger.h"
#include "nas_core/api/background_work.h"
#include "nas_core/api/client.h"

#include <QDateTime>
#include <QSet>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>

#include <algorithm>

namespace nas {
namespace {

// Reads `length` bytes at `start` into `buffer` (resized to them, its memory reused); false on a short read.
bool readChunk(QFile& file, qint64 start, qint64 length, QByteArray& buffer) {
    // A buffer still shared with a request that is not yet gone would be copied by resize() only to be overwritten.
    if (!buffer.isDetached() || buffer.capacity() < length) buffer = QByteArray(length, Qt::Uninitialized);
    else buffer.resize(length);
    if (!file.seek(start)) return false;
    // read() may return fewer bytes than asked, so the loop goes on from `done`; 0 (end of file)
    // or a negative value (error) ends it as a short read.
    for (qint64 done = 0; done < length;) {
        const qint64 got = file.read(buffer.data() + done, length - done);
        if (got <= 0) return false;
        done += got;
    }
    return true;
}

// Whether the file still holds the chunks with these digests, read through the open handle on a worker thread (a
// large file takes a moment).
bool holdsChunks(int handle, qint64 size, qint64 chunkSize, std::vector<QByteArray> digests) {
    QFile file;
    // The handle still belongs to the upload's _file, so this temporary QFile must not close it.
    // Where sendChunks() left the position does not matter, because readChunk() seeks first.
    if (!file.open(handle, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle)) return false;
    QByteArray buffer;
    for (std::size_t i = 0; i < digests.size(); ++i) {
        const qint64 start = qint64(i) * chunkSize;
        // The last chunk may be shorter: 10 bytes in chunks of 4 give chunk 2 the start 8 and the
        // length min(10, 12) - 8 = 2.
        const qint64 length = std::min(size, start + chunkSize) - start;
        if (length <= 0) continue;
        if (!readChunk(file, start, length, buffer)) return false;
        if (SentChunkLedger::digestOf(buffer.constData(), length) != digests[i]) return false;
    }
    return true;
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
    // Rounds up without adding to `size`, which could overflow: 10 bytes in chunks of 4 give 2 + 1
    // = 3, and 8 bytes give 2. `chunkSize` must not be 0.
    return size / chunkSize + (size % chunkSize != 0 ? 1 : 0);
}

std::optional<FileIdentity> ChunkedUpload::identityNow() {
    std::optional<FileIdentity> identity = identityOfHandle(_file.handle());
    return identity ? identity : identityOfPath(_options.localPath);
}

QCoro::Task<ChunkedUploadOutcome> ChunkedUpload::run() {
    co_await check();
    if (_check.exists && !_options.sendOverSameSize) co_return ChunkedUploadOutcome::AlreadyOnServer;
    const bool sent = co_await sendChunks();
    // What was sent stays in the ledger, so a later upload with resumeHeldChunks can skip it.
    if (!sent) co_return ChunkedUploadOutcome::Stopped;
    co_await merge();
    co_return ChunkedUploadOutcome::Merged;
}

SentChunkLedger& ChunkedUpload::ledger() const { return _options.ledger ? *_options.ledger : SentChunkLedger::shared(); }

QString ChunkedUpload::ledgerKey() const { return SentChunkLedger::keyOf(_client->baseUrl(), _options.serverPath); }

QCoro::Task<void> ChunkedUpload::check() {
    if (!_file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) throw UploadFileError(QStringLiteral("cannot read %1: %2").arg(_options.localPath, _file.errorString()));
    // Taken before the first byte is read, so that merge() has a state to compare with from before
    // the reading.
    _opened = identityNow();
    if (!_opened || _opened->size < 0) throw UploadFileError(QStringLiteral("cannot read %1").arg(_options.localPath));
    _size = _opened->size;
    _readAgain = _opened->changedWithin(QDateTime::currentMSecsSinceEpoch(), _options.settledAfter.count());
    const FilesCheckBody body = checkBody(_options.serverPath, _size);
    _check = co_await _client->filesCheck(body);
    const qint64 given = _check.chunkSize;
    if (given > kMaxChunkSize)
        throw UploadProtocolError(QStringLiteral("the server asked for chunks of %1 bytes; at most %2 are supported").arg(given).arg(kMaxChunkSize));
    // Either way the result lies between 1 and kMaxChunkSize, so chunkCountFor() never divides by
    // 0 and the buffers stay bounded.
    _chunkSize = given >= 1 ? given : std::clamp<qint64>(_options.fallbackChunkSize, 1, kMaxChunkSize);
    _count = chunkCountFor(_size, _chunkSize, _options.emptyFileAsOneChunk);
}

QByteArray& ChunkedUpload::freeBuffer() {
    for (QByteArray& buffer : _buffers)
        if (buffer.isDetached()) return buffer;
    return _buffers[0];  // the first use, or both still held: filling it makes a copy of its own
}

QCoro::Task<bool> ChunkedUpload::sendChunks() {
    // Without resumeHeldChunks this stays empty, and the skip in the loop never applies.
    QSet<qint64> held;
    if (_options.resumeHeldChunks)
        for (qint64 index : _check.uploaded) held.insert(index);
    SentChunkLedger& sent = ledger();
    const QString key = ledgerKey();
    // Nothing held: what an earlier upload sent is gone.
    if (_check.uploaded.isEmpty()) sent.clear(key);
    sent.begin(key, SentChunkLedger::layoutOf(_size, _chunkSize, _count));
    _digests.assign(std::size_t(_count), QByteArray());
    _whole.reset();
    _sentMd5.clear();
    for (qint64 i = 0; i < _count; ++i) {
        if (_options.stopRequested && _options.stopRequested()) co_return false;
        const qint64 start = i * _chunkSize;
        const qint64 length = std::min(_size, start + _chunkSize) - start;
        // Length 0 passes only for an empty file, whose single chunk carries no bytes.
        if (length < 0 || (length == 0 && _size > 0)) continue;
        QByteArray& bytes = freeBuffer();
        if (!readChunk(_file, start, length, bytes)) throw UploadFileError(QStringLiteral("short read from %1").arg(_options.localPath));
        const QByteArray digest = SentChunkLedger::digestOf(bytes.constData(), length);
        // Hashed ahead of the skip below, since the MD5 must cover skipped chunks too, in file
        // order.
        _whole.addData(QByteArrayView(bytes.constData(), length));
        _digests[std::size_t(i)] = digest;
        if (held.contains(i) && sent.digest(key, i) == digest) {
            if (_options.onProgress) _options.onProgress(length);
            continue;
        }
        // The old record goes before the request and the new one comes after it: if the request
        // fails, the ledger claims nothing about a chunk whose state on the server is unknown.
        sent.forget(key, i);
        co_await _client->filesChunk(bytes, i, _options.serverPath, _count, _options.sessionId);
        sent.record(key, i, digest);
        if (_options.onProgress) _options.onProgress(length);
    }
    _sentMd5 = QString::fromLatin1(_whole.result().toHex());
    co_return true;
}

QCoro::Task<void> ChunkedUpload::merge() {
    const std::optional<FileIdentity> now = identityNow();
    // An identity that cannot be read now counts as a change, so past the check below `now` holds
    // a value.
    bool unchanged = now && now == _opened;
    if (unchanged && _readAgain) {
        // The worker gets its own copy of the digests, but it reads through the handle of _file,
        // which has to stay open until it is done.
        QFuture<bool> reading = QtConcurrent::run(nas::backgroundWork(), &holdsChunks, int(_file.handle()), _size, _chunkSize, _digests);
        unchanged = co_await reading;
    }
    if (!unchanged) throw UploadFileError(QStringLiteral("%1 changed while it was being sent; not merged").arg(_options.localPath));
    const std::optional<double> mtimeMs = _options.sendModificationTime ? std::optional<double>(double(now->mtimeMs())) : std::nullopt;
    const FilesMergeBody body = mergeBody(_options.serverPath, _count, _size, mtimeMs);
    // The answer as sent: a refusal's reason is not part of the merge record.
    const Json answer = co_await _client->callJson(ApiRequest::post("/api/v1/files/merge").jsonBody(body.toJson()));
    // If the request throws, this is not reached and the records stay. They are cleared before the
    // answer is judged, so an answer that storedByMerge() rejects leaves nothing to resume from.
    ledger().clear(ledgerKey());
    _merge = storedByMerge(answer, _options.serverPath, _size);
    if (!_options.proveContent) co_return;
    const ContentProof proof = co_await proveContent(_client, _size, _sentMd5);
    if (proof == ContentProof::notHeld) throw unprovenUpload(_options.serverPath);
}

}  // namespace nas
