/*
 * Polls a server task as a coroutine: each round asks the client once, compares the state with
 * three final words and otherwise sleeps for the interval.
 */
#include "core/task_waiter.h"

#include "core/api_session.h"

#include <QElapsedTimer>
#include <qcoro/qcorotimer.h>

namespace nas {

QCoro::Task<std::optional<Json>> waitTask(std::shared_ptr<const ApiClient> client, QString taskId, TaskWaitTiming timing) {
    QElapsedTimer clock;
    clock.start();
    // The limit is checked only between rounds, so a request or sleep already under way can run
    // past it.
    while (clock.elapsed() < timing.limit.count()) {
        try {
            Json task = co_await client->tasksGet(taskId);
            const auto state = task.find("state");
            // A state that is not a string is compared as its JSON text: 3 becomes "3", which ends
            // nothing.
            const QString text = state == task.end() || state->is_null() ? QString()
                                 : state->is_string()                    ? jsonString(*state)
                                                                         : QString::fromStdString(state->dump());
            if (text == "done" || text == "failed" || text == "canceled") co_return task;
        } catch (...) {
            // Retried until the limit.
        }
        co_await QCoro::sleepFor(timing.interval);
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<Json>> waitTask(QString taskId) {
    return waitTask(ApiSession::instance().clientPtr(), std::move(taskId));
}

}  // namespace nas
