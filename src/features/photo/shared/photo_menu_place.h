#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace nas {

namespace ui {
class NasMenuPopup;
}

// Where a menu of `size` opens inside `area` (global coordinates) for a menu button at `anchor` (global): below
// it, left edges aligned, or right edges aligned when the menu would run past the right of the area; above it when
// there is no room below; and never outside the area.
QPoint menuTopLeftUnder(QSize size, QRect anchor, QRect area);
// The same for a menu opened at a point (a right click): the point is the menu's corner, flipped left or up when the
// menu would run past the area.
QPoint menuTopLeftAt(QSize size, QPoint point, QRect area);

// Opens `menu` below `anchor`, or at a global point, inside the window of the menu's owner.
void popupMenuUnder(ui::NasMenuPopup* menu, QWidget* anchor);
void popupMenuAt(ui::NasMenuPopup* menu, QPoint global);

}  // namespace nas
