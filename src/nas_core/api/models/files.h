/*
 * Describes what is sent and answered when folders are browsed, entries are created, renamed or
 * deleted, the operation log is read, or a file is uploaded in pieces. An upload passes through
 * three steps: the check tells which chunks are already held and how large a chunk is, each chunk
 * gets its own answer, and the merge names the number of chunks and the full size. The NAS_BODY
 * structs are the requests and the NAS_RECORD structs the answers.
 */
#pragma once

// Records of the file endpoints and the chunked upload.

#include "nas_core/api/record.h"

#include <QString>
#include <optional>
#include <vector>

namespace nas {

struct FilesOpPathBody {
    QString path;
    NAS_BODY(FilesOpPathBody, field("path", &FilesOpPathBody::path))
};

struct FilesRenameBody {
    QString path;
    QString name;  // the new name, not a path
    NAS_BODY(FilesRenameBody, field("path", &FilesRenameBody::path), field("name", &FilesRenameBody::name))
};

// One request can name several entries, so its outcome may be mixed; FilesOpResult has room for
// that.
struct FilesDeleteBody {
    std::vector<QString> paths;
    NAS_BODY(FilesDeleteBody, field("paths", &FilesDeleteBody::paths))
};

struct FilesCheckBody {
    QString path;
    // 64 bits are needed for large files: 5 GiB is 5368709120 bytes, more than an unsigned 32-bit
    // number can hold.
    qint64 size = 0;
    NAS_BODY(FilesCheckBody, field("path", &FilesCheckBody::path), field("size", &FilesCheckBody::size))
};

struct FilesMergeBody {
    QString path;
    // Follows from size and the chunkSize of FilesCheckResponse, with a short last chunk counted
    // as well. A 10 MiB file in chunks of 4 MiB gives 3: two of 4 MiB and one of 2 MiB.
    qint64 total = 0;  // number of chunks
    qint64 size = 0;   // bytes
    // Left out of the body when unset, whereas 0 would be sent as a time. A double holds whole
    // milliseconds exactly up to 2^53.
    std::optional<double> mtimeMs;
    NAS_BODY(FilesMergeBody, field("path", &FilesMergeBody::path), field("total", &FilesMergeBody::total),
             field("size", &FilesMergeBody::size), field("mtimeMs", &FilesMergeBody::mtimeMs))
};

struct FilesRootItem {
    QString path;
    QString label;
    // Kept as raw JSON instead of QString, so a value that is not text still fits in the record.
    Json kind;  // "home", "share" or anything else (a drive)
    NAS_RECORD(FilesRootItem, field("path", &FilesRootItem::path), field("label", &FilesRootItem::label),
               field("kind", &FilesRootItem::kind))
};

struct FilesRootsResponse {
    QString home;
    std::vector<FilesRootItem> roots;
    NAS_RECORD(FilesRootsResponse, field("home", &FilesRootsResponse::home), field("roots", &FilesRootsResponse::roots))
};

struct FilesListItem {
    QString name;
    bool dir = false;
    NAS_RECORD(FilesListItem, field("name", &FilesListItem::name), field("dir", &FilesListItem::dir))
};

struct FilesListResponse {
    QString path;
    std::vector<FilesListItem> items;
    // Has no kOmitUnset, so the key remains and is written as null when there is no cursor.
    std::optional<QString> nextCursor;
    NAS_RECORD(FilesListResponse, field("path", &FilesListResponse::path), field("items", &FilesListResponse::items),
               field("nextCursor", &FilesListResponse::nextCursor))
};

struct FilesMkdirResponse {
    QString path;
    NAS_RECORD(FilesMkdirResponse, field("path", &FilesMkdirResponse::path))
};

struct FilesRenameResponse {
    QString path;
    QString from;
    NAS_RECORD(FilesRenameResponse, field("path", &FilesRenameResponse::path), field("from", &FilesRenameResponse::from))
};

struct FilesOpFailure {
    QString path;
    QString error;
    NAS_RECORD(FilesOpFailure, field("path", &FilesOpFailure::path), field("error", &FilesOpFailure::error))
};

// Success is reported per path, not for the call as a whole. For three paths, done may hold two
// while failed holds the third with its error text, so a caller has to look at failed even when an
// answer arrives.
struct FilesOpResult {
    LazyList<QString> done;
    std::vector<FilesOpFailure> failed;
    std::optional<QString> trashedTo;
    NAS_RECORD(FilesOpResult, field("done", &FilesOpResult::done), field("failed", &FilesOpResult::failed),
               field("trashedTo", &FilesOpResult::trashedTo, kOmitUnset))
};

struct FilesOpLogItem {
    QString id;
    QString uid;
    QString username;
    QString action;
    QString status;
    QString path;
    QString detail;
    QString ip;
    qint64 createdAt = 0;
    NAS_RECORD(FilesOpLogItem, field("id", &FilesOpLogItem::id), field("uid", &FilesOpLogItem::uid),
               field("username", &FilesOpLogItem::username), field("action", &FilesOpLogItem::action),
               field("status", &FilesOpLogItem::status), field("path", &FilesOpLogItem::path),
               field("detail", &FilesOpLogItem::detail), field("ip", &FilesOpLogItem::ip),
               field("createdAt", &FilesOpLogItem::createdAt))
};

// Pages by offset, unlike FilesListResponse, which uses a cursor. With total 45, limit 20 and
// offset 40, five entries are left for the last page.
struct FilesOpLogListResponse {
    std::vector<FilesOpLogItem> items;
    qint64 total = 0;
    qint64 limit = 0;
    qint64 offset = 0;
    NAS_RECORD(FilesOpLogListResponse, field("items", &FilesOpLogListResponse::items),
               field("total", &FilesOpLogListResponse::total), field("limit", &FilesOpLogListResponse::limit),
               field("offset", &FilesOpLogListResponse::offset))
};

// Decides what is still to be sent. If exists is true, no chunk is needed; otherwise the indexes
// in uploaded can be skipped, so with 0 and 2 listed those two are not sent again.
struct FilesCheckResponse {
    QString path;
    bool exists = false;  // the server holds the whole file already
    QString uploadId;
    LazyList<qint64> uploaded;  // indexes of the chunks held
    qint64 chunkSize = 0;
    std::optional<QString> sessionId;
    NAS_RECORD(FilesCheckResponse, field("path", &FilesCheckResponse::path), field("exists", &FilesCheckResponse::exists),
               field("uploadId", &FilesCheckResponse::uploadId), field("uploaded", &FilesCheckResponse::uploaded),
               field("chunkSize", &FilesCheckResponse::chunkSize),
               field("sessionId", &FilesCheckResponse::sessionId, kOmitUnset))
};

// uploadId and index tell which chunk the answer belongs to, so answers can be matched without
// relying on their order of arrival.
struct FilesChunkResponse {
    bool ok = false;
    QString uploadId;
    qint64 index = 0;
    qint64 size = 0;
    NAS_RECORD(FilesChunkResponse, field("ok", &FilesChunkResponse::ok), field("uploadId", &FilesChunkResponse::uploadId),
               field("index", &FilesChunkResponse::index), field("size", &FilesChunkResponse::size))
};

struct FilesMergeResponse {
    bool ok = false;
    QString path;
    qint64 size = 0;
    // A flag of its own beside ok, so the two have to be read separately.
    bool skipped = false;
    NAS_RECORD(FilesMergeResponse, field("ok", &FilesMergeResponse::ok), field("path", &FilesMergeResponse::path),
               field("size", &FilesMergeResponse::size), field("skipped", &FilesMergeResponse::skipped))
};

}  // namespace nas
