#pragma once

// Setting the watch progress by hand: a slider in steps of 5 %, the value beside it, and a save button that does
// not close the dialog.

#include <qcoro/qcorotask.h>

#include <functional>

class QWidget;

namespace nas {

// Opens the dialog over `context` with `progress` (clamped to 0..100); `onMoved` gets each slider value, `onSave`
// runs for the save button. Completes when the dialog closes.
QCoro::Task<void> showVideoProgressDialog(QWidget* context, double progress, std::function<void(double)> onMoved,
                                          std::function<void()> onSave);

}  // namespace nas
