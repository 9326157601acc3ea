/*
 * Reads photo items through the timeline, several kinds of search, a filter, statistics and EXIF
 * lookup. Timeline and plain search page by cursor and share one response type, while hybrid
 * search pages by offset and has its own. Most calls yield typed records; suggestions and EXIF
 * data come back as plain Json. No paging state is held here, so the caller keeps the cursor or
 * offset between calls.
 */
#include "nas_core/api/client.h"
#include "nas_core/api/models/photo_items.h"

namespace nas {

// The query parameters are added by name in a different order from the arguments. favorite goes
// through flagQuery instead of query, so its optional bool gets the flag encoding defined there.
QCoro::Task<PhotoTimelineResponse> ApiClient::photoTimeline(qint64 limit, std::optional<bool> favorite,
                                                            std::optional<QString> order,
                                                            std::optional<QString> cursor) const {
    return callRecord<PhotoTimelineResponse>(ApiRequest::get("/api/v1/photo/timeline")
                                                                 .flagQuery("favorite", favorite)
                                                                 .query("order", order)
                                                                 .query("cursor", cursor)
                                                                 .query("limit", limit));
}

// order is required here but optional in photoTimeline. from and to are neighbouring optionals of
// the same type, so swapping them compiles and sends a reversed range.
QCoro::Task<PhotoTimelineResponse> ApiClient::photoSearch(std::optional<QString> cursor, qint64 limit,
                                                          const QString& order, std::optional<QString> q,
                                                          std::optional<qint64> from, std::optional<qint64> to) const {
    return callRecord<PhotoTimelineResponse>(ApiRequest::get("/api/v1/photo/search")
                                                                 .query("q", q)
                                                                 .query("from", from)
                                                                 .query("to", to)
                                                                 .query("order", order)
                                                                 .query("cursor", cursor)
                                                                 .query("limit", limit));
}

QCoro::Task<PhotoFilterResponse> ApiClient::photoFilter(const PhotoFilterBody& body) const {
    return callRecord<PhotoFilterResponse>(ApiRequest::post("/api/v1/photo/filter").jsonBody(body.toJson()));
}

// limit comes before offset, and both are qint64, so a swap goes unnoticed by the compiler. With a
// limit of 50, the second page is photoSearchHybrid(50, 50, q) and the third is
// photoSearchHybrid(50, 100, q).
QCoro::Task<PhotoHybridSearchResponse> ApiClient::photoSearchHybrid(qint64 limit, qint64 offset, const QString& q) const {
    return callRecord<PhotoHybridSearchResponse>(ApiRequest::get("/api/v1/photo/search/hybrid").query("q", q).query("offset", offset).query("limit", limit));
}

QCoro::Task<Json> ApiClient::photoSearchSuggest(Json body) const {
    return callJson(ApiRequest::post("/api/v1/photo/search/suggest").jsonBody(std::move(body)));
}

// Sends a default-constructed body, since this endpoint is called by POST even though the caller
// has nothing to supply.
QCoro::Task<PhotoSearchHotResponse> ApiClient::photoSearchHot() const {
    return callRecord<PhotoSearchHotResponse>(
        ApiRequest::post("/api/v1/photo/search/hot").jsonBody(PhotoSearchHotBody{}.toJson()));
}

QCoro::Task<PhotoStatsResponse> ApiClient::photoStats() const {
    return callRecord<PhotoStatsResponse>(ApiRequest::get("/api/v1/photo/stats"));
}

// Stays as Json, so a caller must allow for tags that a given photo doesn't have.
QCoro::Task<Json> ApiClient::photoExif(const QString& id) const {
    return callJson(ApiRequest::get("/api/v1/photo/exif").query("id", id));
}

}  // namespace nas
