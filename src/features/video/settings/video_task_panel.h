#pragma once

#include "core/live_text.h"
#include "features/video/settings/video_task_rules.h"
#include "nas_core/api/models/video_libraries.h"
#include "nas_ui/scope/latest_answer_guard.h"

#include <QObject>
#include <QPointer>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace nas {

class ApiSession;

namespace ui {
class NasPollTimer;
}

// What the server does for the video libraries (their scan, scrape and subtitle tasks) and its scraping
// statistics. The task list is polled while `page` is shown; whoever asks, one task request is in flight at a time
// and a request asked for meanwhile follows it. Failed loads keep what was shown.
class VideoTaskPanel : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kPollInterval{2000};
    // How long a recount waits between its statistics loads, and how many it makes at most.
    static constexpr std::chrono::milliseconds kRecountWait{400};
    static constexpr int kRecountTries = 6;

    VideoTaskPanel(QWidget* page, ApiSession& session, std::chrono::milliseconds pollInterval = kPollInterval);

    const std::vector<VideoTask>& tasks() const { return _tasks; }
    const std::optional<Json>& stats() const { return _stats; }
    bool recounting() const { return _recounting; }
    // Whether a load of the tasks (with any round asked for meanwhile) is under way.
    bool tasksLoading() const { return _tasksInFlight; }
    ui::NasPollTimer* poll() const { return _poll; }
    void setRecountWait(std::chrono::milliseconds wait) { _recountWait = wait; }

    QCoro::Task<void> _loadTasks();
    // The load asked for with the refresh button: the round it starts (or asks for) says why it failed.
    QCoro::Task<void> _refreshTasksAsked();
    // The words of its failure; none when it loaded.
    QCoro::Task<LiveText> _loadStats();
    QCoro::Task<void> _recountStats();
    QCoro::Task<void> _fillActors();

    // The panel's card for these libraries; it redraws itself whenever the tasks or statistics change.
    QWidget* _tasksPanel(const std::vector<VideoLibraryItem>& libraries);

signals:
    void changed();

private:
    QPointer<QWidget> _page;
    ApiSession& _session;
    std::vector<VideoTask> _tasks;
    std::optional<Json> _stats;
    bool _recounting = false;
    std::chrono::milliseconds _recountWait = kRecountWait;
    ui::LatestAnswerGuard _taskLoads;
    bool _tasksInFlight = false;
    bool _tasksAgain = false;
    bool _tellTasksFailure = false;
    ui::LatestAnswerGuard _statLoads;
    ui::NasPollTimer* _poll;
};

}  // namespace nas
