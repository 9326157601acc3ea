#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace nas::ui {

class NasMenuPopup;

// The window of `owner` in global coordinates: the area pop-ups of that owner stay inside. Without a window, an
// area so large that nothing is moved.
QRect nasPopupArea(const QWidget* owner);

// Where a pop-up of `size` wanted at the global point `wanted` goes so that it stays inside `area`: moved left and up
// as far as needed (never past the area's top-left corner).
QPoint nasPopupKeptInside(QPoint wanted, QSize size, QRect area);
// The same inside the window of `owner`.
QPoint nasPopupPositionInside(const QWidget* owner, QPoint wanted, QSize size);

// Where a menu of `size` opens for a button at `anchor` (global): below it with left edges aligned, or right edges
// aligned when it would run past the right of `area`; above it when there is no room below; never outside the area.
QPoint nasPopupTopLeftUnder(QSize size, QRect anchor, QRect area);
// Where a menu opened at a point (a right click) goes: the point is its corner, flipped left or up when the menu
// would run past `area`; never outside the area.
QPoint nasPopupTopLeftAt(QSize size, QPoint point, QRect area);

// Opens `menu` under the button `anchor`, or at the pointer's global point, placed as above inside the window of the
// menu's owner.
void nasPopupMenuUnder(NasMenuPopup* menu, const QWidget* anchor);
void nasPopupMenuAtPointer(NasMenuPopup* menu, QPoint global);

}  // namespace nas::ui
