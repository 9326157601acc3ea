/*
 * Sends the blog episode requests of ApiClient and has callRecord turn each reply into the model
 * type named in the signature. Where there is a typed body, its toJson runs during the call,
 * before the task is returned, and not when the task is awaited.
 */
#include "nas_core/api/client.h"
#include "nas_core/api/models/blog.h"

namespace nas {

QCoro::Task<BlogEpisodeListResponse> ApiClient::blogEpisodes(qint64 offset) const {
    // The page size is fixed at 20, so a caller walking through the list steps offset by 20: 0,
    // 20, 40.
    return callRecord<BlogEpisodeListResponse>(ApiRequest::get("/api/v1/blog/episodes").query("limit", "20").query("offset", offset));
}

QCoro::Task<BlogGenerateResponse> ApiClient::blogGenerate(const BlogGenerateBody& body) const {
    return callRecord<BlogGenerateResponse>(ApiRequest::post("/api/v1/blog/generate").jsonBody(body.toJson()));
}

QCoro::Task<BlogStatusResponse> ApiClient::blogStatus(const QString& id) const {
    return callRecord<BlogStatusResponse>(ApiRequest::get("/api/v1/blog/status").query("id", id));
}

QCoro::Task<BlogScriptResponse> ApiClient::blogScript(const QString& id) const {
    return callRecord<BlogScriptResponse>(ApiRequest::get("/api/v1/blog/script").query("id", id));
}

QCoro::Task<BlogOkResponse> ApiClient::blogRemove(const BlogRemoveBody& body) const {
    return callRecord<BlogOkResponse>(ApiRequest::post("/api/v1/blog/remove").jsonBody(body.toJson()));
}

QCoro::Task<BlogResynthResponse> ApiClient::blogResynth(const BlogResynthBody& body) const {
    return callRecord<BlogResynthResponse>(ApiRequest::post("/api/v1/blog/resynth").jsonBody(body.toJson()));
}

QCoro::Task<BlogAudioUrlResponse> ApiClient::blogAudioUrl(const QString& id) const {
    // The reply is read as a record, like the others here, and not as audio bytes.
    return callRecord<BlogAudioUrlResponse>(ApiRequest::get("/api/v1/blog/audio-url").query("id", id));
}

}  // namespace nas
