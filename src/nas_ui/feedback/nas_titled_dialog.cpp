#include "nas_ui/feedback/nas_titled_dialog.h"

#include "nas_ui/paint/text_label.h"

#include <QHBoxLayout>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace nas::ui {

namespace {

constexpr int kSideMargin = 24;   // the dialog's own, on either side of its body
constexpr int kWindowMargin = 12;  // kept free between the dialog and the window's edges
constexpr int kLeastBodyWidth = 200;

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
    if (isVisible()) keepOnScreen();
}

int NasTitledDialog::bodyWidthFor(const QWidget* context, int wanted) {
    const QWidget* window = context ? context->window() : nullptr;
    if (!window) return wanted;
    const int room = window->width() - 2 * (kSideMargin + kWindowMargin);
    return std::clamp(room, std::min(kLeastBodyWidth, wanted), wanted);
}

void NasTitledDialog::keepOnScreen() {
    // Grows to a larger body; never shrinks below the size the dialog was given (a list that replaces a small
    // spinner would otherwise be squeezed into the spinner's size).
    const QScreen* shownOn = screen();
    const QSize grown = size().expandedTo(sizeHint());
    resize(shownOn ? grown.boundedTo(shownOn->availableGeometry().size()) : grown);
    if (!shownOn) return;
    const QRect room = shownOn->availableGeometry();
    const QRect frame = frameGeometry();
    const int left = std::clamp(frame.left(), room.left(), std::max(room.left(), room.right() + 1 - frame.width()));
    const int top = std::clamp(frame.top(), room.top(), std::max(room.top(), room.bottom() + 1 - frame.height()));
    move(pos() + QPoint(left - frame.left(), top - frame.top()));
}

}  // namespace nas::ui

#include "moc_nas_titled_dialog.cpp"
