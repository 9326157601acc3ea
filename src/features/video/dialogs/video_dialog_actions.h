#pragma once

#include <QString>

namespace nas::ui {
class NasTitledDialog;
}

namespace nas {

// The usual pair of actions of a question: a text "Cancel" button that rejects the dialog and a filled button
// `confirmText` that accepts it, named `<name>Cancel` and `<name>Confirm` for tests.
void addCancelAndConfirm(ui::NasTitledDialog* dialog, const QString& confirmText, const QString& name);

}  // namespace nas
