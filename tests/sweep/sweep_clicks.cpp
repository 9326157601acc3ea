/*
 * Finds visible widgets by key and sends them mouse input. A tap on a grid takes its point from
 * the rows in view and the scroll position, then goes to the viewport. Nothing is kept between
 * calls, so an answer holds only for the layout of that moment.
 */
#include "sweep_clicks.h"

#include "nas_ui/grid/nas_tile_grid.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QScrollBar>
#include <QTest>
#include <QWidget>

#include <optional>

namespace nas::sweep {

QWidget* shownWidget(QWidget* root, const QString& key) {
    if (!root) return nullptr;
    // Splits at the first slash, so "a/b/c" finds `a`, then "b/c" inside it; an outer part that is
    // not found passes null on and ends the search.
    if (const qsizetype slash = key.indexOf(u'/'); slash > 0) return shownWidget(shownWidget(root, key.left(slash)), key.mid(slash + 1));
    const QByteArray className = key.toLatin1();
    const bool prefix = key.endsWith(u':') || key.endsWith(u'-');
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (!w->isVisible()) continue;
        const bool named = prefix ? w->objectName().startsWith(key) : w->objectName() == key;
        if (named || (key.contains(QLatin1String("::")) && w->inherits(className.constData()))) return w;
    }
    return nullptr;
}

void click(QWidget* widget, QPoint at) { QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at); }

namespace {

// The first tile that shows whole, at its middle (in the viewport), or none.
std::optional<QPoint> firstWholeTile(ui::NasTileGrid* grid) {
    if (!grid) return std::nullopt;
    const auto [first, last] = grid->visibleRows();
    if (last < first) return std::nullopt;
    // Cell rectangles count from the top of the content: a middle at y 500 with the bar at 400
    // lies at 100 in the viewport.
    const QPoint middle = grid->cellRect(first).center().toPoint() - QPoint(0, grid->verticalScrollBar()->value());
    // The point must hit the same row again, or the click would land elsewhere.
    if (grid->rowAt(middle) != first) return std::nullopt;
    return middle;
}

}  // namespace

bool tapFirstTile(ui::NasTileGrid* grid, Qt::MouseButton button) {
    const std::optional<QPoint> middle = firstWholeTile(grid);
    if (!middle) return false;
    if (button == Qt::RightButton) {
        // A right click asks for the tile's menu: the menu event the platform sends for it, to the viewport.
        QContextMenuEvent menuAsked(QContextMenuEvent::Mouse, *middle, grid->viewport()->mapToGlobal(*middle));
        QApplication::sendEvent(grid->viewport(), &menuAsked);
        return true;
    }
    QTest::mouseClick(grid->viewport(), button, Qt::NoModifier, *middle);
    return true;
}

}  // namespace nas::sweep
