#pragma once

#include "nas_core/api/errors.h"
#include "nas_core/api/models/files.h"

#include <QFile>
#include <QString>
#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace nas {

class ApiClient;
class SentChunkLedger;

// A local file that cannot be read for an upload, or that changed while it was being sent.
class UploadFileError : public Error {
public:
    using Error::Error;
};

// An answer of the upload protocol that the client cannot follow (a chunk size out of range, a merge that stored
// another size than was sent).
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
};

enum class ChunkedUploadOutcome { Merged, AlreadyOnServer, Stopped };

// One file sent by the server's chunked upload protocol: check (what the server holds), the missing chunks one
// after another, merge. The file is opened once and read one chunk at a time, so memory stays near one chunk
// whatever the file's size. A chunk the server holds is skipped only when the ledger proves it holds the file's
// bytes as they are now (an earlier upload of this client sent exactly them); any other chunk is sent again. A
// fingerprint of every byte sent or skipped is compared with the file once the last chunk is out: a file edited
// meanwhile is never merged as a mix of two versions, even when the edit kept its size and time.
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
    // UploadProtocolError for a chunk size out of range.
    QCoro::Task<void> check();
    // Sends the chunks the server does not hold; false when stopRequested ended the upload early.
    QCoro::Task<bool> sendChunks();
    // Makes sure the file still holds what was sent, merges, and checks the size the server reports.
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

    // Over the bytes sent or proven held, chunk by chunk in index order.
    std::size_t _fingerprint = 0;
    std::vector<std::pair<qint64, qint64>> _sentRanges;
};

}  // namespace nas
