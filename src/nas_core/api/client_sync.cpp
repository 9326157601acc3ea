/*
 * Sends the sync calls: the task list and runs by GET, the others by POST. The POST bodies are
 * caller-built Json, taken by value and moved into the request, so no member is checked here.
 * Answers come back as Json too.
 */
#include "nas_core/api/client.h"

namespace nas {

QCoro::Task<Json> ApiClient::syncTaskList() const { return callJson(ApiRequest::get("/api/v1/sync/tasks")); }

QCoro::Task<Json> ApiClient::syncTaskUpsert(Json body) const {
    return callJson(ApiRequest::post("/api/v1/sync/tasks/upsert").jsonBody(std::move(body)));
}

// The path carries no id, so whatever identifies the task has to be in body.
QCoro::Task<Json> ApiClient::syncTaskDelete(Json body) const {
    return callJson(ApiRequest::post("/api/v1/sync/tasks/delete").jsonBody(std::move(body)));
}

// Sends a fixed limit of 50 and no offset or cursor, so a caller cannot page further through this
// method.
QCoro::Task<Json> ApiClient::syncRuns(const QString& taskId) const {
    return callJson(ApiRequest::get("/api/v1/sync/runs").query("taskId", taskId).query("limit", "50"));
}

QCoro::Task<Json> ApiClient::syncProbe(Json body) const { return callJson(ApiRequest::post("/api/v1/sync/probe").jsonBody(std::move(body))); }

QCoro::Task<Json> ApiClient::syncPlan(Json body) const { return callJson(ApiRequest::post("/api/v1/sync/plan").jsonBody(std::move(body))); }

QCoro::Task<Json> ApiClient::syncReport(Json body) const { return callJson(ApiRequest::post("/api/v1/sync/report").jsonBody(std::move(body))); }

QCoro::Task<Json> ApiClient::syncDeleteRemote(Json body) const {
    return callJson(ApiRequest::post("/api/v1/sync/deleteRemote").jsonBody(std::move(body)));
}

QCoro::Task<Json> ApiClient::syncClaimLegacy(Json body) const {
    return callJson(ApiRequest::post("/api/v1/sync/device/claimLegacy").jsonBody(std::move(body)));
}

}  // namespace nas
