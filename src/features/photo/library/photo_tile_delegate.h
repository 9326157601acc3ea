#pragma once

#include "nas_ui/grid/nas_tile_grid.h"

#include <QCache>
#include <QImage>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace nas {

class PhotoTimelineModel;
struct PhotoItem;

// Square cells in `columns` columns across `width` inside `padding`, `spacing` apart.
ui::NasTileMetrics photoSquareTiles(int width, int columns, QMargins padding, double spacing);

// Paints a photo tile of the timeline: the thumbnail cropped to the square, a play icon and the length of a
// video, a live badge, the month-day of the shot, the favourite heart (when asked for) and, in selection mode,
// the veil of a selected tile. The last row while a further page loads is a spinner.
class PhotoTileDelegate : public ui::NasTileDelegate {
public:
    PhotoTileDelegate(QWidget* host, const PhotoTimelineModel* model, bool showFavorite = false)
        : _host(host), _model(model), _showFavorite(showFavorite) {}

    void paint(QPainter& painter, const QModelIndex& index, const ui::NasTileCell& cell) const override;
    double pictureRadius() const override { return kRadius; }
    // Marks the tile for which `isCover` holds with the cover badge in its top-left corner.
    void setCoverBadge(std::function<bool(const PhotoItem&)> isCover) { _isCover = std::move(isCover); }
    // Composed tiles held, and their bytes (at most composedLimit(): two screens of the surface painted on).
    static constexpr int kComposedScreens = 2;
    int composedTiles() const { return int(_composed.size()); }
    qsizetype composedBytes() const { return _composed.totalCost(); }
    qsizetype composedLimit() const { return _composed.maxCost(); }
    // Where a tile's favourite button lies, for hit tests.
    static QRectF favoriteButtonRect(const QRectF& cell);

private:
    static constexpr double kRadius = 6;

    // The thumbnail's picture cut to the cell (see ui::NasTileCell::picture) with the item's badges (video, live,
    // date): drawn once per picture and size, so that painting a screen again only copies pixels (laying out text
    // for every cell on every paint made scrolling stall).
    const QImage& composedTile(const PhotoItem& item, const QImage& picture, QSize pixels, double dpr) const;
    void paintItemBadges(QPainter& painter, const QRectF& r, const PhotoItem& item) const;

    QPointer<QWidget> _host;
    const PhotoTimelineModel* _model;
    bool _showFavorite;
    std::function<bool(const PhotoItem&)> _isCover;
    // Two screens of cells (sized at each paint to the surface painted on); the grid keeps pictures only for the
    // cells in view anyway.
    mutable QCache<QString, QImage> _composed;
    mutable QImage _uncached;
};

}  // namespace nas
