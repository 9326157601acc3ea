/*
 * Eases a number with a QVariantAnimation, storing each step before the repaint and the signal, so
 * both see the new value.
 */
#include "nas_ui/paint/hover_animation.h"

#include <QWidget>

namespace nas::ui {

NasTween::NasTween(QWidget* target) : QObject(target), target_(target) {
    animation_.setDuration(kNasAnimationMs);
    animation_.setEasingCurve(QEasingCurve::OutCubic);
    connect(&animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        value_ = v.toDouble();
        target_->update();
        emit stepped(value_);
    });
}

void NasTween::setTarget(double target) {
    animation_.stop();
    if (value_ == target) return;
    // Starts from the current value: turned back at 0.6, it runs from 0.6 to 0 without a jump.
    animation_.setStartValue(value_);
    animation_.setEndValue(target);
    animation_.start();
}

void NasTween::jumpTo(double target) {
    // Stopped first, or a running animation's next step would overwrite the value.
    animation_.stop();
    value_ = target;
    target_->update();
    emit stepped(value_);
}

}  // namespace nas::ui

#include "moc_hover_animation.cpp"
