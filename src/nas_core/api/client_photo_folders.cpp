/*
 * Browses photo folders and the file system, and lists, restores and empties the photo trash.
 * Folder calls yield typed records, while the trash lists yield plain Json and the trash changes
 * accept it, so the field names of those bodies are up to the caller.
 */
#include "nas_core/api/client.h"
#include "nas_core/api/models/photo_cleanup.h"
#include "nas_core/api/models/photo_libraries.h"

namespace nas {

QCoro::Task<PhotoFolderRoots> ApiClient::photoFolderRoots() const {
    return callRecord<PhotoFolderRoots>(ApiRequest::get("/api/v1/photo/folders/roots"));
}

QCoro::Task<PhotoFolderList> ApiClient::photoFolders(const QString& path) const {
    return callRecord<PhotoFolderList>(ApiRequest::get("/api/v1/photo/folders").query("path", path));
}

// The path may be left unset here, whereas photoFolders requires one.
QCoro::Task<PhotoFsList> ApiClient::photoFsList(std::optional<QString> path) const {
    return callRecord<PhotoFsList>(ApiRequest::get("/api/v1/photo/fs/list").query("path", path));
}

QCoro::Task<Json> ApiClient::photoTrashList(qint64 limit, std::optional<QString> batchId) const {
    return callJson(ApiRequest::get("/api/v1/photo/trash").query("limit", limit).query("batchId", batchId));
}

QCoro::Task<Json> ApiClient::photoTrashBatches() const { return callJson(ApiRequest::get("/api/v1/photo/trash/batches")); }

// Yields the same record type as photoCleanupUndo, so one handler can serve both. The body is
// taken by value and moved into the request, which spares a copy when the caller passes a
// temporary.
QCoro::Task<PhotoCleanupUndoResponse> ApiClient::photoTrashRestore(Json body) const {
    return callRecord<PhotoCleanupUndoResponse>(ApiRequest::post("/api/v1/photo/trash/restore").jsonBody(std::move(body)));
}

QCoro::Task<PhotoCleanupOk> ApiClient::photoTrashEmpty(Json body) const {
    return callRecord<PhotoCleanupOk>(ApiRequest::post("/api/v1/photo/trash/empty").jsonBody(std::move(body)));
}

}  // namespace nas
