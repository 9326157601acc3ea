/*
 * Turns mouse events into tap, double tap, long press, drag and hover signals. `_press` holds the
 * state of the current press and decides what a move or a release means. The hold timer turns a
 * press into a long press, while the tap timer delays a tap until no double click can follow.
 */
#include "features/video/player/player_gesture_area.h"

#include <QApplication>
#include <QMouseEvent>
#include <QStyleHints>

namespace nas {

namespace {
constexpr double kDragSlop = 8;
}

PlayerGestureArea::PlayerGestureArea(std::chrono::milliseconds longPress, QWidget* parent) : QWidget(parent) {
    // Without tracking Qt sends moves only while a button is down, and hovered() would not be
    // emitted.
    setMouseTracking(true);
    _holdTimer.setSingleShot(true);
    _holdTimer.setInterval(longPress);
    connect(&_holdTimer, &QTimer::timeout, this, [this] {
        if (_press != Press::pressed) return;
        _press = Press::longPress;
        emit longPressStarted();
    });
    _tapTimer.setSingleShot(true);
    _tapTimer.setInterval(QApplication::styleHints()->mouseDoubleClickInterval());
    connect(&_tapTimer, &QTimer::timeout, this, &PlayerGestureArea::tapped);
}

void PlayerGestureArea::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    _press = Press::pressed;
    _origin = _last = event->position();
    _holdTimer.start();
}

void PlayerGestureArea::mouseMoveEvent(QMouseEvent* event) {
    const QPointF p = event->position();
    if (_press == Press::none) {
        emit hovered();
        return;
    }
    // More than 8 px sideways, and more sideways than up or down: 10 across and 4 down starts a
    // drag, 10 across and 12 down does not.
    if (_press == Press::pressed && std::abs(p.x() - _origin.x()) > kDragSlop && std::abs(p.x() - _origin.x()) > std::abs(p.y() - _origin.y())) {
        _holdTimer.stop();
        _tapTimer.stop();
        _press = Press::drag;
        emit dragStarted();
        // The first update carries the whole way from the press, later ones the step since the
        // last move. Pressed at 100 and moved to 110, then 115, the updates are 10 and 5, which
        // add up to the full 15.
        emit dragUpdated(p.x() - _origin.x());
    } else if (_press == Press::drag) {
        emit dragUpdated(p.x() - _last.x());
    }
    _last = p;
}

void PlayerGestureArea::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
    _holdTimer.stop();
    const Press press = std::exchange(_press, Press::none);
    if (press == Press::longPress) emit longPressEnded();
    else if (press == Press::drag) emit dragEnded();
    else if (press == Press::pressed) _tapTimer.start();
}

void PlayerGestureArea::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mouseDoubleClickEvent(event);
    // The first click of the pair is not a tap.
    _tapTimer.stop();
    _holdTimer.stop();
    // The release that follows finds `second` and emits nothing, so a double click does not end in
    // a tap as well.
    _press = Press::second;
    emit doubleTapped(event->position());
}

}  // namespace nas

#include "moc_player_gesture_area.cpp"
