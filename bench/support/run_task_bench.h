/*
 * Lets synchronous code wait for a coroutine: a wrapper task stores the result or the exception in
 * locals while the caller turns the event loop.
 */
#pragma once

#include <QCoreApplication>
#include <qcoro/qcorotask.h>

#include <exception>
#include <optional>

namespace nas::bench {

// Runs a task to completion on the event loop.
template <class T>
T runTask(QCoro::Task<T> task) {
    std::optional<T> value;
    std::exception_ptr error;
    bool done = false;
    auto wrapper = [&](QCoro::Task<T> t) -> QCoro::Task<void> {
        try {
            value.emplace(co_await std::move(t));
        } catch (...) {
            error = std::current_exception();
        }
        done = true;
    };
    auto running = wrapper(std::move(task));
    while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
    // Checked first: after a failure `value` is empty and must not be read.
    if (error) std::rethrow_exception(error);
    return std::move(*value);
}

}  // namespace nas::bench
