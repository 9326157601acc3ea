#pragma once

#include "nas_ui/feedback/nas_snack.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <chrono>
#include <functional>
#include <optional>

namespace nas::music {

// A button at the end of a toast (open the folder a download went to); a press ends the toast and runs it.
struct ToastAction {
    ui::TextSource label;
    std::function<void()> run;
};

// A short message over the host window for as long as the kit's snacks show (long enough to read it); a new toast
// replaces the one shown.
class ToastUtil {
public:
    static constexpr std::chrono::milliseconds kDuration = ui::NasSnackHost::kDefaultDuration;

    // A text read again when the language changes while it shows (`textOf("operation_failed")`, a failure).
    static void show(ui::TextSource message);
    // The same with an action at its end.
    static void show(ui::TextSource message, std::optional<ToastAction> action);
    // Ends the toast on show, if any.
    static void dismiss();
    // A text that reads the same in every language (the server's own words, a name).
    static void show(const QString& message);
    // The toast on screen, or null (tests).
    static QWidget* current();
    static void setDuration(std::chrono::milliseconds duration);  // tests
    // Marks a control bar at the foot of a page (a pager, the dock): toasts show above it, never over it.
    static void keepClear(QWidget* bar);
};

}  // namespace nas::music
