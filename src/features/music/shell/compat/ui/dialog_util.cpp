/*
 * Builds the dialogs over the host window and hands their outcome back to coroutines. The confirm
 * and info dialogs follow one path: buttons are made around an empty holder, createAlertDialog
 * assembles the dialog, the holder is pointed at it, and the coroutine waits for the result code.
 * The loading dialog stands apart: a single shared pointer tracks it between showLoading and
 * dismissLoading.
 */
#include "features/music/shell/compat/ui/dialog_util.h"

#include "features/music/shell/compat/ui/music_host_window.h"
#include "features/music/shell/compat/ui/toast_util.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/controls/nas_spinner.h"
#include "nas_ui/feedback/nas_dialog_scroll.h"
#include "nas_ui/feedback/nas_titled_dialog.h"
#include "nas_ui/paint/text_label.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace nas::music {
namespace {

// Stays until the code that opened it closes it: Escape and the window's close do nothing.
class LoadingDialog : public ui::NasTitledDialog {
public:
    LoadingDialog(ui::TextSource message, QWidget* parent) : ui::NasTitledDialog(QString(), parent) {
        setObjectName(QStringLiteral("musicLoadingDialog"));
        // The base class is given an empty title, so its heading is hidden to leave no blank line
        // above the spinner.
        if (QWidget* heading = findChild<QWidget*>(QStringLiteral("dialogTitle"))) heading->hide();
        auto* body = new QWidget;
        auto* row = new QHBoxLayout(body);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(12);
        row->addWidget(new ui::NasSpinner(20, 2));
        row->addWidget(ui::kept(ui::makeLabel(QString(), 14, QFont::Normal, ui::NasTextColor::onSurface()), std::move(message)), 1);
        setBody(body);
    }
    // Ends the dialog through done(), which does not pass through the blocked reject().
    void finishNow() {
        _closing = true;
        done(QDialog::Accepted);
    }

protected:
    // QDialog turns a close of its window into reject(), so swallowing it here keeps the dialog up
    // until finishNow has set the flag.
    void reject() override {
        if (_closing) ui::NasTitledDialog::reject();
    }
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Escape) return event->accept();
        ui::NasTitledDialog::keyPressEvent(event);
    }

private:
    bool _closing = false;
};

// The pointer turns null by itself if the dialog is destroyed with its parent window, so a later
// dismissLoading finds nothing to close.
QPointer<LoadingDialog>& loading() {
    static QPointer<LoadingDialog> dialog;
    return dialog;
}

ui::NasElidedLabel* messageLabel(ui::TextSource message) {
    ui::NasElidedLabel* label = ui::kept(ui::makeLabel(QString(), 14, QFont::Normal, ui::NasTextColor::secondary()), std::move(message));
    label->setWrapping(true);
    return label;
}


}  // namespace

void DialogUtil::showLoading(ui::TextSource message) {
    QWidget* window = musicHostWindow();
    if (!window) return;
    // An earlier loading dialog is closed first; otherwise the pointer would be overwritten and
    // nothing could close that dialog any more.
    dismissLoading();
    auto* dialog = new LoadingDialog(std::move(message), window);
    loading() = dialog;
    dialog->open();
}

void DialogUtil::dismissLoading() {
    if (LoadingDialog* dialog = loading()) dialog->finishNow();
    loading() = nullptr;
}

QDialog* DialogUtil::loadingDialog() { return loading(); }

// The caller shows the dialog and, if its buttons close it through a holder, sets that holder
// afterwards. Buttons are added in list order.
ui::NasTitledDialog* DialogUtil::createAlertDialog(QWidget* content, ui::TextSource title, const QList<QWidget*>& actions,
                                                   std::optional<int> wantedWidth) {
    auto* dialog = new ui::NasTitledDialog(std::move(title), musicHostWindow());
    auto* scroll = new ui::NasDialogScroll(content);
    if (wantedWidth) scroll->setWantedWidth(*wantedWidth);
    dialog->setBody(scroll);
    for (QWidget* action : actions) dialog->actions()->addWidget(action);
    return dialog;
}

// The parameters are taken by value and so live in the coroutine's frame; `onConfirm` is still
// there after the wait, however long the dialog stays open.
QCoro::Task<bool> DialogUtil::showConfirmDialog(ui::TextSource title, ui::TextSource message, ui::TextSource confirmText,
                                                ui::TextSource cancelText, ui::NasButton::Tone tone, std::function<void()> onConfirm) {
    if (!musicHostWindow()) co_return false;
    auto* content = messageLabel(std::move(message));
    // The buttons need the dialog and the dialog needs the buttons. The holder breaks the circle:
    // it is empty while they are made and filled before the dialog is shown.
    auto holder = std::make_shared<QPointer<QDialog>>();
    auto* cancel = ui::kept(new ui::NasButton(QString(), ui::NasButton::Variant::text, closeDialogWith(holder, QDialog::Rejected)), std::move(cancelText));
    auto* confirm = ui::kept(new ui::NasButton(QString(), ui::NasButton::Variant::filled, closeDialogWith(holder, QDialog::Accepted)),
                             std::move(confirmText));
    confirm->setTone(tone);
    cancel->setObjectName(QStringLiteral("musicDialogCancel"));
    confirm->setObjectName(QStringLiteral("musicDialogConfirm"));
    ui::NasTitledDialog* dialog = createAlertDialog(content, std::move(title), {cancel, confirm});
    *holder = dialog;
    dialog->setObjectName(QStringLiteral("musicConfirmDialog"));
    QCoro::Task<std::optional<int>> shown = ui::awaitNasDialog(dialog);
    const std::optional<int> code = co_await std::move(shown);
    // No code at all counts as a refusal, just like Rejected.
    const bool confirmed = code && *code == QDialog::Accepted;
    if (confirmed && onConfirm) onConfirm();
    co_return confirmed;
}

QCoro::Task<void> DialogUtil::showInfoDialog(ui::TextSource title, ui::TextSource message, ui::TextSource buttonText) {
    if (!musicHostWindow()) co_return;
    // The message is tested before it is moved into the label. An empty widget takes the label's
    // place, so the dialog still has a body.
    auto* content = !message || message().isEmpty() ? new QWidget : static_cast<QWidget*>(messageLabel(std::move(message)));
    auto holder = std::make_shared<QPointer<QDialog>>();
    auto* ok = ui::kept(new ui::NasButton(QString(), ui::NasButton::Variant::text, closeDialogWith(holder, QDialog::Accepted)),
                        buttonText ? std::move(buttonText) : textOf("ok"));
    ok->setObjectName(QStringLiteral("musicDialogOk"));
    ui::NasTitledDialog* dialog = createAlertDialog(content, std::move(title), {ok});
    *holder = dialog;
    dialog->setObjectName(QStringLiteral("musicInfoDialog"));
    QCoro::Task<std::optional<int>> shown = ui::awaitNasDialog(dialog);
    co_await std::move(shown);
}

std::function<void()> closeDialogWith(const DialogHolder& holder, int code) {
    // The closure shares the holder and looks into it only when pressed, which is why the dialog
    // may be assigned after the closure is made.
    return [holder, code] {
        if (QDialog* dialog = *holder) dialog->done(code);
    };
}

bool DeviceUtils::isPhone(const QWidget* context) {
    // The width of the whole window decides, not that of the widget: 599 is a phone, 600 is not,
    // and a null context is not either.
    const QWidget* window = context ? context->window() : nullptr;
    return window && window->width() < 600;
}

void notifySuccess() { ToastUtil::show(textOf("operation_success")); }

void notifyFailure(std::function<QString()> message) {
    ToastUtil::show(std::move(message));
}

}  // namespace nas::music
