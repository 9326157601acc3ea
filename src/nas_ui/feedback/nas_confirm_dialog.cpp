/*
 * Puts a yes/no question over a window as a child widget covering it. open() builds and focuses
 * it; the buttons, Escape, Enter and presses on the barrier all end in finish(), which emits the
 * answer and schedules deletion. The destructor answers false if nothing else has, and done_ keeps
 * the two from both answering. show() joins open() with answerOf(), a coroutine that waits for the
 * signal.
 */
#include "nas_ui/feedback/nas_confirm_dialog.h"

#include "core/signal_or_gone.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/paint/box_painter.h"
#include "nas_ui/paint/color_math.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/language_change.h"
#include "nas_ui/theme/style_scope.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace nas::ui {

namespace {

// Paints only within its own rectangle; the shadow around it comes from the dialog beneath.
class DialogPanel : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        const NasTheme& theme = nasTheme(this);
        QPainter painter(this);
        paintRoundedBox(painter, rect(), theme.dialog.radius, theme.dialog.color, nasStyle(this)->borderColor);
    }
};

}  // namespace

NasConfirmDialog::NasConfirmDialog(QWidget* window, const Texts& texts) : QWidget(window) {
    setFocusPolicy(Qt::StrongFocus);
    window->installEventFilter(this);
    setGeometry(window->rect());

    panel_ = new DialogPanel(this);
    // A window 1000 wide gives 400, one of 360 gives 312, and one of 300 stops at 280.
    panel_->setFixedWidth(std::min(400, std::max(280, window->width() - 48)));
    auto* column = new QVBoxLayout(panel_);
    column->setContentsMargins(24, 24, 24, 20);
    column->setSpacing(0);
    title_ = makeLabel(texts.title, 20, QFont::DemiBold, NasTextColor::onSurface());
    column->addWidget(title_);
    column->addSpacing(16);
    NasElidedLabel* message = makeLabel(texts.message, 14, QFont::Normal, NasTextColor::secondary());
    message->setWrapping(true);
    message_ = message;
    column->addWidget(message);
    column->addSpacing(24);
    auto* actions = new QHBoxLayout;
    actions->setSpacing(8);
    actions->addStretch(1);
    cancel_ = new NasButton(texts.cancelText, NasButton::Variant::text, [this] { finish(false); });
    confirm_ = new NasButton(texts.confirmText, NasButton::Variant::filled, [this] { finish(true); });
    confirm_->setTone(NasButton::Tone::destructive);
    actions->addWidget(cancel_);
    actions->addWidget(confirm_);
    column->addLayout(actions);
    panel_->adjustSize();
    panel_->move((width() - panel_->width()) / 2, (height() - panel_->height()) / 2);
}

NasConfirmDialog::~NasConfirmDialog() {
    // Every way of closing yields an answer, also when the window goes away first.
    if (!done_) {
        done_ = true;
        emit finished(false);
    }
}

NasConfirmDialog* NasConfirmDialog::open(QWidget* context, const Texts& texts) {
    QWidget* window = context->window();
    auto* dialog = new NasConfirmDialog(window, texts);
    // Qualified because the static show() overloads hide QWidget's own.
    dialog->QWidget::show();
    dialog->raise();
    // The dialog itself takes the focus, not a button, so its key handler works at once and Enter
    // confirms.
    dialog->setFocus(Qt::OtherFocusReason);
    return dialog;
}

NasConfirmDialog* NasConfirmDialog::open(QWidget* context, std::function<Texts()> texts) {
    NasConfirmDialog* dialog = open(context, texts());
    onLanguageChange(dialog, [dialog, texts = std::move(texts)] { dialog->setTexts(texts()); });
    return dialog;
}

void NasConfirmDialog::setTexts(const Texts& texts) {
    title_->setText(texts.title);
    message_->setText(texts.message);
    cancel_->setText(texts.cancelText);
    confirm_->setText(texts.confirmText);
    // Size before place: the centring uses the panel's new height.
    panel_->adjustSize();
    panel_->move((width() - panel_->width()) / 2, (height() - panel_->height()) / 2);
}

// Not a coroutine itself, so the dialog is already open when the caller gets the task.
QCoro::Task<bool> NasConfirmDialog::show(QWidget* context, Texts texts) { return answerOf(open(context, texts)); }

QCoro::Task<bool> NasConfirmDialog::show(QWidget* context, std::function<Texts()> texts) {
    return answerOf(open(context, std::move(texts)));
}

QCoro::Task<bool> NasConfirmDialog::answerOf(NasConfirmDialog* dialog) {
    // The dialog may be deleted with its page: it answers from its destructor then.
    QCoro::Task<SignalOutcome<bool>> answering = signalOrGone(dialog, &NasConfirmDialog::finished);
    const SignalOutcome<bool> answer = co_await std::move(answering);
    co_return answer.value_or(false);
}

// done_ is set before the signal, so a listener that triggers another close gets no second answer.
// Deletion is deferred because this runs inside a click, press or key handler of the dialog or its
// button, which must outlive the call.
void NasConfirmDialog::finish(bool confirmed) {
    if (done_) return;
    done_ = true;
    hide();
    emit finished(confirmed);
    deleteLater();
}

void NasConfirmDialog::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), nasTheme(this).dialog.barrier);
    paintShadows(painter, panel_->geometry(), nasTheme(this).dialog.radius, nasStyle(this)->panelShadows);
}

// Presses on bare parts of the panel are passed up to here too, so the position decides whether to
// dismiss.
void NasConfirmDialog::mousePressEvent(QMouseEvent* event) {
    if (!panel_->geometry().contains(event->position().toPoint())) finish(false);
    event->accept();
}

void NasConfirmDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        finish(false);
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // A button reached with Tab is the one Enter means; otherwise the question's own answer.
        (cancel_->hasFocus() ? cancel_ : confirm_)->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

// No layout holds the barrier, so it follows the window's size here. The panel keeps its width and
// only moves: at 400 wide, a window going from 1000 to 800 takes its left edge from 300 to 200.
bool NasConfirmDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        panel_->move((width() - panel_->width()) / 2, (height() - panel_->height()) / 2);
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace nas::ui

#include "moc_nas_confirm_dialog.cpp"
