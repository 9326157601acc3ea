/*
 * Lists, creates and removes photo libraries, starts scans, and reads or updates the scan policy.
 * List and create share one path, as do the policy read and update, with GET for reading and POST
 * for changing.
 */
#include "nas_core/api/client.h"
#include "nas_core/api/models/photo_albums.h"
#include "nas_core/api/models/photo_libraries.h"

namespace nas {

QCoro::Task<PhotoLibraryListResponse> ApiClient::photoLibraryList() const {
    return callRecord<PhotoLibraryListResponse>(ApiRequest::get("/api/v1/photo/libraries"));
}

QCoro::Task<PhotoLibraryItem> ApiClient::photoLibraryCreate(const PhotoLibraryCreateBody& body) const {
    return callRecord<PhotoLibraryItem>(ApiRequest::post("/api/v1/photo/libraries").jsonBody(body.toJson()));
}

QCoro::Task<PhotoOkResponse> ApiClient::photoLibraryRemove(const PhotoLibraryRemoveBody& body) const {
    return callRecord<PhotoOkResponse>(ApiRequest::post("/api/v1/photo/libraries/remove").jsonBody(body.toJson()));
}

// photoScan and photoScanTask take the same body type; the path and the reply type are what
// differ, so choose by whether the caller needs a PhotoScanResponse or a PhotoScanTask.
QCoro::Task<PhotoScanResponse> ApiClient::photoScan(const PhotoScanBody& body) const {
    return callRecord<PhotoScanResponse>(ApiRequest::post("/api/v1/photo/scan").jsonBody(body.toJson()));
}

QCoro::Task<PhotoScanTask> ApiClient::photoScanTask(const PhotoScanBody& body) const {
    return callRecord<PhotoScanTask>(ApiRequest::post("/api/v1/photo/scan/task").jsonBody(body.toJson()));
}

QCoro::Task<PhotoScanPolicy> ApiClient::photoScanPolicy() const {
    return callRecord<PhotoScanPolicy>(ApiRequest::get("/api/v1/photo/scan-policy"));
}

// Returns the same record type as photoScanPolicy, so a caller can use the reply without a second
// read.
QCoro::Task<PhotoScanPolicy> ApiClient::photoScanPolicySet(const PhotoScanPolicyUpdateBody& body) const {
    return callRecord<PhotoScanPolicy>(ApiRequest::post("/api/v1/photo/scan-policy").jsonBody(body.toJson()));
}

}  // namespace nas
