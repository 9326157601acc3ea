/*
 * Sends the discover requests of ApiClient: catalogue, search, detail, favourites and the
 * settings, with a separate group for Douban. Functions that return a model type go through
 * callRecord; the others use callJson and leave the reading of the Json to the caller. Both kinds
 * of settings are read and written on one path each, with GET and POST telling the two apart.
 */
#include "nas_core/api/client.h"
#include "nas_core/api/models/discover.h"

namespace nas {

// Three optional numbers (year, yearFrom, yearTo) and three optional strings (language, sort,
// country) stand side by side, so swapped arguments still compile. Nothing here makes year and the
// year range exclude each other: they are all passed to query as given.
QCoro::Task<DiscoverCatalogResponse> ApiClient::discoverCatalog(const QString& kind, const QString& media, qint64 page,
                                                                std::optional<QString> genre, std::optional<qint64> year,
                                                                std::optional<qint64> yearFrom, std::optional<qint64> yearTo,
                                                                std::optional<QString> language, std::optional<QString> sort,
                                                                std::optional<QString> country, std::optional<double> minVote) const {
    return callRecord<DiscoverCatalogResponse>(
        ApiRequest::get("/api/v1/discover/catalog")
            .query("kind", kind).query("media", media).query("page", page)
            .query("genre", genre).query("year", year).query("yearFrom", yearFrom)
            .query("yearTo", yearTo).query("language", language).query("sort", sort)
            .query("country", country).query("minVote", minVote));
}

QCoro::Task<DiscoverCatalogResponse> ApiClient::discoverSearch(const QString& q, std::optional<QString> media) const {
    // Search results have no further pages.
    return callRecord<DiscoverCatalogResponse>(
        ApiRequest::get("/api/v1/discover/search").query("q", q).query("media", media).query("page", "1"));
}

QCoro::Task<Json> ApiClient::discoverGenres(const QString& media) const {
    // Here media is part of the path, while the catalogue, search and detail calls send it as a
    // query item.
    return callJson(ApiRequest::get("/api/v1/discover/genres/").segment(media));
}

QCoro::Task<DiscoverDetailResponse> ApiClient::discoverDetail(qint64 id, const QString& media) const {
    return callRecord<DiscoverDetailResponse>(ApiRequest::get("/api/v1/discover/detail").query("id", id).query("media", media));
}

QCoro::Task<DiscoverSettings> ApiClient::discoverSettingsGet() const {
    return callRecord<DiscoverSettings>(ApiRequest::get("/api/v1/discover/settings"));
}

QCoro::Task<DiscoverSettings> ApiClient::discoverSettingsSet(const DiscoverSettingsBody& body) const {
    return callRecord<DiscoverSettings>(ApiRequest::post("/api/v1/discover/settings").jsonBody(body.toJson()));
}

// Posts without a body, unlike discoverDoubanTest, which sends the Json its caller supplies.
QCoro::Task<Json> ApiClient::discoverSettingsTest() const { return callJson(ApiRequest::post("/api/v1/discover/settings/test")); }

QCoro::Task<Json> ApiClient::discoverCacheStats() const { return callJson(ApiRequest::get("/api/v1/discover/cache/stats")); }

QCoro::Task<Json> ApiClient::discoverDoubanSettingsGet() const { return callJson(ApiRequest::get("/api/v1/discover/douban/settings")); }

QCoro::Task<Json> ApiClient::discoverDoubanSettings(Json body) const {
    return callJson(ApiRequest::post("/api/v1/discover/douban/settings").jsonBody(std::move(body)));
}

QCoro::Task<Json> ApiClient::discoverDoubanTest(Json body) const {
    return callJson(ApiRequest::post("/api/v1/discover/douban/test").jsonBody(std::move(body)));
}

QCoro::Task<Json> ApiClient::discoverDoubanEnrich(Json body) const {
    return callJson(ApiRequest::post("/api/v1/discover/douban/enrich").jsonBody(std::move(body)));
}

QCoro::Task<Json> ApiClient::discoverDoubanCatalogs(const QString& media, Json body) const {
    // Combines both ways of passing input: media selects the path and body travels as JSON.
    return callJson(ApiRequest::post("/api/v1/discover/douban/catalogs/").segment(media).jsonBody(std::move(body)));
}

QCoro::Task<DiscoverFavoriteResponse> ApiClient::discoverFavoriteSet(const DiscoverFavoriteBody& body) const {
    return callRecord<DiscoverFavoriteResponse>(ApiRequest::post("/api/v1/discover/favorites/set").jsonBody(body.toJson()));
}

}  // namespace nas
