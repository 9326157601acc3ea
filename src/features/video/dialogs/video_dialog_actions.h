#pragma once

#include "nas_ui/controls/nas_button.h"

#include <QString>

namespace nas::ui {
class NasTitledDialog;
}

namespace nas {

// The usual pair of actions of a question: a text "Cancel" button that rejects the dialog and a filled button
// `confirmText` that accepts it, named `<name>Cancel` and `<name>Confirm` for tests; in the destructive tone when the
// answer deletes.
void addCancelAndConfirm(ui::NasTitledDialog* dialog, const QString& confirmText, const QString& name,
                         ui::NasButton::Tone tone = ui::NasButton::Tone::accent);

}  // namespace nas
