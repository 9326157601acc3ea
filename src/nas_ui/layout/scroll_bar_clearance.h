#pragma once

#include <functional>

class QAbstractScrollArea;
class QObject;

namespace nas::ui {

// What a control floating over a scroll area keeps free at the area's right edge: the width of the vertical
// scroll bar while it shows, else nothing.
int scrollBarClearance(const QAbstractScrollArea* area);

// Calls `place` whenever that clearance may have changed (the scroll bar shows, hides or is resized), for as long
// as `context` lives: floating controls placed by `place` then follow the scroll bar.
void followScrollBarClearance(QAbstractScrollArea* area, QObject* context, std::function<void()> place);

}  // namespace nas::ui
