/*
 * Sends the file requests of ApiClient: browsing, searching, changing, the operation log and
 * chunked upload. Typed bodies are turned into Json during the call, and the returned task brings
 * back the parsed record, or plain Json for search and index. No upload state is kept between
 * calls, so the caller must track the chunks itself and pass the path, index and total with each
 * one.
 */
#include "nas_core/api/client.h"
#include "nas_core/api/models/files.h"

namespace nas {

QCoro::Task<FilesRootsResponse> ApiClient::filesRoots() const {
    return callRecord<FilesRootsResponse>(ApiRequest::get("/api/v1/files/roots"));
}

QCoro::Task<FilesListResponse> ApiClient::filesList(const QString& path) const {
    return callRecord<FilesListResponse>(ApiRequest::get("/api/v1/files/list").query("path", path));
}

QCoro::Task<Json> ApiClient::filesSearch(const QString& q) const { return callJson(ApiRequest::get("/api/v1/files/search").query("q", q)); }

// A POST without a body or parameters, so the caller cannot limit it to a folder.
QCoro::Task<Json> ApiClient::filesIndex() const { return callJson(ApiRequest::post("/api/v1/files/index")); }

QCoro::Task<FilesMkdirResponse> ApiClient::filesMkdir(const FilesOpPathBody& body) const {
    return callRecord<FilesMkdirResponse>(ApiRequest::post("/api/v1/files/mkdir").jsonBody(body.toJson()));
}

QCoro::Task<FilesRenameResponse> ApiClient::filesRename(const FilesRenameBody& body) const {
    return callRecord<FilesRenameResponse>(ApiRequest::post("/api/v1/files/rename").jsonBody(body.toJson()));
}

QCoro::Task<FilesOpResult> ApiClient::filesDelete(const FilesDeleteBody& body) const {
    return callRecord<FilesOpResult>(ApiRequest::post("/api/v1/files/delete").jsonBody(body.toJson()));
}

// action, status and q share one type and follow each other, so a swapped pair compiles and
// filters by the wrong field.
QCoro::Task<FilesOpLogListResponse> ApiClient::filesOpLogs(const QString& uid, std::optional<QString> action,
                                                           std::optional<QString> status, std::optional<QString> q,
                                                           qint64 offset) const {
    // The page size is fixed at 50, so the page after offset 0 starts at offset 50.
    return callRecord<FilesOpLogListResponse>(ApiRequest::get("/api/v1/files/op-logs")
                                                  .query("uid", uid).query("action", action).query("status", status)
                                                  .query("q", q).query("limit", "50").query("offset", offset));
}

QCoro::Task<FilesCheckResponse> ApiClient::filesCheck(const FilesCheckBody& body) const {
    return callRecord<FilesCheckResponse>(ApiRequest::post("/api/v1/files/check").jsonBody(body.toJson()));
}

QCoro::Task<FilesChunkResponse> ApiClient::filesChunk(QByteArray bytes, qint64 index, const QString& path, qint64 total,
                                                      std::optional<QString> sid) const {
    // The body holds the raw chunk, which leaves no room for JSON fields, so path, index, total
    // and sid travel in the query. buildHeaders labels a bytes body application/octet-stream.
    return callRecord<FilesChunkResponse>(ApiRequest::post("/api/v1/files/chunk")
                                              .query("path", path).query("index", index).query("total", total)
                                              .query("sid", sid).bytesBody(std::move(bytes)));
}

QCoro::Task<FilesMergeResponse> ApiClient::filesMerge(const FilesMergeBody& body) const {
    return callRecord<FilesMergeResponse>(ApiRequest::post("/api/v1/files/merge").jsonBody(body.toJson()));
}

}  // namespace nas
