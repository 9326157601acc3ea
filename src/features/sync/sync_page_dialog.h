#pragma once

#include "features/sync/sync_wizard_widgets.h"

#include <QPointer>

class QHBoxLayout;
class QVBoxLayout;

namespace nas {

// A window-modal dialog of the sync pages in the theme's dialog colours: a title, a body and a row of actions.
// Opened with `open()`, deleted when closed; Escape closes it with no answer (rejected).
class SyncPageDialog : public SyncDialogFrame {
    Q_OBJECT
public:
    SyncPageDialog(const QString& title, QWidget* parent);

    // Replaces the body (the old one is deleted).
    void setBody(QWidget* body);
    QWidget* body() const { return _body; }
    QHBoxLayout* actions() const { return _actions; }

private:
    QVBoxLayout* _column;
    QPointer<QWidget> _body;
    QHBoxLayout* _actions;
};

}  // namespace nas
