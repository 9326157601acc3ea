#include "nas_ui/scope/nas_poll_timer.h"

#include "nas_core/api/errors.h"
#include "nas_core/detached_task.h"
#include "nas_ui/scope/shown_watch.h"

#include <QDebug>
#include <QWidget>

#include <utility>

namespace nas::ui {

NasPollTimer::NasPollTimer(QWidget* page, std::chrono::milliseconds interval, Poll poll)
    : QObject(page), _poll(std::move(poll)), _watch(new ShownWatch(page, [this](bool shown) { shownChanged(shown); })) {
    _timer.setInterval(interval);
    connect(&_timer, &QTimer::timeout, this, &NasPollTimer::tick);
    // It ends with the timer, which a page may delete before it ends itself.
    _watch->setParent(this);
}

bool NasPollTimer::isShown() const { return _watch->isShown(); }

bool NasPollTimer::pollNow() {
    if (_polling) return false;
    runDetached(run());
    return true;
}

void NasPollTimer::tick() {
    if (!isShown()) {
        // Nothing runs while hidden; the missed tick is made up when the page comes back.
        _due = true;
        _timer.stop();
        return;
    }
    pollNow();
}

void NasPollTimer::shownChanged(bool shown) {
    if (!shown) {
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

#include "moc_nas_poll_timer.cpp"
