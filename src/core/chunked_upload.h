#pragma once

#include "core/file_identity.h"
#include "core/upload_merge_answer.h"
#include "nas_core/api/failure_kinds.h"
#include "nas_core/api/models/files.h"

#include <QCryptographicHash>
#include <QFile>
#include <QString>
#include <qcoro/qcorotask.h>

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace nas {

class ApiClient;
class SentChunkLedger;

// A local file that cannot be read for an upload, or that changed while it was being sent.
class UploadFileError : public LocalFileError {
public:
    using LocalFileError::LocalFileError;
};

// An answer of the upload protocol that the client cannot follow (a chunk size out of range).
class UploadProtocolError : public Error {
public:
    using Error::Error;
};

struct ChunkedUploadOptions {
    QString localPath;
    QString serverPath;
    // Sent with every chunk when set (the server's transfer session of this upload).
    std::optional<QString> sessionId;
    // The chunk size when the server's check answer names none (below 1).
    qint64 fallbackChunkSize = 4 * 1024 * 1024;
    // An empty file goes out as one empty chunk (total 1) instead of no chunk (total 0).
    bool emptyFileAsOneChunk = false;
    // The merge carries the modification time of the file as it was read.
    bool sendModificationTime = false;
    // Asked before each chunk: true ends the upload there, without a merge.
    std::function<bool()> stopRequested;
    // Bytes done, after each chunk sent and for each chunk the server already held.
    std::function<void(qint64 bytes)> onProgress;
    // What was sent of unfinished uploads; none: the application's shared one.
    SentChunkLedger* ledger = nullptr;
    // Chunks the server holds are skipped when this client's latest upload to the path sent them as the file holds
    // them now. Only for a caller that proves the stored file's content after the merge: someone else may have
    // replaced a held chunk since. Off: every chunk is sent.
    bool resumeHeldChunks = false;
    // run() sends the file even when the server holds one of the same size at the path (its content may differ).
    bool sendOverSameSize = false;
    // After the merge the server's content check must list the file's digest, which proves the stored file whole
    // (another device's chunk sent between this client's last chunk and its merge would mix the two). A server
    // without the check, or one that refuses it to this user, leaves the merge unproven; one that answers without
    // the digest fails the upload.
    bool proveContent = false;
    // A file changed this recently when the upload began is read again before the merge (see FileIdentity).
    std::chrono::milliseconds settledAfter{kIdentitySettledMs};
};

enum class ChunkedUploadOutcome { Merged, AlreadyOnServer, Stopped };

// One file sent by the server's chunked upload protocol: check (what the server holds), the chunks one after
// another, merge. The file is opened once and each chunk read once into one of two buffers that are reused, so
// memory stays near two chunks whatever the file's size. Each chunk is hashed once, for the ledger and for the
// final comparison. Before the merge the open file must be as it was when the upload began (size, modification
// and change time, inode): an edit meanwhile changes the change time, which no tool can set back, so a file edited
// meanwhile is never merged as a mix of two versions, even when the edit kept its size and modification time. A
// file changed just before the upload began is read again instead and compared chunk by chunk.
//
// Either await run(), or the steps in order (check, sendChunks, merge) to act between them.
class ChunkedUpload {
public:
    // Server chunk sizes above this are refused: the client holds one chunk in memory.
    static constexpr qint64 kMaxChunkSize = 64 * 1024 * 1024;

    // Arguments by reference: callers construct it inside coroutines, where GCC 12 mishandles temporaries.
    ChunkedUpload(const std::shared_ptr<const ApiClient>& client, const ChunkedUploadOptions& options);
    ~ChunkedUpload();
    ChunkedUpload(const ChunkedUpload&) = delete;
    ChunkedUpload& operator=(const ChunkedUpload&) = delete;

    QCoro::Task<ChunkedUploadOutcome> run();

    // Opens the file and asks the server what it holds. Raises UploadFileError when the file cannot be read and
    // UploadProtocolError for a chunk size out of range. The chunk layout is known afterwards also when the
    // server holds a file of the same size.
    QCoro::Task<void> check();
    // Sends the chunks the server does not hold; false when stopRequested ended the upload early.
    QCoro::Task<bool> sendChunks();
    // Makes sure the file still holds what was sent and merges. Raises UploadNotStoredError unless the answer says
    // the file was stored whole at its path (and, with proveContent, the content check finds it).
    QCoro::Task<void> merge();

    // The session id for the chunks, once the check answer named it.
    void setSessionId(QString id) { _options.sessionId = std::move(id); }

    // Known after check().
    qint64 size() const { return _size; }
    qint64 chunkSize() const { return _chunkSize; }
    qint64 chunkCount() const { return _count; }
    const FilesCheckResponse& checkAnswer() const { return _check; }
    // Known after merge().
    const FilesMergeResponse& mergeAnswer() const { return _merge; }
    // The MD5 of the file as it was sent, lower-case; known after sendChunks() sent or passed every chunk.
    const QString& sentMd5() const { return _sentMd5; }

    // The number of chunks of `size` bytes in pieces of `chunkSize`; `emptyAsOne` counts an empty file as one chunk.
    static qint64 chunkCountFor(qint64 size, qint64 chunkSize, bool emptyAsOne);

private:
    std::shared_ptr<const ApiClient> _client;
    ChunkedUploadOptions _options;
    QFile _file;
    qint64 _size = 0;
    qint64 _chunkSize = 1;
    qint64 _count = 0;
    FilesCheckResponse _check;
    FilesMergeResponse _merge;
    SentChunkLedger& ledger() const;
    QString ledgerKey() const;

    // The open file as the upload found it.
    std::optional<FileIdentity> identityNow();
    std::optional<FileIdentity> _opened;
    // The change time was too recent to prove anything: the chunks are read again before the merge.
    bool _readAgain = true;

    QCryptographicHash _whole{QCryptographicHash::Md5};
    QString _sentMd5;
    // The digest of every chunk sent or skipped, by index.
    std::vector<QByteArray> _digests;
    // Two, so that one is free while the transport still holds the other.
    std::array<QByteArray, 2> _buffers;
    QByteArray& freeBuffer();
};

}  // namespace nas
