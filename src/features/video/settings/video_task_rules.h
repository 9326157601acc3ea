#pragma once

#include "nas_core/api/json/json_value.h"

#include <QString>

#include <optional>
#include <vector>

namespace nas {

// One server task of the video area, as the task panel reads it.
struct VideoTask {
    QString type;
    QString state;
    double progress = 0;  // 0..1 as the server reports it in percent; not held to the range here
    std::optional<QString> libraryId;
    qint64 doneCount = 0;
    qint64 totalCount = 0;
};

// The summary of one kind of task ("scan", "scrape", "subtitle") for one library.
struct VideoTaskAgg {
    QString state;  // "running", "pending", "done" or "failed"
    double progress = 0;
    qint64 done = 0;
    qint64 failed = 0;
    qint64 doneCount = 0;
    qint64 totalCount = 0;
};

// The video tasks of a task list answer ("video." types only), in the answer's order. A payload may come as the
// text of a JSON object. A video task whose counts are not numbers or whose error is not text makes the whole
// answer unreadable (RecordTypeError), so the caller keeps what it had.
std::vector<VideoTask> _parseTasks(const Json& answer);
// "scan", "scrape", "subtitle" or "other".
QString videoTaskKindOf(const QString& type);
// The summary of the tasks of one kind for one library; none when there are none.
std::optional<VideoTaskAgg> _aggregate(const std::vector<VideoTask>& tasks, const QString& libraryId, const QString& kind);
// The status text of a kind line: the state's label, and the counts when there are any.
QString videoTaskStatusText(const VideoTaskAgg& summary);

}  // namespace nas
