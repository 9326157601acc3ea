#include "nas_ui/controls/nas_pressable.h"

#include "nas_ui/paint/hover_animation.h"

namespace nas::ui {

NasPressable::NasPressable(std::function<void()> onPressed, QWidget* parent)
    : QAbstractButton(parent), hover_(new NasTween(this)) {
    setCursor(Qt::PointingHandCursor);
    connect(this, &QAbstractButton::clicked, this, [this] {
        // Copy first: the callback may delete this button.
        auto callback = onPressed_;
        if (callback) callback();
    });
    setOnPressed(std::move(onPressed));
}

void NasPressable::setOnPressed(std::function<void()> onPressed) {
    onPressed_ = std::move(onPressed);
    setEnabled(static_cast<bool>(onPressed_));
}

double NasPressable::hoverValue() const { return hover_->value(); }

void NasPressable::enterEvent(QEnterEvent* event) {
    if (isEnabled()) hover_->setTarget(1);
    QAbstractButton::enterEvent(event);
}

void NasPressable::leaveEvent(QEvent* event) {
    hover_->setTarget(0);
    QAbstractButton::leaveEvent(event);
}

}  // namespace nas::ui

#include "moc_nas_pressable.cpp"
