#pragma once

#include "nas_ui/map/map_camera.h"
#include "nas_ui/map/map_layers.h"

#include <QHash>
#include <QImage>
#include <QSet>
#include <QUrl>

#include <functional>
#include <memory>
#include <vector>

namespace nas::ui {

class NasImageLoader;
class NasImageTicket;

// One tile of the view: its level and indexes (x already wrapped into the world) and where it lands on screen.
struct MapTilePlacement {
    int z = 0;
    int x = 0;
    int y = 0;
    QRectF screen;
};

// The tiles of one map view: which a camera shows, loading them through an image loader of their own, dropping
// those that leave the view, and remembering failures so that a failed tile is asked again only once the view
// has settled.
class MapTiles {
public:
    MapTiles(NasImageLoader* loader, std::function<void()> changed);
    ~MapTiles();

    void setLoader(NasImageLoader* loader);
    // A layer of another identity drops every tile of the old one.
    void setLayer(MapTileLayer layer);
    const MapTileLayer& layer() const { return layer_; }

    // The level the camera draws at (the whole part of the zoom, no deeper than the layer's native zoom).
    int drawLevel(const MapCamera& camera) const;
    std::vector<MapTilePlacement> visible(const MapCamera& camera) const;
    // Asks for the tiles not yet held and cancels those no longer in `tiles`.
    void want(const std::vector<MapTilePlacement>& tiles);
    // Gives failed tiles one more try at the next `want`.
    void settle();

    QUrl urlOf(int z, int x, int y) const;
    QImage image(int z, int x, int y) const;
    // The nearest held ancestor of a tile and the part of it that covers the tile.
    bool ancestor(int z, int x, int y, QImage& image, QRectF& source) const;
    bool failed(int z, int x, int y) const { return failed_.contains(keyOf(z, x, y)); }

    int inFlight() const { return int(tickets_.size()); }
    int requested() const { return requested_; }
    int cancelled() const { return cancelled_; }

private:
    static quint64 keyOf(int z, int x, int y) { return (quint64(z) << 58) | (quint64(x) << 29) | quint64(y); }
    void dropAll();

    NasImageLoader* loader_;
    std::function<void()> changed_;
    MapTileLayer layer_;
    QHash<quint64, std::shared_ptr<NasImageTicket>> tickets_;
    QSet<quint64> failed_;
    int requested_ = 0;
    int cancelled_ = 0;
};

}  // namespace nas::ui
