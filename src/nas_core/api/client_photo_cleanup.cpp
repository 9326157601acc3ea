/*
 * Handles photo cleanup as separate preview, apply and undo requests, along with batch listing,
 * perceptual hash scanning and similar-photo lookup. No method calls another, so a caller that
 * wants a preview before applying has to sequence the two and build both bodies itself.
 */
#include "nas_core/api/client.h"
#include "nas_core/api/models/photo_ai.h"
#include "nas_core/api/models/photo_cleanup.h"

namespace nas {

QCoro::Task<PhotoCleanupPreviewResponse> ApiClient::photoCleanupPreview(const PhotoCleanupPreviewBody& body) const {
    return callRecord<PhotoCleanupPreviewResponse>(ApiRequest::post("/api/v1/photo/cleanup/preview").jsonBody(body.toJson()));
}

QCoro::Task<PhotoCleanupApplyResponse> ApiClient::photoCleanupApply(const PhotoCleanupApplyBody& body) const {
    return callRecord<PhotoCleanupApplyResponse>(ApiRequest::post("/api/v1/photo/cleanup/apply").jsonBody(body.toJson()));
}

QCoro::Task<PhotoCleanupUndoResponse> ApiClient::photoCleanupUndo(const PhotoCleanupUndoBody& body) const {
    return callRecord<PhotoCleanupUndoResponse>(ApiRequest::post("/api/v1/photo/cleanup/undo").jsonBody(body.toJson()));
}

QCoro::Task<PhotoCleanupBatchList> ApiClient::photoCleanupBatches() const {
    return callRecord<PhotoCleanupBatchList>(ApiRequest::get("/api/v1/photo/cleanup/batches"));
}

// A POST without a body, so no content type.
QCoro::Task<PhotoPhashScanResponse> ApiClient::photoPhashScan() const {
    return callRecord<PhotoPhashScanResponse>(ApiRequest::post("/api/v1/photo/cleanup/phash/scan"));
}

// A single read of the status, with no waiting or polling; a caller that follows a photoPhashScan
// must repeat this call itself.
QCoro::Task<PhotoPhashStatus> ApiClient::photoPhashStatus() const {
    return callRecord<PhotoPhashStatus>(ApiRequest::get("/api/v1/photo/cleanup/phash/status"));
}

// minScore is handed to query still wrapped in its optional, so this method sets no default
// threshold, whereas limit must be given.
QCoro::Task<PhotoAiPhotoRefList> ApiClient::photoSimilar(const QString& id, qint64 limit, std::optional<double> minScore) const {
    return callRecord<PhotoAiPhotoRefList>(
        ApiRequest::get("/api/v1/photo/similar").query("id", id).query("limit", limit).query("minScore", minScore));
}

}  // namespace nas
