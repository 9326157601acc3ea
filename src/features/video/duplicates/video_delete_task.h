#pragma once

// Reading the answers of a deletion task: its start, its progress and its end.

#include "core/task_waiter.h"
#include "core/live_text.h"
#include "nas_core/api/json/json_value.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace nas {

struct DeleteTaskStart {
    QString taskId;
    qint64 total = 0;
};
// The task's id and expected total (`idCount` when the answer has none); FormatError "empty taskId" without an id.
DeleteTaskStart readDeleteTaskStart(const Json& answer, qint64 idCount);

// One published progress value of the task; `total` below 1 means not yet known.
struct DeleteProgress {
    qint64 done = 0;
    qint64 total = 0;
    QString state;
};
// The progress of one poll: the server's total when it knows one, else the expected total.
DeleteProgress readDeleteProgress(const Json& task, qint64 expectedTotal);
// The bar's value: 1 when done, else done / total within 0..1; none (an indeterminate bar) without a total.
std::optional<double> deleteProgressFraction(const DeleteProgress& progress);
// "3/10", or "3" without a total.
QString deleteProgressCount(const DeleteProgress& progress);
// Whether the task has ended.
bool deleteTaskEnded(const QString& state);

struct DeleteOutcome {
    qint64 done = 0;
    qint64 failed = 0;
    LiveText message;  // said instead of the counts
};
// What the final task map means for `idCount` ids.
DeleteOutcome readDeleteOutcome(const Json& task, qint64 idCount);

// Polls the task every `timing.interval`, publishing each progress, until it ends (its map is returned), `alive`
// turns false or `timing.limit` passes (then a map whose state is "canceled"). Unlike `waitTask`, a failed poll ends
// the wait with that failure: the caller reports it.
inline constexpr TaskWaitTiming kDeleteTaskTiming{std::chrono::milliseconds(700), std::chrono::seconds(900)};
QCoro::Task<Json> awaitDeleteTask(std::shared_ptr<const ApiClient> client, QString taskId, qint64 total,
                                  std::function<void(const DeleteProgress&)> publish, std::function<bool()> alive,
                                  TaskWaitTiming timing = kDeleteTaskTiming);

}  // namespace nas
