#pragma once

#include <QDebug>
#include <qcoro/qcorotask.h>

namespace nas {

// Starts a task without waiting for it; a failure is written to the debug output and goes no further.
template <class T>
void runDetached(QCoro::Task<T> task) {
    [](QCoro::Task<T> t) -> QCoro::Task<void> {
        try {
            co_await std::move(t);
        } catch (const std::exception& e) {
            qDebug().noquote() << "[sync] background task failed:" << e.what();
        }
    }(std::move(task));
}

}  // namespace nas
