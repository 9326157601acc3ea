#pragma once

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

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Opens `dialog` and waits until it closes: its result code, or none when it was destroyed without closing (its
// window went away). The caller deletes a dialog that closed, unless it deletes itself on close.
QCoro::Task<std::optional<int>> awaitNasDialog(QDialog* dialog);

}  // namespace nas::ui
