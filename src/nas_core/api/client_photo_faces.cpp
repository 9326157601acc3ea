/*
 * Manages recognised faces and their clusters: paged reads, edits driven by typed bodies, and
 * maintenance operations that take no arguments. Edits and maintenance are POSTs, and the reads
 * are GETs except for the merge candidate query. Results come back as typed records through
 * callRecord, apart from the relations call, which returns plain Json. After an edit nothing is
 * reloaded here, so a caller showing clusters has to fetch them again.
 */
#include "nas_core/api/client.h"
#include "nas_core/api/models/photo_ai.h"
#include "nas_core/api/models/photo_faces.h"

namespace nas {

// The cursor is optional, so a first page can be requested without one; photoFaces differs in
// requiring a number.
QCoro::Task<PhotoFaceClusterList> ApiClient::photoFaceClusters(qint64 limit, std::optional<qint64> cursor) const {
    return callRecord<PhotoFaceClusterList>(ApiRequest::get("/api/v1/photo/faces/clusters").query("limit", limit).query("cursor", cursor));
}

// The page size is fixed at 1000, so an id with more faces than that needs further calls with a
// new cursor. The cursor isn't optional, so even the first call has to supply a value.
QCoro::Task<PhotoFaceList> ApiClient::photoFaces(const QString& id, qint64 cursor) const {
    return callRecord<PhotoFaceList>(ApiRequest::get("/api/v1/photo/faces").query("id", id).query("limit", "1000").query("cursor", cursor));
}

QCoro::Task<PhotoFaceOk> ApiClient::photoFaceName(const PhotoFaceNameBody& body) const {
    return callRecord<PhotoFaceOk>(ApiRequest::post("/api/v1/photo/faces/name").jsonBody(body.toJson()));
}

QCoro::Task<PhotoFaceCoverResponse> ApiClient::photoFaceCover(const PhotoFaceCoverBody& body) const {
    return callRecord<PhotoFaceCoverResponse>(ApiRequest::post("/api/v1/photo/faces/cover").jsonBody(body.toJson()));
}

QCoro::Task<PhotoFaceMoveResponse> ApiClient::photoFaceMove(const PhotoFaceMoveBody& body) const {
    return callRecord<PhotoFaceMoveResponse>(ApiRequest::post("/api/v1/photo/faces/move").jsonBody(body.toJson()));
}

QCoro::Task<PhotoFaceMergeResponse> ApiClient::photoFaceMerge(const PhotoFaceMergeBody& body) const {
    return callRecord<PhotoFaceMergeResponse>(ApiRequest::post("/api/v1/photo/faces/merge").jsonBody(body.toJson()));
}

QCoro::Task<PhotoFaceOk> ApiClient::photoFaceDissolve(const PhotoFaceDissolveBody& body) const {
    return callRecord<PhotoFaceOk>(ApiRequest::post("/api/v1/photo/faces/dissolve").jsonBody(body.toJson()));
}

// A query sent as a POST, because its parameters travel in a JSON body rather than in the URL.
QCoro::Task<PhotoFaceMergeCandidateList> ApiClient::photoFaceMergeCandidates(const PhotoFaceMergeCandidateBody& body) const {
    return callRecord<PhotoFaceMergeCandidateList>(ApiRequest::post("/api/v1/photo/faces/merge-candidates").jsonBody(body.toJson()));
}

// Takes no argument, so the caller can't name which merge to undo; a default-constructed body is
// sent.
QCoro::Task<PhotoFaceMergeUndoResponse> ApiClient::photoFaceMergeUndo() const {
    return callRecord<PhotoFaceMergeUndoResponse>(ApiRequest::post("/api/v1/photo/faces/merge-undo").jsonBody(PhotoFaceMergeUndoBody{}.toJson()));
}

// Works without a list of clusters from the caller, unlike photoFaceMerge, and reports through the
// general PhotoAiOpResponse instead of a merge-specific record.
QCoro::Task<PhotoAiOpResponse> ApiClient::photoFaceMergeSimilar() const {
    return callRecord<PhotoAiOpResponse>(ApiRequest::post("/api/v1/photo/faces/merge-similar").jsonBody(PhotoFaceMergeSimilarBody{}.toJson()));
}

QCoro::Task<PhotoAiOpResponse> ApiClient::photoFaceRescanMissing() const {
    return callRecord<PhotoAiOpResponse>(ApiRequest::post("/api/v1/photo/faces/rescan-missing").jsonBody(PhotoFaceRescanBody{}.toJson()));
}

QCoro::Task<PhotoFaceBackfillResponse> ApiClient::photoFaceBackfill() const {
    return callRecord<PhotoFaceBackfillResponse>(ApiRequest::post("/api/v1/photo/faces/backfill").jsonBody(PhotoFaceBackfillBody{}.toJson()));
}

// Sent without a body or any parameter, so nothing narrows the request. Any confirmation has to
// happen before this call, and the same holds for photoFaceResetAll.
QCoro::Task<PhotoAiOpResponse> ApiClient::photoFacePurge() const { return callRecord<PhotoAiOpResponse>(ApiRequest::post("/api/v1/photo/faces/purge")); }

QCoro::Task<PhotoAiOpResponse> ApiClient::photoFaceResetAll() const { return callRecord<PhotoAiOpResponse>(ApiRequest::post("/api/v1/photo/faces/reset")); }

QCoro::Task<PhotoAiTuningResponse> ApiClient::photoFaceTuning(const PhotoAiTuningBody& body) const {
    return callRecord<PhotoAiTuningResponse>(ApiRequest::post("/api/v1/photo/faces/tuning").jsonBody(body.toJson()));
}

// Returns the reply as Json, so callers must check for fields themselves; the limit is fixed at
// 400.
QCoro::Task<Json> ApiClient::photoFaceRelations() const { return callJson(ApiRequest::get("/api/v1/photo/faces/relations").query("limit", "400")); }

}  // namespace nas
