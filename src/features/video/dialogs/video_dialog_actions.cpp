/*
 * Adds a cancel and a confirm button to a dialog's action row, in that order, wired to reject and
 * accept.
 */
#include "features/video/dialogs/video_dialog_actions.h"

#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/feedback/nas_titled_dialog.h"
#include "nas_ui/scope/kept_text.h"

#include <QHBoxLayout>

namespace nas {

void addCancelAndConfirm(ui::NasTitledDialog* dialog, const QString& confirmText, const QString& name, ui::NasButton::Tone tone) {
    auto* cancel = ui::kept(new ui::NasButton(QString(), ui::NasButton::Variant::text, [dialog] { dialog->reject(); }), ui::translated("common.cancel"));
    // The suffix is appended directly: the name "transcode" gives "transcodeCancel" and, below,
    // "transcodeConfirm".
    cancel->setObjectName(name + QStringLiteral("Cancel"));
    auto* confirm = new ui::NasButton(confirmText, ui::NasButton::Variant::filled, [dialog] { dialog->accept(); });
    confirm->setObjectName(name + QStringLiteral("Confirm"));
    confirm->setTone(tone);
    dialog->actions()->addWidget(cancel);
    dialog->actions()->addWidget(confirm);
}

}  // namespace nas
