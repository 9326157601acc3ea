/*
 * Manages RSS feeds, their items and the record of downloaded entries, with requests and replies
 * as plain Json. Reads are GETs with optional filters, and changes are POSTs whose path names the
 * operation. Field names in the bodies are the caller's responsibility, as nothing here inspects
 * them.
 */
#include "nas_core/api/client.h"

namespace nas {

QCoro::Task<Json> ApiClient::rssListFeeds() const { return callJson(ApiRequest::get("/api/v1/rss/feeds")); }

// Adding posts to the path that listing reads.
QCoro::Task<Json> ApiClient::rssAddFeed(Json body) const { return callJson(ApiRequest::post("/api/v1/rss/feeds").jsonBody(std::move(body))); }

QCoro::Task<Json> ApiClient::rssRemoveFeed(Json body) const {
    return callJson(ApiRequest::post("/api/v1/rss/feeds/remove").jsonBody(std::move(body)));
}

// The body is passed on unread, so which feeds to refresh is expressed entirely by the caller's
// Json.
QCoro::Task<Json> ApiClient::rssRefresh(Json body) const {
    return callJson(ApiRequest::post("/api/v1/rss/feeds/refresh").jsonBody(std::move(body)));
}

QCoro::Task<Json> ApiClient::rssFeedAutoDownload(Json body) const {
    return callJson(ApiRequest::post("/api/v1/rss/feeds/auto-download").jsonBody(std::move(body)));
}

QCoro::Task<Json> ApiClient::rssFeedSettings(Json body) const {
    return callJson(ApiRequest::post("/api/v1/rss/feeds/settings").jsonBody(std::move(body)));
}

// limit sits between the two string filters in the argument list but comes last in the query.
// feedId and state have the same type, so check their positions when calling.
QCoro::Task<Json> ApiClient::rssItems(std::optional<QString> feedId, std::optional<qint64> limit, std::optional<QString> state) const {
    return callJson(ApiRequest::get("/api/v1/rss/items").query("feedId", feedId).query("state", state).query("limit", limit));
}

QCoro::Task<Json> ApiClient::rssEntryAction(Json body) const {
    return callJson(ApiRequest::post("/api/v1/rss/entries/action").jsonBody(std::move(body)));
}

QCoro::Task<Json> ApiClient::rssDownloadedList(std::optional<QString> keyword, std::optional<qint64> limit) const {
    return callJson(ApiRequest::get("/api/v1/rss/downloaded").query("keyword", keyword).query("limit", limit));
}

QCoro::Task<Json> ApiClient::rssDownloadedDelete(Json body) const {
    return callJson(ApiRequest::post("/api/v1/rss/downloaded/delete").jsonBody(std::move(body)));
}

// Takes no filter and sends no body, unlike rssDownloadedDelete, so a caller can't limit what it
// clears.
QCoro::Task<Json> ApiClient::rssDownloadedClear() const { return callJson(ApiRequest::post("/api/v1/rss/downloaded/clear")); }

}  // namespace nas
