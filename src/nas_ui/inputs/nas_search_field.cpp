/*
 * Typed text goes from the line edit into the controller, whose textChanged signal comes back
 * through syncFromController to update the box and the clear button. Text that other code sets on
 * the controller takes the same way back. Clearing and Enter are reported through the two
 * callbacks. The field paints the outline and focus ring itself, so it watches the line edit's
 * focus to know when to repaint.
 */
#include "nas_ui/inputs/nas_search_field.h"

#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/controls/nas_icon_view.h"
#include "nas_ui/inputs/nas_text_controller.h"
#include "nas_ui/paint/box_painter.h"
#include "nas_ui/paint/color_math.h"
#include "nas_ui/scope/kept_text.h"
#include "nas_ui/theme/style_scope.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>

namespace nas::ui {

NasSearchField::NasSearchField(NasTextController* controller, const QString& hint,
                               std::function<void(const QString&)> onSubmitted, std::function<void()> onClear,
                               QWidget* parent)
    : QWidget(parent), onSubmitted_(std::move(onSubmitted)), onClear_(std::move(onClear)) {
    setMinimumHeight(40);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 0, 4, 0);
    row->setSpacing(6);
    row->addWidget(new NasIconView(NasIcon::search, 18, std::nullopt));
    editor_ = new QLineEdit;
    editor_->setFrame(false);
    editor_->setPlaceholderText(hint);
    editor_->setAttribute(Qt::WA_MacShowFocusRect, false);
    // Only the base is overridden; text colours keep following the window's theme palette.
    QPalette palette;
    palette.setColor(QPalette::Base, Qt::transparent);
    editor_->setPalette(palette);
    editor_->setAutoFillBackground(false);
    editor_->installEventFilter(this);
    setFocusProxy(editor_);  // focusing the field focuses where the typing goes
    row->addWidget(editor_, 1);
    clear_ = new NasIconButton(NasIcon::clear, {.box = 28, .iconSize = 16, .radius = 14, .iconColor = std::nullopt},
                               QString(), [this] {
                                   // The controller is cleared before the callback is called. The
                                   // callback runs from a local copy, which stays alive even if
                                   // running it destroys this field.
                                   if (controller_) controller_->clear();
                                   auto callback = onClear_;
                                   if (callback) callback();
                               });
    keepToolTip(clear_, translated("common.clear"));
    row->addWidget(clear_);
    // textEdited reports the user's edits but not setText, so a sync from the controller does not
    // return here as typing.
    connect(editor_, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (controller_) controller_->setText(text);
    });
    connect(editor_, &QLineEdit::returnPressed, this, [this] {
        auto callback = onSubmitted_;
        if (callback) callback(editor_->text());
    });
    // Comes last because the sync it starts uses editor_ and clear_.
    setController(controller);
}

// QObject would drop the connection only in its own destructor, after this class's members are
// gone.
NasSearchField::~NasSearchField() { disconnect(subscription_); }

void NasSearchField::setController(NasTextController* controller) {
    if (controller == controller_) return;
    disconnect(subscription_);
    controller_ = controller;
    if (controller_) {
        subscription_ = connect(controller_, &NasTextController::textChanged, this, [this] { syncFromController(); });
    }
    syncFromController();
}

void NasSearchField::syncFromController() {
    const QString text = controller_ ? controller_->text() : QString();
    // After typing, both texts are equal and the box is left alone; a setText would move the
    // cursor to the end in the middle of an edit.
    if (editor_->text() != text) editor_->setText(text);
    // Until setSearchApplied is first called the text decides; after that, "abc" with false hides
    // the button and an empty box with true shows it.
    clear_->setVisible(applied_.value_or(!text.isEmpty()));
}

void NasSearchField::setSearchApplied(bool applied) {
    applied_ = applied;
    syncFromController();
}

bool NasSearchField::eventFilter(QObject* watched, QEvent* event) {
    if (watched == editor_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) update();
    return QWidget::eventFilter(watched, event);
}

void NasSearchField::paintEvent(QPaintEvent*) {
    const NasTheme& theme = nasTheme(this);
    QPainter painter(this);
    const QColor outline = editor_->hasFocus() ? theme.input.focusedOutline : theme.input.outline;
    paintRoundedBox(painter, rect(), theme.input.radius, theme.input.fill, outline);
    // The field's ring, as every control's: its outline alone, one pixel of a tint, did not tell where the typing goes.
    if (editor_->hasFocus()) paintFocusRing(painter, rect(), theme.input.radius, theme.colors, {theme.input.fill, theme.colors.onSurface});
}

}  // namespace nas::ui

#include "moc_nas_search_field.cpp"
