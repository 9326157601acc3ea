/*
 * Wraps the endpoints under /api/v1/photo/ai: settings, queue, scans, the model API, MCP and
 * questions. A method builds an ApiRequest, attaches the body's JSON where there is one, and
 * passes it to callRecord, whose template argument fixes the record type the awaited task yields.
 * These methods are plain functions that return that task, not coroutines, so a body is serialised
 * during the call itself, before the caller awaits anything.
 */
#include "nas_core/api/client.h"
#include "nas_core/api/models/photo_ai.h"

namespace nas {

QCoro::Task<PhotoAiSettings> ApiClient::photoAiConfig() const {
    return callRecord<PhotoAiSettings>(ApiRequest::get("/api/v1/photo/ai/config"));
}

// Posts to the path photoAiConfig reads, but replies with PhotoAiConfig where the read gives
// PhotoAiSettings, so a caller can't store both in one variable.
QCoro::Task<PhotoAiConfig> ApiClient::photoAiConfigSet(const PhotoAiConfigBody& body) const {
    return callRecord<PhotoAiConfig>(ApiRequest::post("/api/v1/photo/ai/config").jsonBody(body.toJson()));
}

QCoro::Task<PhotoAiConfig> ApiClient::photoAiQueuePause(const PhotoAiQueuePauseBody& body) const {
    return callRecord<PhotoAiConfig>(ApiRequest::post("/api/v1/photo/ai/queue/pause").jsonBody(body.toJson()));
}

// The body is a default-constructed PhotoAiScanBody, so callers can't pass scan options through
// this method.
QCoro::Task<PhotoAiScanResponse> ApiClient::photoAiScan() const {
    return callRecord<PhotoAiScanResponse>(ApiRequest::post("/api/v1/photo/ai/scan").jsonBody(PhotoAiScanBody{}.toJson()));
}

QCoro::Task<PhotoAiOpResponse> ApiClient::photoAiReset(const PhotoAiResetBody& body) const {
    return callRecord<PhotoAiOpResponse>(ApiRequest::post("/api/v1/photo/ai/reset").jsonBody(body.toJson()));
}

QCoro::Task<PhotoModelList> ApiClient::photoModels() const { return callRecord<PhotoModelList>(ApiRequest::get("/api/v1/photo/ai/models")); }

QCoro::Task<PhotoModelApi> ApiClient::photoAiModelApi() const { return callRecord<PhotoModelApi>(ApiRequest::get("/api/v1/photo/ai/model-api")); }

QCoro::Task<PhotoModelApi> ApiClient::photoAiModelApiSet(const PhotoModelApiBody& body) const {
    return callRecord<PhotoModelApi>(ApiRequest::post("/api/v1/photo/ai/model-api").jsonBody(body.toJson()));
}

// Takes its own body type, so a PhotoModelApiBody built for photoAiModelApiSet can't be passed
// here.
QCoro::Task<PhotoModelApiTestResult> ApiClient::photoAiModelApiTest(const PhotoModelApiTestBody& body) const {
    return callRecord<PhotoModelApiTestResult>(ApiRequest::post("/api/v1/photo/ai/model-api/test").jsonBody(body.toJson()));
}

QCoro::Task<PhotoMcpStatus> ApiClient::photoMcpStatus() const { return callRecord<PhotoMcpStatus>(ApiRequest::get("/api/v1/photo/ai/mcp/status")); }

QCoro::Task<PhotoMcpStatus> ApiClient::photoMcpConfigSet(const PhotoMcpConfigBody& body) const {
    return callRecord<PhotoMcpStatus>(ApiRequest::post("/api/v1/photo/ai/mcp/config").jsonBody(body.toJson()));
}

// Unlike photoAiScan, this POST attaches no JSON body at all.
QCoro::Task<PhotoMcpTokenResponse> ApiClient::photoMcpTokenRotate() const {
    return callRecord<PhotoMcpTokenResponse>(ApiRequest::post("/api/v1/photo/ai/mcp/token/rotate"));
}

QCoro::Task<PhotoAskResponse> ApiClient::photoAiAsk(const PhotoAskBody& body) const {
    return callRecord<PhotoAskResponse>(ApiRequest::post("/api/v1/photo/ai/ask").jsonBody(body.toJson()));
}

}  // namespace nas
