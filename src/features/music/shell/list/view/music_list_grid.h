#pragma once

#include "features/music/shell/list/view/music_item_card.h"
#include "features/music/shell/list/view/music_list_tile_cache.h"
#include "nas_ui/grid/nas_tile_grid.h"
#include "nas_ui/menus/nas_context_menu.h"

#include <QAbstractListModel>
#include <QElapsedTimer>
#include <QHash>
#include <QPointer>
#include <QSet>

#include <optional>

class QTimer;
class QVariantAnimation;

namespace nas::ui {
class NasMenuPopup;
class ShownWatch;
}

namespace nas::music {

class MusicListController;
struct MusicListItem;

// The grid's columns for a usable width (the page's width less 16 at each side): about 115 wide each, 2 to 10,
// 4 apart, a square cover above 56 of text.
struct MusicListGridLayout {
    static constexpr int kMinTileWidth = 115;
    static constexpr int kSpacing = 4;
    static constexpr int kTextHeight = MusicItemCard::kTextHeight;
    static constexpr int kSidePadding = 16;

    static int columnsFor(int usableWidth);
    static int tileWidthFor(int usableWidth);
    // The cells for a page (viewport) width, padded 16 at the sides and `bottom` below.
    static ui::NasTileMetrics metricsFor(int pageWidth, int bottom = kSidePadding);
};

// The controller's rows as a list model: the cover address under the tile grid's thumbnail role.
class MusicListRowsModel : public QAbstractListModel {
public:
    static constexpr int kCoverSize = 200;

    explicit MusicListRowsModel(MusicListController& controller, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    const MusicListItem* rowAt(int row) const;
    // Takes the controller's rows again when they are other rows than those shown.
    void sync();

private:
    MusicListController& _controller;
    std::vector<qint64> _shownIds;
};

// The song tiles of a song list page (tiles of MusicItemCard): covers load only for the tiles in view; a tap plays
// the page from that song (or pauses and resumes the current one, or opens a series), or toggles the song in
// multi-select mode; the heart, "more" and the check box act on their own; a secondary click opens the entry's
// menu. Dragging with the primary button past 8 pixels draws a rubber band that selects the tiles it touches
// (with Shift, in addition to those selected before); the list scrolls by itself while the pointer is held within
// 30 pixels of the top or bottom edge.
class MusicListGrid : public ui::NasTileGrid {
public:
    static constexpr double kDragThreshold = 8;
    static constexpr int kAutoScrollMs = 30;
    static constexpr int kHitTestMs = 60;
    static constexpr double kEdge = 30;
    static constexpr double kMaxStep = 12;
    static constexpr int kHoverGrowMs = 160;

    explicit MusicListGrid(MusicListController& controller, QWidget* parent = nullptr);
    ~MusicListGrid() override;

    // Opens a series tile's track list (the track-list overlay installs it).
    static void setSeriesOpener(std::function<void(const QString& name, qint64 seriesId)> opener);

    MusicListRowsModel& rowsModel() const { return *_model; }
    const MusicListTileCache& tileCache() const { return _tiles; }
    // Repaints only the tile of that song (a toggle), or every tile when the song is not shown.
    void repaintTileOf(qint64 id);
    // The space kept below the tiles (the batch bar's room in multi-select mode).
    void setBottomSpace(int pixels);

    // The look of a row's tile now.
    MusicItemCard::Look lookOf(int row) const;
    // The favourite flag a tile shows: the target of a pending tap, else the entry's.
    bool effectiveFavorite(const MusicListItem& item) const;
    // The heart of a tile: flips at once, asks the server, and flips back when it refused. A tap while the
    // request runs does nothing.
    void toggleFavorite(const MusicListItem& item);
    // What a tap on the tile (or its middle button) does: opens a series, pauses or resumes the current song, or
    // plays the page from this song.
    void openItem(const MusicListItem& item);
    // The entry's menu at a global position; null when it has no entries (multi-select mode).
    ui::NasMenuPopup* openMenuFor(const MusicListItem& item, QPoint globalPos);
    std::vector<ui::NasMenuEntry> menuEntriesFor(const MusicListItem& item);

    // The drag's timers' work, callable directly (tests): one auto-scroll step and one hit test.
    void autoScrollTick();
    QSet<qint64> performHitTest();
    bool dragging() const { return _dragging; }
    // The step the auto-scroll takes for a pointer at `y` in a viewport `height` high.
    static double autoScrollStep(double y, double height);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void leaveEvent(QEvent* event) override;

private:
    void onClicked(int row, QPointF viewportPos);
    void scheduleHitTest();
    void syncTileCache();
    void setHoveredRow(int row);
    void repaintPlayingTiles();
    void syncWaveTimer();

    MusicListController& _controller;
    MusicListRowsModel* _model;
    MusicListTileCache _tiles;
    int _bottomSpace = 30;
    int _decodeSide = MusicListRowsModel::kCoverSize;  // the pixel size covers are decoded at
    // The drag.
    std::optional<QPointF> _pressPosition;  // viewport coordinates
    bool _dragging = false;
    bool _autoScrolling = false;
    bool _multiSelectAtPress = false;
    bool _additiveAtPress = false;
    QPointF _pointer;
    QTimer* _hitTestTimer;
    QTimer* _autoScrollTimer = nullptr;
    // The hover growth of the tile under the pointer.
    int _hoveredRow = -1;
    QVariantAnimation* _hoverGrowth;
    // The playing tile's wave: a clock for its phase and a timer that repaints that tile while the player plays.
    QElapsedTimer _waveClock;
    QTimer* _waveTimer;
    ui::ShownWatch* _shown = nullptr;
    // Favourite taps waiting for the server: id -> the flag shown meanwhile.
    QHash<qint64, bool> _pendingFavorite;
    QPointer<ui::NasMenuPopup> _menu;
};

}  // namespace nas::music
