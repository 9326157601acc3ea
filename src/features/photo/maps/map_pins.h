#pragma once

#include "core/map_helpers.h"
#include "features/photo/shared/photo_context.h"
#include "nas_ui/map/map_layers.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <memory>

namespace nas {

namespace ui {
class NasImageLoader;
class NasMapView;
}  // namespace ui

namespace map_pins {

// A place pin of `glyph` px drawn in a `box` px square centred on `at` (display coordinates).
ui::MapMarker pin(LatLng at, double glyph, double box, const QColor& color);

// A map over the session's tile proxy (no tile server named), zoom 2 to 18, starting at `center` and `zoom`.
ui::NasMapView* proxyMap(PhotoContext context, LatLng center, double zoom, std::unique_ptr<ui::NasImageLoader>& ownLoader, QWidget* parent = nullptr);

// "lat, lng" with `decimals` digits each.
QString pointText(LatLng point, int decimals);

}  // namespace map_pins
}  // namespace nas
