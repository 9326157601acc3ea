/*
 * Lists, prunes, begins and steers transfers. Pause, resume, finish and cancel share one shape, a
 * TransferIdBody in and a TransferOkResponse out, so the path alone decides what happens to the
 * transfer. No current transfer is remembered here: each of those four calls needs its own id
 * body.
 */
#include "nas_core/api/client.h"
#include "nas_core/api/models/transfer.h"

namespace nas {

// The limit is fixed at 100 and no cursor is sent, so this method offers no second page.
QCoro::Task<TransferSessionsResponse> ApiClient::transferSessions() const {
    return callRecord<TransferSessionsResponse>(ApiRequest::get("/api/v1/transfer/sessions").query("limit", "100"));
}

QCoro::Task<Json> ApiClient::transferPrune() const { return callJson(ApiRequest::post("/api/v1/transfer/prune")); }

// Has its own body and answer types, unlike the four calls below.
QCoro::Task<TransferBeginResponse> ApiClient::transferBegin(const TransferBeginBody& body) const {
    return callRecord<TransferBeginResponse>(ApiRequest::post("/api/v1/transfer/begin").jsonBody(body.toJson()));
}

QCoro::Task<TransferOkResponse> ApiClient::transferPause(const TransferIdBody& body) const {
    return callRecord<TransferOkResponse>(ApiRequest::post("/api/v1/transfer/pause").jsonBody(body.toJson()));
}

QCoro::Task<TransferOkResponse> ApiClient::transferResume(const TransferIdBody& body) const {
    return callRecord<TransferOkResponse>(ApiRequest::post("/api/v1/transfer/resume").jsonBody(body.toJson()));
}

QCoro::Task<TransferOkResponse> ApiClient::transferFinish(const TransferIdBody& body) const {
    return callRecord<TransferOkResponse>(ApiRequest::post("/api/v1/transfer/finish").jsonBody(body.toJson()));
}

QCoro::Task<TransferOkResponse> ApiClient::transferCancel(const TransferIdBody& body) const {
    return callRecord<TransferOkResponse>(ApiRequest::post("/api/v1/transfer/cancel").jsonBody(body.toJson()));
}

}  // namespace nas
