/*
 * Sends the account, API token and IP list requests of ApiClient. Reads are GETs, some narrowed by
 * a uid in the query, and changes are POSTs whose JSON body the caller has built. Each function
 * makes one ApiRequest and returns the task of callJson without being a coroutine itself, so the
 * request is put together during the call and its outcome arrives when the task is awaited. Field
 * names and values are not checked here, so a caller must know the shape the server expects.
 */
#include "nas_core/api/client.h"

namespace nas {

QCoro::Task<Json> ApiClient::userList() const { return callJson(ApiRequest::get("/api/v1/accounts/users")); }

QCoro::Task<Json> ApiClient::userCreate(Json body) const {
    // Moving is fine because body is this function's own by-value parameter; a caller that passed
    // a named Json still has its copy.
    return callJson(ApiRequest::post("/api/v1/accounts/users/create").jsonBody(std::move(body)));
}

QCoro::Task<Json> ApiClient::userUpdate(Json body) const {
    return callJson(ApiRequest::post("/api/v1/accounts/users/update").jsonBody(std::move(body)));
}

QCoro::Task<Json> ApiClient::userDisable(Json body) const {
    return callJson(ApiRequest::post("/api/v1/accounts/users/disable").jsonBody(std::move(body)));
}

QCoro::Task<Json> ApiClient::userDelete(Json body) const {
    return callJson(ApiRequest::post("/api/v1/accounts/users/delete").jsonBody(std::move(body)));
}

QCoro::Task<Json> ApiClient::userPolicyGet(const QString& uid) const {
    return callJson(ApiRequest::get("/api/v1/accounts/users/policy").query("uid", uid));
}

QCoro::Task<Json> ApiClient::userPolicySet(Json body) const {
    // Same path as userPolicyGet: only the method separates reading from writing, so a change of
    // path has to be made in both.
    return callJson(ApiRequest::post("/api/v1/accounts/users/policy").jsonBody(std::move(body)));
}

QCoro::Task<Json> ApiClient::userTotpSetup(Json body) const {
    return callJson(ApiRequest::post("/api/v1/accounts/users/2fa/setup").jsonBody(std::move(body)));
}

QCoro::Task<Json> ApiClient::userTotpEnable(Json body) const {
    return callJson(ApiRequest::post("/api/v1/accounts/users/2fa/enable").jsonBody(std::move(body)));
}

QCoro::Task<Json> ApiClient::userTotpDisable(Json body) const {
    return callJson(ApiRequest::post("/api/v1/accounts/users/2fa/disable").jsonBody(std::move(body)));
}

QCoro::Task<Json> ApiClient::userLoginRecords(const QString& uid) const {
    // The limit is fixed at 100 and no offset or cursor goes with it, so callers cannot ask for a
    // further page.
    return callJson(ApiRequest::get("/api/v1/accounts/users/login-records").query("uid", uid).query("limit", "100"));
}

QCoro::Task<Json> ApiClient::userAuditLogs(const QString& uid) const {
    return callJson(ApiRequest::get("/api/v1/accounts/users/audit-logs").query("uid", uid).query("limit", "100"));
}

QCoro::Task<Json> ApiClient::apiTokenList(const QString& uid) const {
    return callJson(ApiRequest::get("/api/v1/accounts/tokens").query("uid", uid));
}

QCoro::Task<Json> ApiClient::apiTokenCreate(Json body) const {
    // Posts to the path that apiTokenList reads with GET, whereas revoking has a path of its own.
    return callJson(ApiRequest::post("/api/v1/accounts/tokens").jsonBody(std::move(body)));
}

QCoro::Task<Json> ApiClient::apiTokenRevoke(Json body) const {
    return callJson(ApiRequest::post("/api/v1/accounts/tokens/revoke").jsonBody(std::move(body)));
}

QCoro::Task<Json> ApiClient::securityIpList() const { return callJson(ApiRequest::get("/api/v1/security/ip/list")); }

QCoro::Task<Json> ApiClient::securityIpAdd(Json body) const {
    return callJson(ApiRequest::post("/api/v1/security/ip/add").jsonBody(std::move(body)));
}

QCoro::Task<Json> ApiClient::securityIpRemove(Json body) const {
    return callJson(ApiRequest::post("/api/v1/security/ip/remove").jsonBody(std::move(body)));
}

}  // namespace nas
