/*
 * Works out which tiles cover a camera's view and keeps one ticket for each load under way.
 * Callers pass the result of visible() to want(), which drops tickets for tiles that left and
 * starts missing loads; each answer removes its ticket, notes a failure and calls the change
 * callback. Images are not stored here but read back from the loader's cache by address, so
 * painting asks again on every frame.
 */
#include "nas_ui/map/map_tiles.h"

#include "nas_ui/images/nas_image_loader.h"

#include <algorithm>
#include <cmath>

namespace nas::ui {

MapTiles::MapTiles(NasImageLoader* loader, std::function<void()> changed) : loader_(loader), changed_(std::move(changed)) {}

MapTiles::~MapTiles() { dropAll(); }

void MapTiles::dropAll() {
    cancelled_ += int(tickets_.size());
    tickets_.clear();
    failed_.clear();
}

// Tickets go while the old loader is still set. The loader is not owned, and null is allowed:
// nothing is then loaded or found.
void MapTiles::setLoader(NasImageLoader* loader) {
    dropAll();
    loader_ = loader;
}

void MapTiles::setLayer(MapTileLayer layer) {
    // Both comparisons must come before the move overwrites layer_. A change of headers or native
    // zoom alone keeps running loads and noted failures.
    const bool sameTemplate = layer.urlTemplate == layer_.urlTemplate;
    const bool newIdentity = layer.identity != layer_.identity;
    layer_ = std::move(layer);
    if (!newIdentity && sameTemplate) return;
    dropAll();
    // The same addresses now stand for other tiles: forget what the loader holds for them.
    if (newIdentity && sameTemplate && loader_) loader_->clearCache();
}

int MapTiles::drawLevel(const MapCamera& camera) const {
    // The small addition lets a zoom a rounding error below 5 count as level 5.
    const int whole = int(std::floor(camera.zoom + 1e-9));
    return std::clamp(whole, 0, std::max(0, layer_.maxNativeZoom));
}

std::vector<MapTilePlacement> MapTiles::visible(const MapCamera& camera) const {
    std::vector<MapTilePlacement> out;
    if (layer_.urlTemplate.isEmpty() || camera.viewport.isEmpty()) return out;
    const int z = drawLevel(camera);
    const int count = 1 << z;
    // With tiles up to level 3 and a camera at zoom 5, scale is 4 and each tile covers 1024
    // pixels.
    const double scale = std::exp2(camera.zoom - z);
    const double tile = mercator::kTileSize * scale;
    const QPointF topLeft = camera.topLeftWorld();
    const int x0 = int(std::floor(topLeft.x() / tile));
    // The tiny subtraction avoids an extra column when the view ends exactly on a tile edge.
    const int x1 = int(std::floor((topLeft.x() + camera.viewport.width() - 1e-6) / tile));
    const int y0 = std::max(0, int(std::floor(topLeft.y() / tile)));
    const int y1 = std::min(count - 1, int(std::floor((topLeft.y() + camera.viewport.height() - 1e-6) / tile)));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const QRectF screen(x * tile - topLeft.x(), y * tile - topLeft.y(), tile, tile);
            // The unwrapped x places the tile on screen, the wrapped one names it, so a view wider
            // than the world lists the same tile more than once.
            out.push_back({z, ((x % count) + count) % count, y, screen});
        }
    return out;
}

QUrl MapTiles::urlOf(int z, int x, int y) const {
    QString url = layer_.urlTemplate;
    url.replace(QLatin1String("{z}"), QString::number(z));
    url.replace(QLatin1String("{x}"), QString::number(x));
    url.replace(QLatin1String("{y}"), QString::number(y));
    return QUrl(url);
}

QImage MapTiles::image(int z, int x, int y) const { return loader_ ? loader_->cached(urlOf(z, x, y), 0) : QImage(); }

bool MapTiles::ancestor(int z, int x, int y, QImage& found, QRectF& source) const {
    for (int up = 1; up <= std::min(z, 8); ++up) {
        const QImage img = image(z - up, x >> up, y >> up);
        if (img.isNull()) continue;
        const double part = double(img.width()) / double(1 << up);
        // The low bits locate the tile inside its ancestor: tile 5, 2 at level 3 lies in tile 2, 1
        // at level 2, and in a 256-pixel image takes the 128-pixel square at (128, 0).
        const int mask = (1 << up) - 1;
        found = img;
        source = QRectF((x & mask) * part, (y & mask) * part, part, double(img.height()) / double(1 << up));
        return true;
    }
    return false;
}

void MapTiles::want(const std::vector<MapTilePlacement>& tiles) {
    QSet<quint64> wanted;
    for (const auto& t : tiles) wanted.insert(keyOf(t.z, t.x, t.y));
    for (auto it = tickets_.begin(); it != tickets_.end();) {
        if (wanted.contains(it.key())) {
            ++it;
        } else {
            ++cancelled_;
            it = tickets_.erase(it);
        }
    }
    if (!loader_) return;
    for (const auto& t : tiles) {
        const quint64 key = keyOf(t.z, t.x, t.y);
        if (tickets_.contains(key) || failed_.contains(key)) continue;
        const QUrl url = urlOf(t.z, t.x, t.y);
        if (!loader_->cached(url, 0).isNull()) continue;
        ++requested_;
        // The placeholder keeps the key taken while the load may answer at once.
        tickets_.insert(key, nullptr);
        auto ticket = loader_->load(url, layer_.headers, 0, [this, key](const QImage& image) {
            tickets_.remove(key);
            if (image.isNull()) failed_.insert(key);
            if (changed_) changed_();
        });
        // Without a ticket, a placeholder still in place is removed, so that a later call can ask
        // for the tile again.
        if (ticket) tickets_[key] = std::move(ticket);
        else if (tickets_.value(key) == nullptr && tickets_.contains(key)) tickets_.remove(key);
    }
}

void MapTiles::settle() { failed_.clear(); }

}  // namespace nas::ui
