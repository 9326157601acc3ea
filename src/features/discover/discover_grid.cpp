/*
 * Lays out and feeds a poster grid. The geometry turns a width into columns and a cell size, the
 * model turns each new row list into an insert, a data change or a reset, and the view turns
 * left-button releases into star or card signals by row number. The model holds its own copy of
 * the rows and asks the controller only for ratings. One compact flag picks the cell size, the
 * card delegate and the star's hit area, so these must go on sharing it.
 */
#include "features/discover/discover_grid.h"

#include "features/discover/browse_card.h"
#include "features/discover/discover_images.h"


#include <QMouseEvent>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace nas::discover {

namespace {

// Two decoded pixels for each pixel of the widest cell, 340 in all; compact grids use the same
// width.
constexpr int kPosterDecodeWidth = DiscoverGridGeometry::kMaxCell * 2;
// rowAt returns a reference, so an index out of range needs an object that outlives the call.
const Json kNoRow = Json::object();

}  // namespace

DiscoverGridGeometry DiscoverGridGeometry::forWidth(int width, bool compact) {
    const int gap = compact ? kCompactGap : kGap, maxCell = compact ? kCompactMaxCell : kMaxCell;
    const double ratio = compact ? kCompactRatio : kRatio;
    DiscoverGridGeometry g;
    const int usable = std::max(1, width - 2 * gap);
    // Every column but the last brings a gap, hence usable + gap; rounding up keeps cells within
    // maxCell. At 800 px, not compact, usable is 776 and 788 / 182 = 4.33 gives 5 columns, each
    // (776 - 48) / 5 = 145 px wide and 145 / 0.58 = 250 px high.
    g.columns = std::max(1, int(std::ceil(double(usable + gap) / double(maxCell + gap))));
    const int cellWidth = std::max(1, (usable - (g.columns - 1) * gap) / g.columns);
    g.cell = QSize(cellWidth, int(std::round(cellWidth / ratio)));
    return g;
}

DiscoverGridModel::DiscoverGridModel(DiscoverController& controller, QObject* parent) : QAbstractListModel(parent), _controller(controller) {}

void DiscoverGridModel::setRows(const Json& rows) {
    // The size test must come first: std::equal reads as many new rows as there are old ones.
    const bool appended = rows.size() > _rows.size() && !_rows.empty() &&
                          std::equal(_rows.begin(), _rows.end(), rows.begin());
    if (appended) {
        const int first = int(_rows.size());
        // The last row is inclusive: growing from 20 to 30 rows announces 20 to 29.
        beginInsertRows(QModelIndex(), first, int(rows.size()) - 1);
        _rows = rows;
        endInsertRows();
        return;
    }
    if (rows.size() == _rows.size() && rows.size() > 0) {
        // Same length: rows patched in place (a rating or a star).
        _rows = rows;
        emit dataChanged(index(0), index(int(_rows.size()) - 1));
        return;
    }
    beginResetModel();
    // A value that is not an array, such as null, empties the list here.
    _rows = rows.is_array() ? rows : Json::array();
    endResetModel();
}

const Json& DiscoverGridModel::rowAt(int i) const { return i >= 0 && i < int(_rows.size()) ? _rows[std::size_t(i)] : kNoRow; }

int DiscoverGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(_rows.size()); }

QVariant DiscoverGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const Json& row = rowAt(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return rowText(row, "title", rowText(row, "name"));
    case RatingRole:
        // Without a rating the answer is an invalid QVariant, which stays distinct from a rating
        // of 0.
        if (const auto rating = _controller.ratingOf(row)) return *rating;
        return {};
    case ui::kNasTileThumbRole:
        return _posterUrl ? _posterUrl(row) : QString();
    case RowRole:
        return index.row();
    default:
        return {};
    }
}

DiscoverGridView::DiscoverGridView(QWidget* parent, bool compactCards)
    : ui::NasTileGrid(*discoverImageSource().loader, parent), _compact(compactCards) {
    setObjectName("discoverGrid");
    verticalScrollBar()->setSingleStep(24);
    setDelegate(std::make_shared<BrowseCard>(this, compactCards));
    setThumbnails({}, kPosterDecodeWidth);
    connect(this, &NasTileGrid::contextRequested, this, &DiscoverGridView::cardMenuAsked);
    setMetrics([compactCards](int width) {
        const DiscoverGridGeometry g = DiscoverGridGeometry::forWidth(width, compactCards);
        const int gap = compactCards ? DiscoverGridGeometry::kCompactGap : DiscoverGridGeometry::kGap;
        ui::NasTileMetrics m;
        m.columns = g.columns;
        m.cellWidth = g.cell.width();
        m.cellHeight = g.cell.height();
        m.spacing = gap;
        // The side padding is the 2 * gap that forWidth takes off the width, so the two must
        // change together.
        m.padding = QMargins(gap, 8, gap, 0);
        return m;
    });
}

QRect DiscoverGridView::cardRect(int row) const { return cellRect(row).translated(0, -verticalScrollBar()->value()).toRect(); }

void DiscoverGridView::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    const int row = event->button() == Qt::LeftButton ? rowAt(at) : -1;
    if (row >= 0) {
        // The star lies within its card, so it is tested first and a tap on it does not open the
        // card as well.
        if (BrowseCard::starRect(cardRect(row), _compact).contains(at)) emit starTapped(row);
        else emit cardOpened(row);
    }
    QAbstractScrollArea::mouseReleaseEvent(event);
}

}  // namespace nas::discover

#include "moc_discover_grid.cpp"
