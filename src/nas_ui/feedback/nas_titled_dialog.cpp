#include "nas_ui/feedback/nas_titled_dialog.h"

#include "nas_ui/paint/text_label.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace nas::ui {

namespace {

constexpr int kSideMargin = 24;  // the dialog's own, on either side of its body

}  // namespace

NasTitledDialog::NasTitledDialog(const QString& title, QWidget* parent) : NasDialogFrame(parent, title) {
    setAttribute(Qt::WA_DeleteOnClose);
    _column = new QVBoxLayout(this);
    _column->setContentsMargins(kSideMargin, 20, kSideMargin, 16);
    _column->setSpacing(16);
    _heading = makeLabel(title, 20, QFont::DemiBold, NasTextColor::onSurface());
    _heading->setObjectName("dialogTitle");
    _column->addWidget(_heading);
    _body = new QWidget;
    _column->addWidget(_body, 1);
    _actions = new QHBoxLayout;
    _actions->setSpacing(8);
    _actions->addStretch(1);
    _column->addLayout(_actions);
}

NasTitledDialog::NasTitledDialog(TextSource title, QWidget* parent) : NasTitledDialog(QString(), parent) {
    showTranslated(this, std::move(title), [this](const QString& shown) { setTitle(shown); });
}

void NasTitledDialog::setTitle(const QString& title) {
    _heading->setText(title);
    setWindowTitle(title);
}

QAbstractButton* NasTitledDialog::lastAction() const {
    for (int i = _actions->count() - 1; i >= 0; --i)
        if (auto* button = qobject_cast<QAbstractButton*>(_actions->itemAt(i)->widget())) return button;
    return nullptr;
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
    // A body that arrives while the dialog is shown (text loaded later) may make it taller than the room below it.
    refit();
}

}  // namespace nas::ui

#include "moc_nas_titled_dialog.cpp"
