#pragma once

#include "nas_ui/feedback/nas_dialog_frame.h"
#include "nas_ui/scope/kept_text.h"

#include <QPointer>

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace nas::ui {

// A window-modal dialog in the theme's dialog colours: a title, a body and a row of actions at its right end.
// Opened with `open()` or `awaitNasDialog`, deleted when closed; Escape closes it with no answer (rejected).
class NasTitledDialog : public NasDialogFrame {
    Q_OBJECT
public:
    NasTitledDialog(const QString& title, QWidget* parent);
    // A translated title, read again when the interface language changes while the dialog is open.
    NasTitledDialog(TextSource title, QWidget* parent);

    // The heading and the window's title.
    void setTitle(const QString& title);

    // Replaces the body (the old one is deleted). A shown dialog takes the new body's size and stays on its screen.
    void setBody(QWidget* body);
    QWidget* body() const { return _body; }
    QHBoxLayout* actions() const { return _actions; }

protected:
    QAbstractButton* lastAction() const override;

private:
    QLabel* _heading;
    QVBoxLayout* _column;
    QPointer<QWidget> _body;
    QHBoxLayout* _actions;
};

}  // namespace nas::ui
