#pragma once

#include <qcoro/qcorotask.h>

namespace nas {

// Lets a task run on without anyone awaiting it; its failure is swallowed so it never reaches the event loop.
inline void runDetached(QCoro::Task<void> task) {
    [](QCoro::Task<void> t) -> QCoro::Task<void> {
        try {
            co_await std::move(t);
        } catch (...) {
        }
    }(std::move(task));
}

}  // namespace nas
