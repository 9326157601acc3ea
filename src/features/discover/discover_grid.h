#pragma once

// The poster grid of the browse tab: a virtualised list of the shown rows with a painted card per row (poster,
// title, year, rating and a favourite star). Cards hold no state: the rows are the controller's.

#include "features/discover/core/discover_controller.h"

#include <QAbstractListModel>
#include <QHash>
#include <QListView>
#include <QStyledItemDelegate>

#include <functional>
#include <memory>

namespace nas::ui {
class NasImageTicket;
}

namespace nas::discover {

class DiscoverGridModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { RowRole = Qt::UserRole + 1, RatingRole, PosterRole };

    explicit DiscoverGridModel(DiscoverController& controller, QObject* parent = nullptr);

    // Shows `rows` (resetting only when the list is another one; appended rows are inserted).
    void setRows(const Json& rows);
    const Json& rowAt(int index) const;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    // Poster images arrive later; the card repaints when its poster is in.
    void setPosterSource(std::function<QString(const Json& row)> posterUrl) { _posterUrl = std::move(posterUrl); }
    int posterRequests() const { return int(_tickets.size()); }

private:
    QImage posterFor(int row) const;

    DiscoverController& _controller;
    Json _rows = Json::array();
    std::function<QString(const Json&)> _posterUrl;
    mutable QHash<QString, std::shared_ptr<ui::NasImageTicket>> _tickets;
};

// Paints one card and tells where its star is.
class DiscoverCardDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    static QRect starRect(const QRect& cell);
    static QRect posterRect(const QRect& cell);
};

// Cells of at most 170 px, 12 px apart and 12 px from the sides, each 0.58 times as wide as high.
struct DiscoverGridGeometry {
    static constexpr int kMaxCell = 170;
    static constexpr int kGap = 12;
    static constexpr double kRatio = 0.58;
    int columns = 1;
    QSize cell;
    static DiscoverGridGeometry forWidth(int width);
};

class DiscoverGridView : public QListView {
    Q_OBJECT
public:
    explicit DiscoverGridView(QWidget* parent = nullptr);
    DiscoverGridGeometry geometryNow() const { return _geometry; }

signals:
    void cardOpened(int row);
    void starTapped(int row);
    void cardMenuAsked(int row, const QPoint& globalPos);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void relayoutCells();
    DiscoverGridGeometry _geometry;
};

}  // namespace nas::discover
