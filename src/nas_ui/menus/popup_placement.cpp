/*
 * Works out where a pop-up opens, in global coordinates, and moves and shows menus there. The two
 * TopLeft functions first pick a side, under or above a button or around a point, then pass the
 * result through nasPopupKeptInside(), which has the last word. The two menu openers supply the
 * owner's window as the area.
 */
#include "nas_ui/menus/popup_placement.h"

#include "nas_ui/menus/nas_context_menu.h"

#include <QWidget>

#include <algorithm>

namespace nas::ui {

QRect nasPopupArea(const QWidget* owner) {
    const QWidget* window = owner ? owner->window() : nullptr;
    if (!window) return QRect(QPoint(-100000, -100000), QSize(200000, 200000));
    return QRect(window->mapToGlobal(QPoint(0, 0)), window->size());
}

QPoint nasPopupKeptInside(QPoint wanted, QSize size, QRect area) {
    // QRect::right() is left + width - 1, hence the + 1. In an area 800 wide from 0, a 100 wide
    // pop-up wanted at 750 goes to 700. The outer max wins when the pop-up is larger than the
    // area, so its top-left corner stays inside.
    const int x = std::max(area.left(), std::min(wanted.x(), area.right() + 1 - size.width()));
    const int y = std::max(area.top(), std::min(wanted.y(), area.bottom() + 1 - size.height()));
    return {x, y};
}

QPoint nasPopupPositionInside(const QWidget* owner, QPoint wanted, QSize size) {
    return nasPopupKeptInside(wanted, size, nasPopupArea(owner));
}

QPoint nasPopupTopLeftUnder(QSize size, QRect anchor, QRect area) {
    int x = anchor.left();
    if (x + size.width() > area.right() + 1) x = anchor.right() + 1 - size.width();
    int y = anchor.bottom() + 1;
    // Flips up only if the whole menu fits above; otherwise the final clamp shifts it, and it may
    // then cover the button.
    if (y + size.height() > area.bottom() + 1 && anchor.top() - size.height() >= area.top()) y = anchor.top() - size.height();
    return nasPopupKeptInside({x, y}, size, area);
}

QPoint nasPopupTopLeftAt(QSize size, QPoint point, QRect area) {
    int x = point.x(), y = point.y();
    if (x + size.width() > area.right() + 1) x -= size.width();
    if (y + size.height() > area.bottom() + 1) y -= size.height();
    return nasPopupKeptInside({x, y}, size, area);
}

namespace {

void showNasMenuAt(NasMenuPopup* menu, QPoint topLeft) {
    menu->move(topLeft);
    menu->show();
}

}  // namespace

void nasPopupMenuUnder(NasMenuPopup* menu, const QWidget* anchor) {
    menu->adjustSize();
    const QRect button(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());
    showNasMenuAt(menu, nasPopupTopLeftUnder(menu->size(), button, nasPopupArea(menu->parentWidget())));
}

void nasPopupMenuAtPointer(NasMenuPopup* menu, QPoint global) {
    // Sized before placing, since the flip depends on the menu's width and height.
    menu->adjustSize();
    showNasMenuAt(menu, nasPopupTopLeftAt(menu->size(), global, nasPopupArea(menu->parentWidget())));
}

}  // namespace nas::ui
