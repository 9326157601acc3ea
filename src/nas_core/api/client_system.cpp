/*
 * Talks to the server's system endpoints: settings, logs, TLS, cache, database, restart, updates
 * and monitoring. Most answers go through callRecord into a typed response; the client log and
 * monitor calls return plain Json. Typed bodies are turned into JSON inside the method, so the
 * caller's object is read before the task is returned.
 */
#include "nas_core/api/client.h"
#include "nas_core/api/models/system.h"

namespace nas {

QCoro::Task<SystemSettingsResponse> ApiClient::systemSettingsGet() const {
    return callRecord<SystemSettingsResponse>(ApiRequest::get("/api/v1/system/settings"));
}

// Posts to the path that systemSettingsGet reads and parses the same record, so one handler can
// serve both answers.
QCoro::Task<SystemSettingsResponse> ApiClient::systemSettingsSet(const SystemSettingsBody& body) const {
    return callRecord<SystemSettingsResponse>(ApiRequest::post("/api/v1/system/settings").jsonBody(body.toJson()));
}

// The three values are passed on without a range check, so a negative limit or offset is not
// stopped in this method.
QCoro::Task<SystemLogsResponse> ApiClient::systemLogs(const QString& level, qint64 limit, qint64 offset) const {
    return callRecord<SystemLogsResponse>(
        ApiRequest::get("/api/v1/system/logs").query("limit", limit).query("offset", offset).query("level", level));
}

QCoro::Task<Json> ApiClient::systemClientLog(Json entry) const {
    return callJson(ApiRequest::post("/api/v1/system/client-log").jsonBody(std::move(entry)));
}

QCoro::Task<SystemTlsInfoResponse> ApiClient::systemTlsInfo() const {
    return callRecord<SystemTlsInfoResponse>(ApiRequest::get("/api/v1/system/tls"));
}

// Answers with the record that systemTlsInfo returns.
QCoro::Task<SystemTlsInfoResponse> ApiClient::systemTlsUpload(const SystemTlsUploadBody& body) const {
    return callRecord<SystemTlsInfoResponse>(ApiRequest::post("/api/v1/system/tls").jsonBody(body.toJson()));
}

// Answers with the restart record, not the TLS one; a caller that wants the TLS state has to ask
// systemTlsInfo.
QCoro::Task<SystemRestartResponse> ApiClient::systemTlsClear() const {
    return callRecord<SystemRestartResponse>(ApiRequest::post("/api/v1/system/tls/clear"));
}

QCoro::Task<SystemCacheInfoResponse> ApiClient::systemCacheInfo() const {
    return callRecord<SystemCacheInfoResponse>(ApiRequest::get("/api/v1/system/cache/info"));
}

QCoro::Task<SystemCacheClearResponse> ApiClient::systemCacheClear() const {
    return callRecord<SystemCacheClearResponse>(ApiRequest::post("/api/v1/system/cache/clear"));
}

QCoro::Task<SystemDbCompactResponse> ApiClient::systemDbCompact() const {
    return callRecord<SystemDbCompactResponse>(ApiRequest::post("/api/v1/system/db/compact"));
}

QCoro::Task<SystemRestartResponse> ApiClient::systemRestart() const {
    return callRecord<SystemRestartResponse>(ApiRequest::post("/api/v1/system/restart"));
}

QCoro::Task<SystemUpdateCheckResponse> ApiClient::systemUpdateCheck() const {
    return callRecord<SystemUpdateCheckResponse>(ApiRequest::get("/api/v1/system/update/check"));
}

// Untyped, so callers must cope with absent members themselves.
QCoro::Task<Json> ApiClient::systemMonitor() const { return callJson(ApiRequest::get("/api/v1/system/monitor")); }

}  // namespace nas
