#pragma once

// The downloaded ledger as a virtualised list of painted cards: the release title on up to two lines, size, task
// and time, the info hash when there is one, and a delete button. The feed section above scrolls with it.

#include "features/discover/core/discover_controller.h"
#include "nas_ui/grid/nas_tile_grid.h"

namespace nas::discover {

class DiscoverGridModel;

class LedgerCard : public ui::NasTileDelegate {
public:
    explicit LedgerCard(QWidget* view) : _view(view) {}
    void paint(QPainter& painter, const QModelIndex& index, const ui::NasTileCell& cell) const override;
    static QRect deleteRect(const QRect& cell);
    // "size · #task · time" and the time shown (date and time to the minute).
    static QString detailLine(const Json& row);
    static QString shownTime(const QString& createTime);

private:
    QWidget* _view;
};

class LedgerList : public ui::NasTileGrid {
    Q_OBJECT
public:
    static constexpr int kCardHeight = 76;

    explicit LedgerList(DiscoverController& controller, QWidget* parent = nullptr);
    DiscoverGridModel* model() const { return _model; }
    QRect cardRect(int row) const;
    void deleteRow(int row);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPointer<DiscoverController> _controller;
    DiscoverGridModel* _model;
};

}  // namespace nas::discover
