/*
 * Finds photos lacking a location, sets locations, and drives the vision-based suggestions through
 * scan, status, candidates, apply and reject. The steps are independent requests, so the caller
 * decides when to poll the status and when to reload the candidates.
 */
#include "nas_core/api/client.h"
#include "nas_core/api/models/photo_geo.h"
#include "nas_core/api/models/photo_items.h"

namespace nas {

// Reuses the timeline record, but with a fixed limit of 120 and no cursor parameter.
QCoro::Task<PhotoTimelineResponse> ApiClient::photoGeoMissing() const {
    return callRecord<PhotoTimelineResponse>(ApiRequest::get("/api/v1/photo/geo/missing").query("limit", "120"));
}

QCoro::Task<PhotoGeoReferenceList> ApiClient::photoGeoReferences() const {
    return callRecord<PhotoGeoReferenceList>(ApiRequest::get("/api/v1/photo/geo/references").query("limit", "20"));
}

QCoro::Task<PhotoGeoSetResponse> ApiClient::photoGeoSet(const PhotoGeoSetBody& body) const {
    return callRecord<PhotoGeoSetResponse>(ApiRequest::post("/api/v1/photo/geo/set").jsonBody(body.toJson()));
}

QCoro::Task<PhotoGeoVisionStatus> ApiClient::photoGeoVisionStatus() const {
    return callRecord<PhotoGeoVisionStatus>(ApiRequest::get("/api/v1/photo/geo/vision/status"));
}

// Replies with the same record type as photoGeoVisionStatus, so a caller can show the scan reply
// and later polls through one code path.
QCoro::Task<PhotoGeoVisionStatus> ApiClient::photoGeoVisionScan() const {
    return callRecord<PhotoGeoVisionStatus>(ApiRequest::post("/api/v1/photo/geo/vision/scan"));
}

// Requests at most 30 candidates per call, with no way to ask for a later page.
QCoro::Task<PhotoGeoVisionList> ApiClient::photoGeoVisionCandidates() const {
    return callRecord<PhotoGeoVisionList>(ApiRequest::get("/api/v1/photo/geo/vision/candidates").query("limit", "30"));
}

QCoro::Task<PhotoGeoSetResponse> ApiClient::photoGeoVisionApply(const PhotoGeoVisionApplyBody& body) const {
    return callRecord<PhotoGeoSetResponse>(ApiRequest::post("/api/v1/photo/geo/vision/apply").jsonBody(body.toJson()));
}

// Rejecting has its own body type but shares PhotoGeoSetResponse with setting and applying.
QCoro::Task<PhotoGeoSetResponse> ApiClient::photoGeoVisionReject(const PhotoGeoVisionRejectBody& body) const {
    return callRecord<PhotoGeoSetResponse>(ApiRequest::post("/api/v1/photo/geo/vision/reject").jsonBody(body.toJson()));
}

}  // namespace nas
