/*
 * Builds the name field and the dialog around it, then waits for the dialog to close and turns its
 * result into a name or none. The field serves two uses: given a submit handler it answers Enter
 * itself, and without one, as in the dialog here, Enter is left to the default button. The text is
 * returned untrimmed and unchecked.
 */
#include "features/music/shell/common/music_name_form_dialog.h"

#include "features/music/shell/compat/ui/dialog_util.h"
#include "features/music/shell/compat/ui/music_host_window.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/feedback/nas_dialog_frame.h"
#include "nas_ui/feedback/nas_titled_dialog.h"

#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

namespace nas::music {

MusicNameForm::MusicNameForm(const QString& initialValue, ui::TextSource hint, std::function<void(const QString&)> onSubmit, QWidget* parent)
    : QLineEdit(initialValue, parent) {
    setObjectName(QStringLiteral("musicNameField"));
    ui::keepPlaceholder(this, std::move(hint));
    if (!onSubmit) return;  // in a dialog, Enter presses its default button
    // Enter answers here, not again through a dialog's default button.
    ui::NasDialogFrame::letFieldTakeEnter(this);
    connect(this, &QLineEdit::returnPressed, this, [this, onSubmit = std::move(onSubmit)] { onSubmit(text()); });
}

QCoro::Task<std::optional<QString>> askMusicName(MusicNameFormTexts texts) {
    if (!musicHostWindow()) co_return std::nullopt;
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    // The buttons are made before the dialog they close, so their callbacks share this holder,
    // which is filled once the dialog exists.
    const DialogHolder holder = std::make_shared<QPointer<QDialog>>();
    const std::function<void()> accept = closeDialogWith(holder, QDialog::Accepted);
    auto* field = new MusicNameForm(texts.initialValue, texts.hint, {});
    column->addWidget(field);

    auto* cancel = ui::kept(new ui::NasButton(QString(), ui::NasButton::Variant::text, closeDialogWith(holder, QDialog::Rejected)), texts.cancel);
    auto* confirm = ui::kept(new ui::NasButton(QString(), ui::NasButton::Variant::filled, accept), texts.confirm);
    cancel->setObjectName(QStringLiteral("musicDialogCancel"));
    confirm->setObjectName(QStringLiteral("musicDialogConfirm"));
    ui::NasTitledDialog* dialog = DialogUtil::createAlertDialog(content, texts.title, {cancel, confirm});
    *holder = dialog;
    dialog->setObjectName(QStringLiteral("musicNameDialog"));
    // Room for the field beside the dialog's side padding, as much of it as the window leaves.
    dialog->setMinimumWidth(std::max(dialog->minimumWidth(), ui::NasDialogFrame::bodyWidthFor(musicHostWindow(), MusicNameForm::kWidth) + 48));
    field->setFocus();
    // The field may be destroyed with its dialog during the wait; this pointer then reads null
    // instead of dangling.
    const QPointer<MusicNameForm> kept = field;
    QCoro::Task<std::optional<int>> shown = ui::awaitNasDialog(dialog);
    const std::optional<int> code = co_await std::move(shown);
    // A missing code and a rejection both mean no name, whereas an accepted empty field returns an
    // empty string, which is a value.
    if (!code || *code != QDialog::Accepted) co_return std::nullopt;
    // If the field is already gone, an accepted dialog answers with the initial name.
    co_return kept ? kept->text() : texts.initialValue;
}

}  // namespace nas::music
