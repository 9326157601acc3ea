#include "nas_ui/feedback/nas_titled_dialog.h"

#include "nas_ui/paint/text_label.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace nas::ui {

NasTitledDialog::NasTitledDialog(const QString& title, QWidget* parent) : NasDialogFrame(parent, title) {
    setAttribute(Qt::WA_DeleteOnClose);
    _column = new QVBoxLayout(this);
    _column->setContentsMargins(24, 20, 24, 16);
    _column->setSpacing(16);
    NasElidedLabel* heading = makeLabel(title, 20, QFont::DemiBold, NasTextColor::onSurface());
    heading->setObjectName("dialogTitle");
    _column->addWidget(heading);
    _body = new QWidget;
    _column->addWidget(_body, 1);
    _actions = new QHBoxLayout;
    _actions->setSpacing(8);
    _actions->addStretch(1);
    _column->addLayout(_actions);
}

void NasTitledDialog::setBody(QWidget* body) {
    if (_body) {
        // Out of the tree at once, deleted later: one of its buttons may be the caller.
        _body->hide();
        _body->setParent(nullptr);
        _body->deleteLater();
    }
    _body = body;
    _column->insertWidget(1, body, 1);
}

}  // namespace nas::ui
