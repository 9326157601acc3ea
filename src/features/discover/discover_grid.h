#pragma once

// The poster grid of the browse tab: a virtualised grid of the shown rows with a painted card per row (poster,
// badge, score, favourite star, title and year), under the browse header and above the paging footer, which scroll with
// the cards. Cards hold no state: the rows are the controller's.

#include "features/discover/core/discover_controller.h"
#include "nas_ui/grid/nas_tile_grid.h"

#include <QAbstractListModel>

#include <functional>

namespace nas::discover {

class DiscoverGridModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { RowRole = Qt::UserRole + 1, RatingRole };

    explicit DiscoverGridModel(DiscoverController& controller, QObject* parent = nullptr);

    // Shows `rows` (resetting only when the list is another one; appended rows are inserted).
    void setRows(const Json& rows);
    const Json& rowAt(int index) const;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    // The poster address of a row (empty: none); the grid loads posters for the cards in view only.
    void setPosterSource(std::function<QString(const Json& row)> posterUrl) { _posterUrl = std::move(posterUrl); }

private:
    DiscoverController& _controller;
    Json _rows = Json::array();
    std::function<QString(const Json&)> _posterUrl;
};

// Cells of at most 170 px, 12 px apart and 12 px from the sides, each 0.58 times as wide as high; compact cards
// (favourites) at most 124 px, 8 px apart, 0.66 times as wide as high.
struct DiscoverGridGeometry {
    static constexpr int kMaxCell = 170;
    static constexpr int kGap = 12;
    static constexpr double kRatio = 0.58;
    static constexpr int kCompactMaxCell = 124;
    static constexpr int kCompactGap = 8;
    static constexpr double kCompactRatio = 0.66;
    int columns = 1;
    QSize cell;
    static DiscoverGridGeometry forWidth(int width, bool compact = false);
};

class DiscoverGridView : public ui::NasTileGrid {
    Q_OBJECT
public:
    explicit DiscoverGridView(QWidget* parent = nullptr, bool compactCards = false);
    DiscoverGridGeometry geometryNow() const { return DiscoverGridGeometry::forWidth(viewport()->width(), _compact); }
    // The card of `row` in viewport coordinates.
    QRect cardRect(int row) const;

signals:
    void cardOpened(int row);
    void starTapped(int row);
    void cardMenuAsked(int row, const QPoint& globalPos);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool _compact;
};

}  // namespace nas::discover
