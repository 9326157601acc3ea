/*
 * Times a held left button by filtering the target's events: a press starts a single-shot timer,
 * and a release or a leave stops it.
 */
#include "nas_ui/controls/nas_long_press.h"

#include <QEvent>
#include <QMouseEvent>
#include <QWidget>

namespace nas::ui {

NasLongPress::NasLongPress(QWidget* target, std::function<void()> onLongPress, std::chrono::milliseconds hold)
    : QObject(target), _onLongPress(std::move(onLongPress)) {
    _timer.setSingleShot(true);
    _timer.setInterval(hold);
    connect(&_timer, &QTimer::timeout, this, [this] {
        // Set before the callback runs, so that a release arriving during it, in a nested event
        // loop for instance, is already swallowed.
        _fired = true;
        _onLongPress();
    });
    target->installEventFilter(this);
}

bool NasLongPress::eventFilter(QObject*, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            // Drops a flag left by a long press whose release never arrived here.
            _fired = false;
            _timer.start();
        }
        break;
    case QEvent::MouseButtonRelease:
        _timer.stop();
        if (_fired) {
            _fired = false;
            return true;
        }
        break;
    case QEvent::Leave:
        _timer.stop();
        break;
    default:
        break;
    }
    return false;
}

}  // namespace nas::ui

#include "moc_nas_long_press.cpp"
