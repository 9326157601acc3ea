#pragma once

#include "layout_audit.h"

#include <QString>

class QWidget;

namespace nas::sweep {

// The clicks of a control opener (see ControlOpener for what a step can be).

// One step, in `where` or in a menu, sheet or dialog shown over it; false while what it clicks is not there.
bool clickStep(QWidget* where, const QString& step);

// Clicks the control's steps ("a > b > c") in `where` and waits for the dialog the last opens; starts again while none
// came (a page that is still loading what the dialog shows lets a click pass, as a user finds and clicks again).
QWidget* openWith(QWidget* where, const QString& control);

// For steps that changed the dialog they are in ("… > =<name>", see ControlOpener) and showed `dialog`: the words the
// dialogs showed just before the last click, to tell what that click brought (see auditBroughtInView); null for a
// dialog other steps showed.
const ShownWords* shownBeforeLastClick(const QWidget* dialog);

}  // namespace nas::sweep
