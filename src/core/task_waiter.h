#pragma once

#include "nas_core/api/json/json_value.h"

#include <QString>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>

namespace nas {

class ApiClient;

struct TaskWaitTiming {
    std::chrono::milliseconds interval{800};
    std::chrono::milliseconds limit{std::chrono::minutes(30)};
};

// Polls a server task until its state is "done", "failed" or "canceled" and returns the task object; none when
// the limit passes first. Never fails: errors are retried at the next interval.
QCoro::Task<std::optional<Json>> waitTask(std::shared_ptr<const ApiClient> client, QString taskId, TaskWaitTiming timing = {});
// The same through the session's current client.
QCoro::Task<std::optional<Json>> waitTask(QString taskId);

}  // namespace nas
