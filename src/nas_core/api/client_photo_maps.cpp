/*
 * Supplies the photo map with items inside bounds, the contents of cells, place lookups, a journey
 * and the tile server list, all through GETs with query parameters.
 */
#include "nas_core/api/client.h"
#include "nas_core/api/models/photo_maps.h"

namespace nas {

// The first five arguments are doubles in the order latitude, longitude, latitude, longitude,
// zoom. A swap compiles, so keep the minimum corner ahead of the maximum one.
QCoro::Task<PhotoMapBoundsResponse> ApiClient::photoMapBounds(double minLat, double minLng, double maxLat, double maxLng, double zoom,
                                                              qint64 limit) const {
    return callRecord<PhotoMapBoundsResponse>(ApiRequest::get("/api/v1/photo/map/bounds")
                                                  .query("minLat", minLat).query("minLng", minLng).query("maxLat", maxLat)
                                                  .query("maxLng", maxLng).query("zoom", zoom).query("limit", limit));
}

// The page size is fixed at 120; the optional cursor is the way to continue.
QCoro::Task<PhotoMapCellsResponse> ApiClient::photoMapCells(const QString& keys, qint64 precision, std::optional<QString> cursor) const {
    return callRecord<PhotoMapCellsResponse>(ApiRequest::get("/api/v1/photo/map/cells")
                                                 .query("keys", keys).query("precision", precision).query("limit", "120").query("cursor", cursor));
}

// Place names are requested with the fixed locale zh-CN.
QCoro::Task<PhotoMapPlaceResponse> ApiClient::photoMapPlace(const QString& geohash, double lat, double lng) const {
    return callRecord<PhotoMapPlaceResponse>(
        ApiRequest::get("/api/v1/photo/map/place").query("geohash", geohash).query("lat", lat).query("lng", lng).query("locale", "zh-CN"));
}

// Sends a fixed gap of 12 hours and a cap of 600 points; callers can't tune either.
QCoro::Task<PhotoMapJourneyResponse> ApiClient::photoMapJourney() const {
    return callRecord<PhotoMapJourneyResponse>(ApiRequest::get("/api/v1/photo/map/journey").query("gapHours", "12").query("maxPoints", "600"));
}

QCoro::Task<PhotoMapTileServerList> ApiClient::photoMapTileServers() const {
    return callRecord<PhotoMapTileServerList>(ApiRequest::get("/api/v1/photo/map/tile-servers"));
}

}  // namespace nas
