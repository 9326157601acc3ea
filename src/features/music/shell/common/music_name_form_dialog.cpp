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

QCoro::Task<std::optional<QString>> askMusicName(MusicNameFormTexts texts) {
    if (!musicHostWindow()) co_return std::nullopt;
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    auto* field = new QLineEdit(texts.initialValue);
    field->setObjectName(QStringLiteral("musicNameField"));
    field->setPlaceholderText(texts.hint);
    column->addWidget(field);

    const DialogHolder holder = std::make_shared<QPointer<QDialog>>();
    auto* cancel = new ui::NasButton(texts.cancel, ui::NasButton::Variant::text, closeDialogWith(holder, QDialog::Rejected));
    auto* confirm = new ui::NasButton(texts.confirm, ui::NasButton::Variant::filled, closeDialogWith(holder, QDialog::Accepted));
    cancel->setObjectName(QStringLiteral("musicDialogCancel"));
    confirm->setObjectName(QStringLiteral("musicDialogConfirm"));
    QObject::connect(field, &QLineEdit::returnPressed, confirm, closeDialogWith(holder, QDialog::Accepted));
    ui::NasTitledDialog* dialog = DialogUtil::createAlertDialog(content, texts.title, {cancel, confirm});
    *holder = dialog;
    dialog->setObjectName(QStringLiteral("musicNameDialog"));
    // Room for a 420 wide field beside the dialog's side padding.
    dialog->setMinimumWidth(std::max(dialog->minimumWidth(), 468));
    field->setFocus();
    const QPointer<QLineEdit> kept = field;
    QCoro::Task<std::optional<int>> shown = ui::awaitNasDialog(dialog);
    const std::optional<int> code = co_await std::move(shown);
    if (!code || *code != QDialog::Accepted) co_return std::nullopt;
    co_return kept ? kept->text() : texts.initialValue;
}

}  // namespace nas::music
