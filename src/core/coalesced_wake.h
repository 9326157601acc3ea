#pragma once

#include <QObject>

#include <coroutine>
#include <utility>

namespace nas {

// Wakes one waiting coroutine on the next poke(). The resumption is queued to this object, at most one at a time:
// pokes while one is queued fold into it, and a queued resumption dies with this object. (QCoro's signal awaiter
// queues one resumption per emission, so a source that emits several signals in a row resumes a coroutine that has
// already moved on, or finished.) It must outlive the awaiters it hands out.
//
//   CoalescedWake wake;                     // a member of what the coroutine waits on
//   connect(reply, &QNetworkReply::readyRead, &wake, &CoalescedWake::poke);
//   while (!done) co_await wake.next();
class CoalescedWake : public QObject {
public:
    using QObject::QObject;

    class Awaiter {
    public:
        explicit Awaiter(CoalescedWake* wake) : _wake(wake) {}
        ~Awaiter() {
            if (_handle && _wake->_waiter == _handle) _wake->_waiter = {};  // the waiting frame went away
        }
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> handle) noexcept {
            _handle = handle;
            _wake->_waiter = handle;
        }
        void await_resume() noexcept { _handle = {}; }

    private:
        CoalescedWake* _wake;
        std::coroutine_handle<> _handle;
    };

    // Completes after the next poke() that follows the suspension.
    Awaiter next() { return Awaiter(this); }

    void poke() {
        if (!_waiter || _posted) return;
        _posted = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                _posted = false;
                if (auto handle = std::exchange(_waiter, {})) handle.resume();
            },
            Qt::QueuedConnection);
    }

private:
    std::coroutine_handle<> _waiter;
    bool _posted = false;
};

}  // namespace nas
