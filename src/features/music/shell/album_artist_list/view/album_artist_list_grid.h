#pragma once

#include "nas_ui/grid/nas_tile_grid.h"

#include <QAbstractListModel>
#include <QTimer>

#include <functional>

namespace nas::music {

class AlbumArtistListController;
struct AlbumArtistGroupItem;

// The tile geometry for a width: about 150 per column, 2 to 10 columns 4 apart, a square cover of 98 % of the
// tile above 54 of text.
struct GridMetrics {
    int columns = 2;
    double tileWidth = 0;
    double coverSize = 0;
    double childAspectRatio = 1;
    double spacing = 4;

    static GridMetrics forWidth(double width);
};

// The albums or artists of a controller as a list model, the cover address under the thumbnail role.
class AlbumArtistRowsModel : public QAbstractListModel {
public:
    explicit AlbumArtistRowsModel(AlbumArtistListController& controller, QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    const AlbumArtistGroupItem* rowAt(int row) const;
    // Follows the controller: appended rows are inserted, anything else resets.
    void sync();

private:
    AlbumArtistListController& _controller;
    std::vector<QString> _shownNames;
};

// The album or artist tiles: cover with the kind's badge, name and song count, 28 kept clear at the right for the
// letter index. A tap opens the album or artist; a secondary click offers "打开" and "添加到歌单". Scrolling near
// the end asks for the next page; while more pages exist and the tiles do not fill the view, the next page is
// asked for as soon as they are laid out, since a view that cannot scroll would never ask for it.
class AlbumArtistListGrid : public ui::NasTileGrid {
public:
    static constexpr int kLetterLane = 28;
    // Tiles take no hover state until this long after the last scroll.
    static constexpr int kScrollingMs = 120;

    // Covers come through `loader` (none: the application's shared one).
    AlbumArtistListGrid(AlbumArtistListController& controller, std::function<void(const QString& name)> onOpen, QWidget* parent = nullptr,
                        ui::NasImageLoader* loader = nullptr);

    AlbumArtistRowsModel& rowsModel() const { return *_model; }
    // Asks for the next page while the tiles (and the footer) do not fill the view, or end within the distance at
    // which a scroll would ask for it: such a view may never see the scroll that asks.
    void loadWhileUnfilled();
    bool scrolling() const { return _scrollSettle.isActive(); }
    // The width covers are decoded at: their drawn width in pixels, in steps of 50, at most the 200 asked of the
    // server.
    int coverDecodeWidth() const { return _decodeWidth; }
    static int coverDecodeWidthFor(double drawnPixels);

protected:
    void resizeEvent(QResizeEvent* event) override;
    // A tile's tooltip: its whole name, as written.
    bool viewportEvent(QEvent* event) override;

private:
    AlbumArtistListController& _controller;
    AlbumArtistRowsModel* _model;
    std::function<void(const QString&)> _onOpen;
    QTimer _scrollSettle;
    int _decodeWidth = 0;
};

}  // namespace nas::music
