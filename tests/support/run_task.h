#pragma once

#include "nas_core/api/errors.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <qcoro/qcorotask.h>

#include <algorithm>
#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>

namespace nas::test {

// A wait on the event loop that sleeps while nothing comes: each look runs the events that came, then sleeps until
// the next one or the next tick, whichever is first. (processEvents with a time limit never sleeps: it drops the
// "wait for more events" flag, so a wait written with it keeps a processor busy all along.)
class EventWait {
public:
    explicit EventWait(std::chrono::milliseconds tick = std::chrono::milliseconds(5)) {
        _tick.setTimerType(Qt::PreciseTimer);
        _tick.start(tick);
    }
    void look() { QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents); }

private:
    QTimer _tick;
};

// Tasks that finish at once with the given value: stand-ins for asynchronous sources.
inline QCoro::Task<QString> constantUrl(QString url) { co_return url; }
inline QCoro::Task<bool> answer(bool value) { co_return value; }

// How many times longer than written a test's waits may last: a whole number from NAS_TEST_WAIT_SCALE, 1 when it is
// unset or not a positive number. The sanitizer preset sets it, since its unoptimised, instrumented code runs several
// times slower; elsewhere the waits stay as written.
inline int waitScaleOf(const QByteArray& text) {
    bool ok = false;
    const int scale = text.trimmed().toInt(&ok);
    return ok && scale > 0 ? scale : 1;
}

inline std::chrono::milliseconds scaledWait(std::chrono::milliseconds limit) {
    static const int scale = waitScaleOf(qgetenv("NAS_TEST_WAIT_SCALE"));
    return limit * scale;
}

// Runs a task to completion on the event loop. Fails the test (throws) when it takes longer than `limit` (scaled as
// above). A task that timed out may still finish later (say, when the test's tear-down closes the dialog it waits
// on): what it leaves is kept in a state that its coroutine owns too, never in this call's frame, which is gone then.
template <class T>
T runTask(QCoro::Task<T> task, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    limit = scaledWait(limit);
    struct State {
        std::optional<T> value;
        std::exception_ptr error;
        bool done = false;
    };
    const auto state = std::make_shared<State>();
    // No captures: a coroutine lambda's captures live in the lambda object, which ends with this call; the
    // parameters are copied into the coroutine's own frame.
    auto wrapper = [](QCoro::Task<T> t, std::shared_ptr<State> into) -> QCoro::Task<void> {
        try {
            into->value.emplace(co_await std::move(t));
        } catch (...) {
            into->error = std::current_exception();
        }
        into->done = true;
    };
    auto running = wrapper(std::move(task), state);
    QElapsedTimer clock;
    clock.start();
    EventWait wait(std::chrono::milliseconds(10));
    while (!state->done) {
        if (clock.elapsed() > limit.count()) throw std::runtime_error("task did not finish in time");
        wait.look();
    }
    if (state->error) std::rethrow_exception(state->error);
    return std::move(*state->value);
}

inline void runTask(QCoro::Task<void> task, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    auto wrapped = [](QCoro::Task<void> t) -> QCoro::Task<int> {
        co_await std::move(t);
        co_return 0;
    };
    runTask(wrapped(std::move(task)), limit);
}

// Runs the event loop for a while (for timers and background replies).
inline void spinFor(std::chrono::milliseconds duration) {
    QElapsedTimer clock;
    clock.start();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    EventWait wait(std::min(duration, std::chrono::milliseconds(5)));
    while (clock.elapsed() < duration.count()) wait.look();
}

// Deletes now what widgets asked to have deleted later: a test's own event processing does not, so a page the test
// replaced (hidden, unparented, deleted later) would otherwise outlive the fixture's image loader and session and wake
// in the next test when its answer arrives. Fixtures call it in their tear-down, while what such pages use is there.
inline void runPendingDeletions() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Runs the event loop until `condition` holds or `limit` (scaled as above) passes; returns whether it holds.
template <class F>
bool spinUntil(F condition, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    limit = scaledWait(limit);
    QElapsedTimer clock;
    clock.start();
    EventWait wait;
    while (!condition()) {
        if (clock.elapsed() > limit.count()) return false;
        wait.look();
    }
    return true;
}

}  // namespace nas::test
