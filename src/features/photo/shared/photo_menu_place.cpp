/*
 * Computes where a popup menu opens so that it stays within its owner's window. The popup
 * functions size the menu, gather global rectangles and pass them to the pure placement functions,
 * which flip the menu first and clamp it last.
 */
#include "features/photo/shared/photo_menu_place.h"

#include "nas_ui/menus/nas_context_menu.h"

#include <QWidget>

#include <algorithm>

namespace nas {
namespace {

// QRect::right() and bottom() are the last pixel inside, hence the + 1. The outer max wins, so a
// menu larger than the area keeps its top left corner visible.
QPoint keptInside(QPoint topLeft, QSize size, QRect area) {
    const int x = std::max(area.left(), std::min(topLeft.x(), area.right() + 1 - size.width()));
    const int y = std::max(area.top(), std::min(topLeft.y(), area.bottom() + 1 - size.height()));
    return {x, y};
}

QRect windowArea(const QWidget* menu) {
    const QWidget* owner = menu->parentWidget();
    const QWidget* window = owner ? owner->window() : nullptr;
    if (!window) return QRect(QPoint(-100000, -100000), QSize(200000, 200000));
    return QRect(window->mapToGlobal(QPoint(0, 0)), window->size());
}

}  // namespace

QPoint menuTopLeftUnder(QSize size, QRect anchor, QRect area) {
    int x = anchor.left();
    if (x + size.width() > area.right() + 1) x = anchor.right() + 1 - size.width();
    int y = anchor.bottom() + 1;
    // With an area 600 high, a button from 560 to 589 and a menu 200 high, y = 590 overflows and
    // becomes 360. Without room above, y stays and keptInside shifts the menu up.
    if (y + size.height() > area.bottom() + 1 && anchor.top() - size.height() >= area.top()) y = anchor.top() - size.height();
    return keptInside({x, y}, size, area);
}

QPoint menuTopLeftAt(QSize size, QPoint point, QRect area) {
    int x = point.x(), y = point.y();
    if (x + size.width() > area.right() + 1) x -= size.width();
    if (y + size.height() > area.bottom() + 1) y -= size.height();
    return keptInside({x, y}, size, area);
}

void popupMenuUnder(ui::NasMenuPopup* menu, QWidget* anchor) {
    // The placement reads the menu's size, so it must be settled first.
    menu->adjustSize();
    const QRect button(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());
    menu->popupAt(menuTopLeftUnder(menu->size(), button, windowArea(menu)));
}

void popupMenuAt(ui::NasMenuPopup* menu, QPoint global) {
    menu->adjustSize();
    menu->popupAt(menuTopLeftAt(menu->size(), global, windowArea(menu)));
}

}  // namespace nas
