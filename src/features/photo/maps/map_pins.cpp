/*
 * Supplies the pin markers, the proxy-backed map widget and the coordinate text that the place
 * picker and the geotagging page have in common.
 */
#include "features/photo/maps/map_pins.h"

#include "features/photo/maps/map_tile_servers.h"
#include "nas_ui/map/nas_map_view.h"
#include "nas_ui/paint/icons.h"

namespace nas::map_pins {

ui::MapMarker pin(LatLng at, double glyph, double box, const QColor& color) {
    ui::MapMarker marker;
    marker.at = at;
    marker.size = QSizeF(box, box);
    marker.paint = [glyph, color](QPainter& painter, const QRectF& area) {
        // The glyph is centred in the marker's area: a glyph of 32 in a box of 34 leaves one pixel
        // free on each side.
        ui::paintIcon(painter, ui::NasIcon::place, QRectF(area.center() - QPointF(glyph / 2, glyph / 2), QSizeF(glyph, glyph)), color);
    };
    return marker;
}

ui::NasMapView* proxyMap(PhotoContext context, LatLng center, double zoom, std::unique_ptr<ui::NasImageLoader>& ownLoader, QWidget* parent) {
    ui::NasMapView::Options options;
    options.center = center;
    options.zoom = zoom;
    options.minZoom = 2;
    options.maxZoom = 18;
    // Options take a bare loader pointer. When the loader is the caller's own, `ownLoader` must
    // outlive the returned map.
    options.loader = map_tiles::tileLoaderFor(*context.session, ownLoader);
    auto* map = new ui::NasMapView(options, parent);
    map->setTileLayer(map_tiles::proxyLayerWithoutServer(*context.session));
    return map;
}

QString pointText(LatLng point, int decimals) {
    return QString::number(point.first, 'f', decimals) + QStringLiteral(", ") + QString::number(point.second, 'f', decimals);
}

}  // namespace nas::map_pins
