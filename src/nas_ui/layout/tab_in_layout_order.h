#pragma once

class QWidget;

namespace nas::ui {

// Makes Tab go through the focusable widgets inside `root` in the order its layouts show them, from the first of them
// on. Widgets put into a layout after it was built (a row of chips filled again) otherwise come last in the window's
// Tab order, after everything below them.
void tabInLayoutOrder(QWidget* root);

}  // namespace nas::ui
