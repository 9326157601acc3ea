#pragma once

#include <QPointer>
#include <QString>
#include <qcoro/qcorotask.h>

#include "nas_ui/controls/nas_button.h"
#include "nas_ui/scope/kept_text.h"

#include <functional>
#include <memory>
#include <optional>

class QDialog;
class QWidget;

namespace nas::ui {
class NasTitledDialog;
}

namespace nas::music {

// The music area's stock dialogs, window-modal over the host window. Without a host window nothing is shown. Their
// texts are read again when the interface language changes while they are open (`textOf("key")`, or a callable that
// fills in values).
class DialogUtil {
public:
    // A loading dialog that neither Escape nor a click outside closes; one at a time.
    static void showLoading(ui::TextSource message);
    // Closes the loading dialog that showLoading opened (never another dialog).
    static void dismissLoading();
    static QDialog* loadingDialog();  // tests

    // True only when the confirm button closed it; `onConfirm` is started before the answer is delivered. An answer
    // that deletes, removes or clears is given the destructive tone.
    static QCoro::Task<bool> showConfirmDialog(ui::TextSource title, ui::TextSource message, ui::TextSource confirmText,
                                               ui::TextSource cancelText, ui::NasButton::Tone tone = ui::NasButton::Tone::accent,
                                               std::function<void()> onConfirm = {});
    // An empty message shows none; no button text: "OK".
    static QCoro::Task<void> showInfoDialog(ui::TextSource title, ui::TextSource message, ui::TextSource buttonText = {});
    // Builds (does not show) a titled dialog with `content` as its scrolling body and the given action buttons; the
    // body asks for `wantedWidth` when given (less in a narrow window), else for its content's width.
    static ui::NasTitledDialog* createAlertDialog(QWidget* content, ui::TextSource title, const QList<QWidget*>& actions = {},
                                                  std::optional<int> wantedWidth = std::nullopt);
};

// The phone-width test of the music views: below 600 logical pixels.
// Where a dialog's buttons are made before the dialog exists: set the holder to the dialog once it is built; the
// action then closes it with `code` (nothing once it has gone).
using DialogHolder = std::shared_ptr<QPointer<QDialog>>;
std::function<void()> closeDialogWith(const DialogHolder& holder, int code);

struct DeviceUtils {
    static bool isPhone(const QWidget* context);
};

// Mutation feedback: the loading dialog around an action, and the outcome as a toast.
template <class T>
QCoro::Task<T> withLoadingDialog(std::function<QCoro::Task<T>()> action);
void notifySuccess();
void notifyFailure(std::function<QString()> message);

}  // namespace nas::music

#include "features/music/shell/compat/music_text_table.h"

namespace nas::music {

template <class T>
QCoro::Task<T> withLoadingDialog(std::function<QCoro::Task<T>()> action) {
    DialogUtil::showLoading(textOf("loading"));
    try {
        QCoro::Task<T> running = action();
        if constexpr (std::is_void_v<T>) {
            co_await std::move(running);
            DialogUtil::dismissLoading();
        } else {
            T value = co_await std::move(running);
            DialogUtil::dismissLoading();
            co_return value;
        }
    } catch (...) {
        DialogUtil::dismissLoading();
        throw;
    }
}

}  // namespace nas::music
