#include "nas_ui/menus/popup_placement.h"

#include <QRect>
#include <QWidget>

#include <algorithm>

namespace nas::ui {

QPoint nasPopupPositionInside(const QWidget* owner, QPoint wanted, QSize size) {
    const QWidget* window = owner ? owner->window() : nullptr;
    if (!window) return wanted;
    const QRect inside(window->mapToGlobal(QPoint(0, 0)), window->size());
    const int x = std::max(inside.left(), std::min(wanted.x(), inside.right() + 1 - size.width()));
    const int y = std::max(inside.top(), std::min(wanted.y(), inside.bottom() + 1 - size.height()));
    return {x, y};
}

}  // namespace nas::ui
