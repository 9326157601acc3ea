/*
 * Ties a button's enabled state to its callback and gives it a hover value and a keyboard focus
 * ring. event() notes where focus came from, lets QAbstractButton handle the event, then has
 * syncRing show or hide the ring. Entering and leaving set the tween's target, and subclasses read
 * hoverValue() as they paint.
 */
#include "nas_ui/controls/nas_pressable.h"

#include "nas_ui/paint/focus_ring_overlay.h"
#include "nas_ui/paint/hover_animation.h"
#include "nas_ui/theme/style_scope.h"

#include <QFocusEvent>
#include <QPainter>

namespace nas::ui {

NasPressable::NasPressable(std::function<void()> onPressed, QWidget* parent)
    : QAbstractButton(parent), hover_(new NasTween(this)) {
    setCursor(Qt::PointingHandCursor);
    connect(this, &QAbstractButton::clicked, this, [this] {
        // Copy first: the callback may delete this button.
        auto callback = onPressed_;
        if (callback) callback();
    });
    // Goes through the setter so that an empty callback disables the button from the start.
    setOnPressed(std::move(onPressed));
}

void NasPressable::setOnPressed(std::function<void()> onPressed) {
    onPressed_ = std::move(onPressed);
    setEnabled(static_cast<bool>(onPressed_));
}

void NasPressable::setFocusRingRadius(double radius) {
    ringRadius_ = radius;
    if (ring_) ring_->update();
}

bool NasPressable::showsKeyboardFocus() const { return keyboardFocus_ && hasFocus() && isEnabled(); }

double NasPressable::hoverValue() const { return hover_->value(); }

bool NasPressable::event(QEvent* event) {
    // Focus from the keyboard shows the ring; a click that focuses does not.
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        // When the reason gives no answer the flag keeps its value, so a ring can come back with
        // the focus after such a loss.
        if (const auto keyboard = focusFromKeyboard(static_cast<QFocusEvent*>(event)->reason()))
            keyboardFocus_ = event->type() == QEvent::FocusIn && *keyboard;
    }
    const bool handled = QAbstractButton::event(event);
    switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::EnabledChange: syncRing(); break;
    case QEvent::Resize:
        if (ring_) ring_->setGeometry(rect());
        break;
    // A new child is stacked above its siblings and would cover the ring. While the ring itself is
    // being made, ring_ is still null and this is skipped.
    case QEvent::ChildAdded:
        if (ring_ && ring_->isVisible()) ring_->raise();
        break;
    default: break;
    }
    return handled;
}

void NasPressable::syncRing() {
    if (drawsOwnRing_ || !showsKeyboardFocus()) {
        if (ring_) ring_->hide();
        return;
    }
    // Over the children too: a card's picture fills it to its edges.
    if (!ring_) ring_ = new FocusRingOverlay(this, [this](QPainter& painter, const QRect& box) {
        paintFocusRing(painter, box, ringRadius_, nasTheme(this).colors, focusRingOn());
    });
    ring_->setGeometry(rect());
    ring_->raise();
    ring_->show();
    ring_->update();
}

void NasPressable::enterEvent(QEnterEvent* event) {
    // A disabled button does not light up, but leaving eases back to 0 in any state, so one
    // disabled under the pointer does not stay lit.
    if (isEnabled()) hover_->setTarget(1);
    QAbstractButton::enterEvent(event);
}

void NasPressable::leaveEvent(QEvent* event) {
    hover_->setTarget(0);
    QAbstractButton::leaveEvent(event);
}

}  // namespace nas::ui

#include "moc_nas_pressable.cpp"
