#include "nas_core/api/client.h"
#include "nas_core/api/models/blog.h"

namespace nas {

QCoro::Task<BlogSettingsResponse> ApiClient::blogSettings() const {
    return callRecord<BlogSettingsResponse>(ApiRequest::get("/api/v1/blog/settings"));
}

QCoro::Task<BlogSettingsResponse> ApiClient::blogSaveSettings(const BlogSettingsBody& body) const {
    return callRecord<BlogSettingsResponse>(ApiRequest::post("/api/v1/blog/settings").jsonBody(body.toJson()));
}

QCoro::Task<BlogVoiceListResponse> ApiClient::blogVoices() const {
    return callRecord<BlogVoiceListResponse>(ApiRequest::get("/api/v1/blog/voices"));
}

QCoro::Task<BlogVoiceUploadResponse> ApiClient::blogVoiceUpload(const BlogVoiceUploadBody& body) const {
    return callRecord<BlogVoiceUploadResponse>(ApiRequest::post("/api/v1/blog/voices/upload").jsonBody(body.toJson()));
}

QCoro::Task<BlogPreviewResponse> ApiClient::blogPreview(const BlogPreviewBody& body) const {
    return callRecord<BlogPreviewResponse>(ApiRequest::post("/api/v1/blog/preview").jsonBody(body.toJson()));
}

QCoro::Task<BlogTtsModelResponse> ApiClient::blogTtsModel() const {
    return callRecord<BlogTtsModelResponse>(ApiRequest::get("/api/v1/blog/tts/model"));
}

QCoro::Task<BlogTtsModelResponse> ApiClient::blogTtsModelDownload() const {
    return callRecord<BlogTtsModelResponse>(ApiRequest::post("/api/v1/blog/tts/model/download"));
}

QCoro::Task<BlogTtsModelResponse> ApiClient::blogTtsModelCancel() const {
    return callRecord<BlogTtsModelResponse>(ApiRequest::post("/api/v1/blog/tts/model/cancel"));
}

QCoro::Task<BlogMtModelResponse> ApiClient::blogMtModel() const {
    return callRecord<BlogMtModelResponse>(ApiRequest::get("/api/v1/blog/mt/model"));
}

QCoro::Task<BlogMtModelResponse> ApiClient::blogMtModelDownload() const {
    return callRecord<BlogMtModelResponse>(ApiRequest::post("/api/v1/blog/mt/model/download"));
}

QCoro::Task<BlogMtModelResponse> ApiClient::blogMtModelCancel() const {
    return callRecord<BlogMtModelResponse>(ApiRequest::post("/api/v1/blog/mt/model/cancel"));
}

QCoro::Task<BlogWarmupResponse> ApiClient::blogWarmup() const {
    return callRecord<BlogWarmupResponse>(ApiRequest::post("/api/v1/blog/warmup"));
}

}  // namespace nas
