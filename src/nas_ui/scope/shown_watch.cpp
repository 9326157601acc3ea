#include "nas_ui/scope/shown_watch.h"

#include <QEvent>
#include <QMetaObject>

#include <utility>

namespace nas::ui {

ShownWatch::ShownWatch(QWidget* widget, Changed changed, Clipping clipping)
    : QObject(widget), _widget(widget), _changed(std::move(changed)), _clipping(clipping) {
    watchAncestors();
    // Told on the next turn: the owner may still be building itself.
    scheduleCheck();
}

bool ShownWatch::onScreen(const QWidget* widget, Clipping clipping) {
    if (!widget || !widget->isVisible()) return false;
    if (widget->window()->windowState() & Qt::WindowMinimized) return false;
    if (clipping == Clipping::ignored) return true;
    // The part of the widget that every ancestor leaves in view, in the coordinates of the ancestor reached.
    QRect area = widget->rect();
    for (const QWidget* w = widget; !w->isWindow(); w = w->parentWidget()) {
        area = area.translated(w->pos()) & w->parentWidget()->rect();
        if (area.isEmpty()) return false;
    }
    return !area.isEmpty();
}

bool ShownWatch::eventFilter(QObject* watched, QEvent* event) {
    // Every change is looked at on the next turn, never within the event: visibility is settled only after it,
    // the layout may still move the widget, and a widget being destroyed is told nothing.
    switch (event->type()) {
    case QEvent::ParentChange:
        // Another chain of ancestors, perhaps another window.
        watchAncestors();
        scheduleCheck();
        break;
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::WindowStateChange:
        scheduleCheck();
        break;
    case QEvent::Move:
    case QEvent::Resize:
        if (_clipping == Clipping::counts) scheduleCheck();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void ShownWatch::watchAncestors() {
    for (const QPointer<QWidget>& w : _watched)
        if (w) w->removeEventFilter(this);
    _watched.clear();
    for (QWidget* w = _widget; w; w = w->parentWidget()) {
        w->installEventFilter(this);
        _watched.emplace_back(w);
    }
}

void ShownWatch::scheduleCheck() {
    if (std::exchange(_checkPending, true)) return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            _checkPending = false;
            check();
        },
        Qt::QueuedConnection);
}

void ShownWatch::check() {
    const bool shown = onScreen(_widget, _clipping);
    if (shown == _shown) return;
    _shown = shown;
    if (_changed) _changed(shown);
}

}  // namespace nas::ui
