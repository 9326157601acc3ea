/*
 * Drives metadata scraping, TMDB search and settings, general video settings and subtitle sources.
 * Scrape and TMDB calls with a fixed shape use typed bodies and records; the progress, test, video
 * settings and subtitle calls exchange plain Json, whose members the caller has to check.
 */
#include "nas_core/api/client.h"
#include "nas_core/api/models/video_items.h"
#include "nas_core/api/models/video_scrape.h"

namespace nas {

// The answer is that of the start request; progress is read separately, through
// videoScrapeProgress.
QCoro::Task<VideoScrapeResponse> ApiClient::videoScrapeStart(const VideoScrapeBody& body) const {
    return callRecord<VideoScrapeResponse>(ApiRequest::post("/api/v1/video/scrape/start").jsonBody(body.toJson()));
}

QCoro::Task<VideoScrapeBatchResponse> ApiClient::videoScrapeBatch(const VideoScrapeBatchBody& body) const {
    return callRecord<VideoScrapeBatchResponse>(ApiRequest::post("/api/v1/video/scrape/batch").jsonBody(body.toJson()));
}

// Answers with a bare OK record, so a caller that shows the item has to fetch it again.
QCoro::Task<VideoOkResponse> ApiClient::videoScrapeMatch(const VideoMatchNfoBody& body) const {
    return callRecord<VideoOkResponse>(ApiRequest::post("/api/v1/video/scrape/match").jsonBody(body.toJson()));
}

QCoro::Task<VideoScrapeCleanupResponse> ApiClient::videoScrapeCleanup(const VideoScrapeCleanupBody& body) const {
    return callRecord<VideoScrapeCleanupResponse>(ApiRequest::post("/api/v1/video/scrape/cleanup").jsonBody(body.toJson()));
}

// The window is fixed at 7 days; a caller cannot ask for a longer one.
QCoro::Task<Json> ApiClient::videoScrapeProgress() const {
    return callJson(ApiRequest::get("/api/v1/video/scrape/progress").query("days", "7"));
}

// A POST without a body or content type.
QCoro::Task<Json> ApiClient::videoScrapeProgressRefresh() const { return callJson(ApiRequest::post("/api/v1/video/scrape/progress/refresh")); }

QCoro::Task<VideoTmdbSearchResponse> ApiClient::videoTmdbSearch(const VideoTmdbSearchBody& body) const {
    return callRecord<VideoTmdbSearchResponse>(ApiRequest::post("/api/v1/video/tmdb/search").jsonBody(body.toJson()));
}

QCoro::Task<VideoTmdbSettings> ApiClient::videoTmdbSettingsGet() const {
    return callRecord<VideoTmdbSettings>(ApiRequest::get("/api/v1/video/tmdb/settings"));
}

// Returns the same record as videoTmdbSettingsGet, so the answer can replace the settings a caller
// holds.
QCoro::Task<VideoTmdbSettings> ApiClient::videoTmdbSettingsSet(const VideoTmdbSettingsBody& body) const {
    return callRecord<VideoTmdbSettings>(ApiRequest::post("/api/v1/video/tmdb/settings").jsonBody(body.toJson()));
}

// The settings to test travel in body and are not taken from an earlier videoTmdbSettingsSet call
// by this client.
QCoro::Task<Json> ApiClient::videoTmdbTest(Json body) const {
    return callJson(ApiRequest::post("/api/v1/video/tmdb/test").jsonBody(std::move(body)));
}

QCoro::Task<Json> ApiClient::videoSettingsGet() const { return callJson(ApiRequest::get("/api/v1/video/settings")); }

// Sent as PUT, while the TMDB settings above are written by POST; the method must stay in step
// with what the endpoint accepts.
QCoro::Task<Json> ApiClient::videoSettingsSet(Json body) const {
    return callJson(ApiRequest::put("/api/v1/video/settings").jsonBody(std::move(body)));
}

QCoro::Task<Json> ApiClient::videoSubtitleSourcesTest(Json body) const {
    return callJson(ApiRequest::post("/api/v1/video/subtitle/test-sources").jsonBody(std::move(body)));
}

QCoro::Task<Json> ApiClient::videoSubtitleFetchLibrary(Json body) const {
    return callJson(ApiRequest::post("/api/v1/video/subtitle/fetch-library").jsonBody(std::move(body)));
}

}  // namespace nas
