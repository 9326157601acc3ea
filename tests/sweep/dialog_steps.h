#pragma once

#include <QString>

class QWidget;

namespace nas::sweep {

// The clicks of a control opener (see ControlOpener for what a step can be).

// One step, in `where` or in a menu, sheet or dialog shown over it; false while what it clicks is not there.
bool clickStep(QWidget* where, const QString& step);

// Clicks the control's steps ("a > b > c") in `where` and waits for the dialog the last opens; starts again while none
// came (a page that is still loading what the dialog shows lets a click pass, as a user finds and clicks again).
QWidget* openWith(QWidget* where, const QString& control);

}  // namespace nas::sweep
