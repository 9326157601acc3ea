/*
 * Draws a focus ring through a callback on a child widget that takes neither mouse nor focus, and
 * sorts focus reasons into keyboard, pointer or no change.
 */
#include "nas_ui/paint/focus_ring_overlay.h"

#include <QPainter>

namespace nas::ui {

FocusRingOverlay::FocusRingOverlay(QWidget* owner, Paint paint) : QWidget(owner), paint_(std::move(paint)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void FocusRingOverlay::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint_(painter, rect());
}

std::optional<bool> focusFromKeyboard(Qt::FocusReason reason) {
    switch (reason) {
    case Qt::ActiveWindowFocusReason:
    case Qt::PopupFocusReason: return std::nullopt;
    case Qt::MouseFocusReason: return false;
    // Focus set from code (Qt::OtherFocusReason) also lands here and counts as keyboard.
    default: return true;
    }
}

}  // namespace nas::ui
