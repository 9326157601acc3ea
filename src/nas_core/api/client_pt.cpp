/*
 * Covers the PT sites, downloads, subscriptions, rules, favourites and torrents. Apart from the
 * download settings, the calls exchange plain Json through callJson, so neither request fields nor
 * reply fields are checked by the compiler. A Json body is taken by value and moved into the
 * request, which means a caller passing a named variable keeps its copy unless it moves it in.
 * Changes are POSTs whose path names the operation.
 */
#include "nas_core/api/client.h"
#include "nas_core/api/models/pt.h"

namespace nas {

QCoro::Task<Json> ApiClient::ptSiteList() const { return callJson(ApiRequest::get("/api/v1/pt/sites")); }

// Adding and editing a site share this one call, so whether a site already exists has to be
// settled by what the body contains.
QCoro::Task<Json> ApiClient::ptSiteUpsert(Json body) const {
    return callJson(ApiRequest::post("/api/v1/pt/sites/upsert").jsonBody(std::move(body)));
}

QCoro::Task<Json> ApiClient::ptSiteDelete(Json body) const {
    return callJson(ApiRequest::post("/api/v1/pt/sites/delete").jsonBody(std::move(body)));
}

// The id is part of the path instead of a body: for site abc the request goes to
// /api/v1/pt/sites/abc/test. Passing it through segment keeps it apart from the literal pieces
// around it.
QCoro::Task<Json> ApiClient::ptSiteTest(const QString& siteId) const {
    return callJson(ApiRequest::post("/api/v1/pt/sites/").segment(siteId).path("/test"));
}

QCoro::Task<Json> ApiClient::ptDownloads() const { return callJson(ApiRequest::get("/api/v1/pt/downloads")); }

QCoro::Task<Json> ApiClient::ptDownloadPreview(Json body) const {
    return callJson(ApiRequest::post("/api/v1/pt/downloads/preview").jsonBody(std::move(body)));
}

QCoro::Task<Json> ApiClient::ptDownloadSubmit(Json body) const {
    return callJson(ApiRequest::post("/api/v1/pt/downloads/submit").jsonBody(std::move(body)));
}

// A POST without a body, so it isn't a plain read like ptDownloads.
QCoro::Task<Json> ApiClient::ptDownloadSyncStatus() const { return callJson(ApiRequest::post("/api/v1/pt/downloads/sync-status")); }

QCoro::Task<Json> ApiClient::ptDownloadAction(Json body) const {
    return callJson(ApiRequest::post("/api/v1/pt/downloads/action").jsonBody(std::move(body)));
}

QCoro::Task<Json> ApiClient::ptSubscriptionList() const { return callJson(ApiRequest::get("/api/v1/pt/subscriptions")); }

QCoro::Task<Json> ApiClient::ptSubscriptionUpsert(Json body) const {
    return callJson(ApiRequest::post("/api/v1/pt/subscriptions/upsert").jsonBody(std::move(body)));
}

QCoro::Task<Json> ApiClient::ptSubscriptionDelete(Json body) const {
    return callJson(ApiRequest::post("/api/v1/pt/subscriptions/delete").jsonBody(std::move(body)));
}

// Unlike the other lists here, this read is a POST, and it carries an empty JSON object instead of
// no body.
QCoro::Task<Json> ApiClient::ptRuleList() const { return callJson(ApiRequest::post("/api/v1/pt/rules/list").emptyObjectBody()); }

QCoro::Task<Json> ApiClient::ptRuleAdd(Json body) const {
    return callJson(ApiRequest::post("/api/v1/pt/rules/add").jsonBody(std::move(body)));
}

QCoro::Task<Json> ApiClient::ptRuleUpdate(Json body) const {
    return callJson(ApiRequest::post("/api/v1/pt/rules/update").jsonBody(std::move(body)));
}

QCoro::Task<Json> ApiClient::ptRuleDelete(Json body) const {
    return callJson(ApiRequest::post("/api/v1/pt/rules/delete").jsonBody(std::move(body)));
}

// The state filter is optional and is passed on as it is, with no default chosen here.
QCoro::Task<Json> ApiClient::ptFavoriteList(std::optional<QString> state) const {
    return callJson(ApiRequest::get("/api/v1/pt/favorites").query("state", state));
}

QCoro::Task<Json> ApiClient::ptFavoriteScan() const { return callJson(ApiRequest::post("/api/v1/pt/favorites/scan")); }

QCoro::Task<PtDownloadSettingsResponse> ApiClient::ptDownloadSettingsGet() const {
    return callRecord<PtDownloadSettingsResponse>(ApiRequest::get("/api/v1/pt/download/settings"));
}

// Settings use typed records both ways. The reply has the same type as ptDownloadSettingsGet, so a
// caller can refresh its view from it.
QCoro::Task<PtDownloadSettingsResponse> ApiClient::ptDownloadSettingsSet(const PtDownloadSettingsBody& body) const {
    return callRecord<PtDownloadSettingsResponse>(ApiRequest::post("/api/v1/pt/download/settings").jsonBody(body.toJson()));
}

QCoro::Task<Json> ApiClient::ptTorrents() const { return callJson(ApiRequest::get("/api/v1/pt/torrents")); }

QCoro::Task<Json> ApiClient::ptTorrentAction(Json body) const {
    return callJson(ApiRequest::post("/api/v1/pt/torrents/action").jsonBody(std::move(body)));
}

}  // namespace nas
