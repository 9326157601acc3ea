#include "nas_core/api/client.h"
#include "nas_core/api/background_work.h"
#include "nas_core/api/json/json_writer.h"
#include "nas_core/api/models/blog.h"

#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>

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
    // The body is the whole sample in base64, tens of megabytes: it is written out on a worker, not on the caller's
    // thread. Everything (the body too) is taken before the first suspension, so the caller may let go of its copy
    // as soon as this returns, and the client may be replaced meanwhile.
    auto encode = [owned = BlogVoiceUploadBody(body)]() mutable {
        QByteArray json = writeJsonBytes(owned.toJson());
        owned = {};  // the worker frees the sample, not the event loop
        return json;
    };
    // Named, not temporaries of the co_await expressions: GCC mishandles such temporaries across the suspension.
    QFuture<QByteArray> encoding = QtConcurrent::run(nas::backgroundWork(), std::move(encode));
    const QUrl uri = _uri(QStringLiteral("/api/v1/blog/voices/upload"));
    const TransportPtr sender = transport();
    QCoro::Task<Headers> heading = _headers(true);
    Headers headers = co_await std::move(heading);
    QByteArray encoded = co_await encoding;
    QCoro::Task<ApiResponse> sending = sender->send(QStringLiteral("POST"), uri, std::move(headers), std::move(encoded), SendLimits{});
    const ApiResponse response = co_await std::move(sending);
    co_return BlogVoiceUploadResponse::fromJson(_asMap(_decode(response)));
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
