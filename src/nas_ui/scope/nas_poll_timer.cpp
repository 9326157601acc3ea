#include "nas_ui/scope/nas_poll_timer.h"

#include "nas_core/api/errors.h"
#include "nas_core/detached_task.h"

#include <QDebug>
#include <QEvent>
#include <QWidget>

#include <utility>

namespace nas::ui {

NasPollTimer::NasPollTimer(QWidget* page, std::chrono::milliseconds interval, Poll poll)
    : QObject(page), _page(page), _poll(std::move(poll)) {
    _timer.setInterval(interval);
    connect(&_timer, &QTimer::timeout, this, &NasPollTimer::tick);
    page->installEventFilter(this);
    updateShown();
}

bool NasPollTimer::pollNow() {
    if (_polling) return false;
    runDetached(run());
    return true;
}

void NasPollTimer::tick() {
    if (!_shown) {
        // Nothing runs while hidden; the missed tick is made up when the page comes back.
        _due = true;
        _timer.stop();
        return;
    }
    pollNow();
}

bool NasPollTimer::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::WindowStateChange:
    case QEvent::ParentChange:
        // Deferred: during the event the widget's visibility is not settled yet.
        QMetaObject::invokeMethod(this, &NasPollTimer::updateShown, Qt::QueuedConnection);
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void NasPollTimer::updateShown() {
    if (!_page) return;
    QWidget* window = _page->window();
    if (window != _window) {
        // Minimising reaches only the window.
        // The page keeps its own filter: it was its own window while it had no parent yet.
        if (_window && _window != _page) _window->removeEventFilter(this);
        _window = window;
        if (window != _page) window->installEventFilter(this);
    }
    const bool shown = _page->isVisible() && !(window->windowState() & Qt::WindowMinimized);
    if (shown == _shown) return;
    _shown = shown;
    if (!_shown) {
        _wasHidden = true;
        return;
    }
    if (!_timer.isActive()) _timer.start();
    const bool back = std::exchange(_wasHidden, false) && _pollWhenShownAgain;
    if (std::exchange(_due, false) || back) pollNow();
}

QCoro::Task<void> NasPollTimer::run() {
    QPointer<NasPollTimer> self(this);
    _polling = true;
    // A copy: the timer, and the function with it, may go while the poll is under way.
    const Poll poll = _poll;
    try {
        co_await poll();
    } catch (...) {
        // The poll reports its own failures; one that escapes must not stop the next.
        qDebug().noquote() << "[poll]" << describeFailure(std::current_exception());
    }
    if (self) _polling = false;
}

}  // namespace nas::ui
