/*
 * Turns mouse, keyboard and focus events into a hover state, a focus highlight and tap callbacks.
 * The tap callback decides whether the view is interactive, and focus policy, cursor and both
 * flags are adjusted when it changes. A hover change sets the target of a tween, whose steps go
 * out as hoverProgressChanged. A left press arms pressed_, and its release taps at once or, with a
 * double-tap callback, through a timer that a second click stops.
 */
#include "nas_ui/surfaces/nas_hoverable.h"

#include "nas_ui/paint/box_painter.h"
#include "nas_ui/paint/focus_ring_overlay.h"
#include "nas_ui/paint/hover_animation.h"
#include "nas_ui/scope/child_slot.h"
#include "nas_ui/theme/style_scope.h"

#include <QApplication>
#include <QChildEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace nas::ui {

NasHoverable::NasHoverable(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Over the content, which may fill the hoverable to its edges.
    ring_ = new FocusRingOverlay(this, [this](QPainter& painter, const QRect& box) {
        if (focused_) paintFocusRing(painter, box, ringRadius_, nasTheme(this).colors);
    });
    hoverTween_ = new NasTween(this);
    connect(hoverTween_, &NasTween::stepped, this, &NasHoverable::hoverProgressChanged);
    pendingTap_.setSingleShot(true);
    connect(&pendingTap_, &QTimer::timeout, this, [this] { tap(); });
    setAttribute(Qt::WA_Hover);
    setOnTap({});
}

void NasHoverable::setOnTap(Callback onTap) {
    onTap_ = std::move(onTap);
    const bool enabled = isInteractive();
    setFocusPolicy(enabled ? Qt::StrongFocus : Qt::NoFocus);
    if (enabled) {
        setCursor(Qt::PointingHandCursor);
    } else {
        unsetCursor();
        // The pointer or the focus may be here right now; without these resets the view would keep
        // its highlight after losing its tap.
        setHovered(false);
        setFocused(false);
    }
}

void NasHoverable::setOnDoubleTap(Callback onDoubleTap) { onDoubleTap_ = std::move(onDoubleTap); }

void NasHoverable::setFocusRingRadius(double radius) {
    ringRadius_ = radius;
    ring_->update();
}

void NasHoverable::setContent(QWidget* content) {
    replaceChild(this, content_, content);
    // A newly parented widget is stacked above its siblings and would cover the ring.
    ring_->raise();
}

double NasHoverable::hoverProgress() const { return hoverTween_->value(); }

void NasHoverable::setHovered(bool hovered) {
    if (hovered == hovered_) return;
    hovered_ = hovered;
    hoverTween_->setTarget(hovered ? 1.0 : 0.0);
    update();
    emit hoveredChanged(hovered);
}

void NasHoverable::setFocused(bool focused) {
    if (focused == focused_) return;
    focused_ = focused;
    ring_->update();
    update();
    emit focusedChanged(focused);
}

void NasHoverable::enterEvent(QEnterEvent* event) {
    if (isInteractive()) setHovered(true);
    QWidget::enterEvent(event);
}

void NasHoverable::leaveEvent(QEvent* event) {
    setHovered(false);
    QWidget::leaveEvent(event);
}

void NasHoverable::focusInEvent(QFocusEvent* event) {
    // Only keyboard navigation shows the highlight; a click that focuses the view does not.
    const Qt::FocusReason reason = event->reason();
    // OtherFocusReason is what a plain setFocus() passes, so focus given from code shows the ring
    // too.
    const bool keyboard = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                          reason == Qt::ShortcutFocusReason || reason == Qt::OtherFocusReason;
    if (isInteractive() && keyboard) setFocused(true);
    QWidget::focusInEvent(event);
}

void NasHoverable::focusOutEvent(QFocusEvent* event) {
    setFocused(false);
    QWidget::focusOutEvent(event);
}

void NasHoverable::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (isInteractive() && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
        event->accept();
        tap();
        return;
    }
    QWidget::keyPressEvent(event);
}

void NasHoverable::mousePressEvent(QMouseEvent* event) {
    // Accepting the press makes Qt deliver the release here as well; an ignored press goes on to
    // the parent.
    if (event->button() == Qt::LeftButton && (isInteractive() || onDoubleTap_)) {
        pressed_ = true;
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void NasHoverable::mouseReleaseEvent(QMouseEvent* event) {
    // Cleared before the checks, so a release that is turned down, such as one outside the box,
    // leaves no press behind for a later one.
    const bool wasPressed = pressed_;
    pressed_ = false;
    if (event->button() != Qt::LeftButton || !wasPressed || !rect().contains(event->position().toPoint())) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    // The press may have been taken for the double-tap alone, or the tap removed since then.
    if (!isInteractive()) return;
    if (onDoubleTap_) {
        pendingTap_.start(QApplication::doubleClickInterval());
    } else {
        tap();
    }
}

void NasHoverable::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && onDoubleTap_) {
        pendingTap_.stop();
        // The release that follows the double click now finds no press, so it cannot start the
        // timer again and add a single tap.
        pressed_ = false;
        event->accept();
        // Run from a copy and followed by a plain return, because the callback may replace
        // onDoubleTap_ or delete this view.
        auto callback = onDoubleTap_;
        callback();
        return;
    }
    // Without a double-tap action the second click counts as a press of its own.
    mousePressEvent(event);
}

void NasHoverable::resizeEvent(QResizeEvent* event) {
    ring_->setGeometry(rect());
    QWidget::resizeEvent(event);
}

void NasHoverable::childEvent(QChildEvent* event) {
    QWidget::childEvent(event);
    // Catches children added without setContent. ring_ is still null while the constructor creates
    // the overlay, hence the null check.
    if (event->added() && ring_ && event->child() != ring_) ring_->raise();
}

void NasHoverable::tap() {
    // Copy first: the callback may rebuild or delete this view.
    auto callback = onTap_;
    if (callback) callback();
}

}  // namespace nas::ui

#include "moc_nas_hoverable.cpp"
