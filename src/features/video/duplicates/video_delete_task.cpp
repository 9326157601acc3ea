/*
 * Turns the loosely typed answers of a deletion task into typed values and polls the task until it
 * ends. The start answer gives the id that awaitDeleteTask asks for; each poll becomes a
 * DeleteProgress for the caller's callback, and the last map goes to readDeleteOutcome. A wait
 * that ran out returns a map with the state "canceled", so a timeout is read the same way as a
 * real end.
 */
#include "features/video/duplicates/video_delete_task.h"

#include "nas_core/api/client.h"
#include "core/live_text.h"
#include "nas_core/api/errors.h"
#include "nas_core/api/json/lenient_json.h"
#include "nas_core/i18n.h"

#include <QElapsedTimer>
#include <qcoro/qcorotimer.h>

#include <algorithm>

namespace nas {
namespace {

QString textMember(const Json& map, const char* key) {
    return map.is_object() ? lenient::textOr(map, key, QString()) : QString();
}

qint64 wholeMember(const Json& map, const char* key) { return map.is_object() ? lenient::wholeOrZero(map, key) : 0; }

// The length of the task result's list `key`, when the ended task carries one.
std::optional<qint64> resultListSize(const Json& task, const char* key) {
    // A missing list and an empty one differ: nullopt lets the caller fall back to a counter,
    // while 0 is a real count.
    if (!task.is_object() || !task.contains("result") || !task["result"].is_object()) return std::nullopt;
    const Json& result = task["result"];
    if (!result.contains(key) || !result[key].is_array()) return std::nullopt;
    return qint64(result[key].size());
}

}  // namespace

DeleteTaskStart readDeleteTaskStart(const Json& answer, qint64 idCount) {
    const QString taskId = textMember(answer, "taskId");
    // Without an id there is nothing to poll. An answer that is not an object ends here too, since
    // textMember gives it an empty id.
    if (taskId.isEmpty()) throw FormatError(QStringLiteral("empty taskId"));
    const bool hasTotal = answer.contains("total") && answer["total"].is_number();
    return {taskId, hasTotal ? wholeMember(answer, "total") : idCount};
}

DeleteProgress readDeleteProgress(const Json& task, qint64 expectedTotal) {
    const qint64 total = wholeMember(task, "total_count");
    // A total of 0 means not known yet: with 12 expected, the count reads 0/12 until the server
    // sends its own.
    return {wholeMember(task, "done_count"), total >= 1 ? total : expectedTotal, textMember(task, "state")};
}

std::optional<double> deleteProgressFraction(const DeleteProgress& progress) {
    // The state comes first, so a finished task fills the bar even if its counters lag or its
    // total is missing.
    if (progress.state == QLatin1String("done")) return 1.0;
    if (progress.total < 1) return std::nullopt;
    return std::clamp(double(progress.done) / double(progress.total), 0.0, 1.0);
}

QString deleteProgressCount(const DeleteProgress& progress) {
    return progress.total < 1 ? QString::number(progress.done)
                              : QString::number(progress.done) + QLatin1Char('/') + QString::number(progress.total);
}

bool deleteTaskEnded(const QString& state) {
    return state == QLatin1String("done") || state == QLatin1String("failed") || state == QLatin1String("canceled");
}

DeleteOutcome readDeleteOutcome(const Json& task, qint64 idCount) {
    DeleteOutcome outcome;
    // The task counts the ids it handled; its result lists the ones actually removed.
    const std::optional<qint64> removed = resultListSize(task, "done");
    // A result list of 7 wins over a done_count of 10.
    outcome.done = removed.value_or(wholeMember(task, "done_count"));
    const QString state = textMember(task, "state");
    if (state == QLatin1String("failed")) {
        const QString error = textMember(task, "error");
        outcome.message = LiveText::wordedBy([error = error.isEmpty() ? QStringLiteral("failed") : error] { return error; });
    } else if (state == QLatin1String("canceled")) {
        outcome.message = LiveText::wordedBy([] { return tr(QStringLiteral("video.dup.deleteTaskTimeout")); });
    }
    // Ids not reported as removed count as failed: 10 ids with 7 removed give 3. The server's own
    // list of failures is used only when a list of removed ids stands beside it; the clamp keeps
    // the number between 0 and idCount.
    outcome.failed = removed ? resultListSize(task, "failed").value_or(std::clamp<qint64>(idCount - outcome.done, 0, idCount))
                             : std::clamp<qint64>(idCount - outcome.done, 0, idCount);
    return outcome;
}

QCoro::Task<Json> awaitDeleteTask(std::shared_ptr<const ApiClient> client, QString taskId, qint64 total,
                                  std::function<void(const DeleteProgress&)> publish, std::function<bool()> alive,
                                  TaskWaitTiming timing) {
    QElapsedTimer clock;
    clock.start();
    // The limit is checked before the pause, so the wait can run past it by one interval and one
    // request.
    while (alive() && clock.elapsed() < timing.limit.count()) {
        co_await QCoro::sleepFor(timing.interval);
        if (!alive()) break;  // nothing more to ask for a page that is gone
        QCoro::Task<Json> asking = client->tasksGet(taskId);
        Json task = co_await std::move(asking);
        const DeleteProgress progress = readDeleteProgress(task, total);
        publish(progress);
        if (deleteTaskEnded(progress.state)) co_return task;
    }
    co_return Json{{"state", "canceled"}};
}

}  // namespace nas
