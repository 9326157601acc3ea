#pragma once

#include <QPoint>
#include <QSize>

class QWidget;

namespace nas::ui {

// Where a pop-up of `size` wanted at the global point `wanted` goes so that it stays inside the window of `owner`:
// moved left and up as far as needed (never past the window's top-left corner). Menus open with it.
QPoint nasPopupPositionInside(const QWidget* owner, QPoint wanted, QSize size);

}  // namespace nas::ui
