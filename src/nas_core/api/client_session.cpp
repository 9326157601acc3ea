/*
 * Account login and bootstrap, health, recent events and task lookups, each one request handed to
 * callJson, so answers stay plain Json with no record type to check them.
 */
#include "nas_core/api/client.h"

namespace nas {

QCoro::Task<Json> ApiClient::authLogin(Json body) const { return callJson(ApiRequest::post("/api/v1/auth/login").jsonBody(std::move(body))); }

QCoro::Task<Json> ApiClient::authBootstrap(Json body) const {
    return callJson(ApiRequest::post("/api/v1/auth/bootstrap").jsonBody(std::move(body)));
}

// Same path as authBootstrap; the method alone, GET here and POST there, separates asking from
// doing.
QCoro::Task<Json> ApiClient::authBootstrapStatus() const { return callJson(ApiRequest::get("/api/v1/auth/bootstrap")); }

QCoro::Task<Json> ApiClient::healthCheck() const { return callJson(ApiRequest::get("/health")); }

// The limit sent is fixed at 64; since is the one value a caller chooses.
QCoro::Task<Json> ApiClient::eventsRecent(qint64 since) const {
    return callJson(ApiRequest::get("/api/v1/events/recent").query("since", since).query("limit", "64"));
}

// The id is added through segment(), not pasted into the path string.
QCoro::Task<Json> ApiClient::tasksGet(const QString& taskId) const { return callJson(ApiRequest::get("/api/v1/tasks/").segment(taskId)); }

QCoro::Task<Json> ApiClient::tasksList() const { return callJson(ApiRequest::get("/api/v1/tasks")); }

}  // namespace nas
