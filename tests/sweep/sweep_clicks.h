#pragma once

#include <QPoint>
#include <QString>
#include <Qt>

class QWidget;

namespace nas::ui {
class NasTileGrid;
}

namespace nas::sweep {

// The first shown widget under `root` that is `key` by name, by a name it begins with when `key` ends in ":" or "-"
// ("albumRow:" for every album's row) or by class ("nas::discover::DiscoverGridView"); "outer/inner" looks for
// `inner` inside the shown `outer`.
QWidget* shownWidget(QWidget* root, const QString& key);

// A left click at `at` in `widget`, through the window as a user's click comes.
void click(QWidget* widget, QPoint at);

// A click (or a right click) on the first tile of the grid that shows whole, at its middle, as a finger or a click
// opens it; false while no tile shows whole.
bool tapFirstTile(ui::NasTileGrid* grid, Qt::MouseButton button = Qt::LeftButton);

}  // namespace nas::sweep
