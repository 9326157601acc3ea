#pragma once

#include "core/map_helpers.h"
#include "nas_core/api/models/photo_maps.h"
#include "nas_ui/map/map_layers.h"

#include <memory>
#include <optional>
#include <vector>

namespace nas {

class ApiSession;
namespace ui {
class NasImageLoader;
}

// The server's tile servers as the photo maps use them: which one draws, in which datum, and the tile layer of
// the server's tile proxy for it.
namespace map_tiles {

inline constexpr int kDefaultMaxNativeZoom = 19;
inline constexpr LatLng kDefaultCenter{34.0, 108.0};

// The last server marked current, else the first, else none (the footprint map).
std::optional<PhotoMapTileServer> lastCurrentOrFirst(const std::vector<PhotoMapTileServer>& servers);
// The first server marked current, or none (the geotagging map and the place picker).
std::optional<PhotoMapTileServer> firstCurrent(const std::vector<PhotoMapTileServer>& servers);
bool drawsGcj(const std::optional<PhotoMapTileServer>& server);

// Where a WGS-84 point is drawn on a map of that datum, and back.
LatLng toDisplay(LatLng wgs, bool gcj);
LatLng fromDisplay(LatLng shown, bool gcj);

// The tile proxy of the session, naming `server` when given; maximum native zoom and identity from it.
ui::MapTileLayer proxyLayer(const ApiSession& session, const std::optional<PhotoMapTileServer>& server);
// A tile layer of the proxy that names no server (the server's current one draws).
ui::MapTileLayer proxyLayerWithoutServer(const ApiSession& session);

// The loader for map tiles of `session`: the process-wide one for the signed-in session, else one of the
// caller's own (kept in `owned`).
ui::NasImageLoader* tileLoaderFor(const ApiSession& session, std::unique_ptr<ui::NasImageLoader>& owned);

}  // namespace map_tiles
}  // namespace nas
