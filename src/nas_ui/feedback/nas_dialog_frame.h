#pragma once

#include "nas_ui/scope/kept_text.h"

#include <QDialog>
#include <QString>
#include <qcoro/qcorotask.h>

#include <optional>

namespace nas::ui {

// A window-modal dialog drawn in the theme of the window it opens over.
class NasDialogFrame : public QDialog {
    Q_OBJECT
public:
    NasDialogFrame(QWidget* parent, const QString& title);
    // A translated window title, read again when the interface language changes while the dialog is open.
    NasDialogFrame(QWidget* parent, TextSource title);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Opens `dialog` and waits until it closes: its result code, or none when it is gone (its window went away).
// With a code the dialog is still there for the caller to read; a dialog that deletes itself on close is
// deleted once the caller has had it, any other the caller deletes.
QCoro::Task<std::optional<int>> awaitNasDialog(QDialog* dialog);

}  // namespace nas::ui
