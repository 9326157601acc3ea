#pragma once

#include "nas_ui/grid/nas_tile_grid.h"

#include <QAbstractListModel>
#include <QSet>

#include <optional>

namespace nas::music {

class MusicListController;
struct MusicListItem;

// The grid's columns for a width: about 115 wide each, 2 to 10, 4 apart, a square cover above 56 of text.
struct MusicListGridLayout {
    static constexpr int kMinTileWidth = 115;
    static constexpr int kSpacing = 4;
    static constexpr int kTextHeight = 56;

    static int columnsFor(int width);
    static int tileWidthFor(int width);
    static ui::NasTileMetrics metricsFor(int width);
};

// The controller's rows as a list model: the cover address under the tile grid's thumbnail role.
class MusicListRowsModel : public QAbstractListModel {
public:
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

// The song tiles of a song list page: covers load only for the tiles in view; a tap plays the page from that
// song, or toggles the song in multi-select mode; a secondary click selects it. Dragging with the primary button
// draws a band that selects the tiles it touches (with Shift, in addition to those selected before).
class MusicListGrid : public ui::NasTileGrid {
public:
    static constexpr int kDragThreshold = 6;

    explicit MusicListGrid(MusicListController& controller, QWidget* parent = nullptr);

    MusicListRowsModel& rowsModel() const { return *_model; }
    // Repaints only the tile of that song (a toggle), or every tile when the song is not shown.
    void repaintTileOf(qint64 id);
    // The ids of the songs whose tiles touch `band` (content coordinates).
    QSet<qint64> idsTouching(const QRectF& band) const;
    // The band being drawn, in content coordinates; empty while none is.
    QRectF band() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void onTapped(int row);

    MusicListController& _controller;
    MusicListRowsModel* _model;
    std::optional<QPointF> _pressAt;  // content coordinates
    QPointF _dragTo;
    bool _banding = false;
};

}  // namespace nas::music
