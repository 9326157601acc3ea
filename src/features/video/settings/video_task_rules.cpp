/*
 * Turns the server's task list into short status texts for the video libraries, without widgets or
 * state. _parseTasks filters and reads the answer, _aggregate condenses the tasks of one library
 * and kind into a summary with the help of videoTaskKindOf, and videoTaskStatusText puts that
 * summary into words. An answer without an items array gives an empty list, whereas a video task
 * with a wrongly typed count or error throws RecordTypeError and rejects the whole answer.
 */
#include "features/video/settings/video_task_rules.h"

#include "nas_core/api/errors.h"
#include "nas_core/api/json/lenient_json.h"
#include "nas_core/i18n.h"

#include <cmath>
#include <limits>

namespace nas {
namespace {

// A count member: a number (truncated), 0 when absent; anything else makes the answer unreadable.
qint64 countOf(const Json& task, const char* key) {
    const auto it = task.find(key);
    if (it == task.end() || it->is_null()) return 0;
    if (!it->is_number()) throw RecordTypeError(QStringLiteral("%1 is not a number").arg(QLatin1String(key)));
    const double value = it->get<double>();
    if (!std::isfinite(value)) return 0;
    // Converting a double outside the range of qint64 is undefined, so values from 9.2e18 on, just
    // under 2^63, are pinned to the limits; inside it, 12.9 becomes 12.
    return value >= 9.2e18 ? std::numeric_limits<qint64>::max() : value <= -9.2e18 ? std::numeric_limits<qint64>::min() : qint64(value);
}

// The payload may be an object or a string holding JSON. Parsing with exceptions off yields a
// discarded value for bad text, which fails the caller's is_object test, so the task merely lacks
// a library id.
Json payloadOf(const Json& task) {
    const auto it = task.find("payload");
    if (it == task.end()) return Json();
    if (it->is_string()) return Json::parse(it->get_ref<const std::string&>(), nullptr, false);
    return *it;
}

}  // namespace

std::vector<VideoTask> _parseTasks(const Json& answer) {
    std::vector<VideoTask> tasks;
    if (!answer.is_object()) return tasks;
    const auto items = answer.find("items");
    if (items == answer.end() || !items->is_array()) return tasks;
    for (const Json& entry : *items) {
        if (!entry.is_object()) continue;
        const QString type = lenient::textOr(entry, "type", QString());
        if (!type.startsWith(QLatin1String("video."))) continue;
        if (const auto error = entry.find("error"); error != entry.end() && !error->is_null() && !error->is_string())
            throw RecordTypeError(QStringLiteral("error is not text"));
        VideoTask task;
        task.type = type;
        task.state = lenient::textOr(entry, "state", QString());
        // Percent becomes a share: 42 gives 0.42. A missing or non-numeric value keeps the
        // default.
        if (const auto progress = entry.find("progress"); progress != entry.end() && progress->is_number())
            task.progress = progress->get<double>() / 100.0;
        const Json payload = payloadOf(entry);
        if (payload.is_object())
            if (const auto id = payload.find("libraryId"); id != payload.end() && !id->is_null()) task.libraryId = lenient::jsonText(*id);
        task.doneCount = countOf(entry, "done_count");
        task.totalCount = countOf(entry, "total_count");
        tasks.push_back(std::move(task));
    }
    return tasks;
}

// Matches by prefix, so a type such as video.scan.full counts as scan.
QString videoTaskKindOf(const QString& type) {
    if (type.startsWith(QLatin1String("video.scan"))) return QStringLiteral("scan");
    if (type.startsWith(QLatin1String("video.scrape"))) return QStringLiteral("scrape");
    if (type.startsWith(QLatin1String("video.subtitle"))) return QStringLiteral("subtitle");
    return QStringLiteral("other");
}

// Running outranks pending, which outranks finished tasks; no value means nothing matched. For
// done, done and failed the summary is failed, with done 2 and failed 1.
std::optional<VideoTaskAgg> _aggregate(const std::vector<VideoTask>& tasks, const QString& libraryId, const QString& kind) {
    std::vector<const VideoTask*> chosen;
    for (const VideoTask& task : tasks)
        if (task.libraryId == libraryId && videoTaskKindOf(task.type) == kind) chosen.push_back(&task);
    if (chosen.empty()) return std::nullopt;
    // The first running task in list order stands for the others.
    for (const VideoTask* task : chosen)
        if (task->state == QLatin1String("running"))
            return VideoTaskAgg{QStringLiteral("running"), task->progress, 0, 0, task->doneCount, task->totalCount};
    for (const VideoTask* task : chosen)
        if (task->state == QLatin1String("pending")) return VideoTaskAgg{QStringLiteral("pending")};
    const VideoTask* reference = nullptr;
    qint64 done = 0, failed = 0;
    for (const VideoTask* task : chosen) {
        // Later tasks overwrite earlier ones, so the last one with a total supplies the counts.
        if (task->totalCount > 0) reference = task;
        if (task->state == QLatin1String("failed")) ++failed;
        if (task->state == QLatin1String("done")) ++done;
    }
    return VideoTaskAgg{failed == 0 ? QStringLiteral("done") : QStringLiteral("failed"), 1.0, done, failed,
                        reference ? reference->doneCount : 0, reference ? reference->totalCount : 0};
}

QString videoTaskStatusText(const VideoTaskAgg& summary) {
    QString detail;
    // A total wins over the tallies: 3 of 10 puts 3/10 after the label, even for a failed summary.
    // Without a total, a failed one shows its number of failures.
    if (summary.totalCount >= 1)
        detail = QString::number(summary.doneCount) + QLatin1Char('/') + QString::number(summary.totalCount);
    else if (summary.state == QLatin1String("failed"))
        detail = QString::number(summary.failed);
    else if (summary.state == QLatin1String("done") && summary.done >= 1)
        detail = QString::number(summary.done);
    const QString label = nas::tr(QStringLiteral("video.task.state.") + summary.state);
    return detail.isEmpty() ? label : label + QLatin1Char(' ') + detail;
}

}  // namespace nas
