/*
 * Chooses among the server's tile servers and turns the choice into what a map needs: a datum, a
 * tile layer and an image loader. Coordinates are shifted only when the chosen server draws in
 * GCJ-02; otherwise both conversions hand the point back unchanged. Layers address the session's
 * own tile proxy, with the session's token in the headers.
 */
#include "features/photo/maps/map_tile_servers.h"

#include "core/api_session.h"
#include "nas_ui/images/nas_image_loader.h"
#include "nas_ui/map/nas_map_view.h"

namespace nas::map_tiles {

std::optional<PhotoMapTileServer> lastCurrentOrFirst(const std::vector<PhotoMapTileServer>& servers) {
    std::optional<PhotoMapTileServer> candidate;
    // The loop runs to the end on purpose: with servers A, B and C where A and C are current, C
    // wins, whereas firstCurrent() would return A.
    for (const auto& s : servers)
        if (s.isCurrent) candidate = s;
    if (!candidate && !servers.empty()) candidate = servers.front();
    return candidate;
}

std::optional<PhotoMapTileServer> firstCurrent(const std::vector<PhotoMapTileServer>& servers) {
    for (const auto& s : servers)
        if (s.isCurrent) return s;
    return std::nullopt;
}

bool drawsGcj(const std::optional<PhotoMapTileServer>& server) { return server && server->coordinate == QLatin1String("GCJ-02"); }

LatLng toDisplay(LatLng wgs, bool gcj) { return gcj ? wgsToGcj(wgs.first, wgs.second) : wgs; }

LatLng fromDisplay(LatLng shown, bool gcj) { return gcj ? gcjToWgs(shown.first, shown.second) : shown; }

ui::MapTileLayer proxyLayer(const ApiSession& session, const std::optional<PhotoMapTileServer>& server) {
    ui::MapTileLayer layer;
    layer.urlTemplate = tileProxyTemplateFor(session.baseUrl(), server ? std::optional<QString>(server->id) : std::nullopt);
    layer.headers = tileProxyHeadersFor(session.token());
    layer.maxNativeZoom = server ? int(server->maxLevel) : kDefaultMaxNativeZoom;
    // Without a server the identity is the fixed word "default", and the native zoom limit falls
    // back to 19.
    layer.identity = server ? server->id : QStringLiteral("default");
    return layer;
}

ui::MapTileLayer proxyLayerWithoutServer(const ApiSession& session) { return proxyLayer(session, std::nullopt); }

ui::NasImageLoader* tileLoaderFor(const ApiSession& session, std::unique_ptr<ui::NasImageLoader>& owned) {
    // Sessions are compared by address, not by content.
    if (&session == &ApiSession::instance()) return &ui::NasMapView::sharedTileLoader();
    if (!owned) {
        owned = std::make_unique<ui::NasImageLoader>(
            [s = &session] { return ui::NasImageLoader::Session{QUrl(s->baseUrl()), s->authHeaders()}; },
            ui::NasImageLoader::Options{.cacheBytes = ui::NasMapView::kTileCacheBytes, .baseCacheBytes = ui::NasMapView::kTileCacheBytes});
    }
    return owned.get();
}

}  // namespace nas::map_tiles
