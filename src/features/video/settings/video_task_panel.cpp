/*
 * Keeps the task list and statistics of the video libraries current and draws them as a card. The
 * poll timer, the refresh button and the follow-ups of _recountStats and _fillActors lead to
 * _loadTasks, while _loadStats fetches the statistics. Accepted answers go into _tasks or _stats
 * and emit changed, on which the cards from _tasksPanel rebuild their content. The methods are
 * coroutines that can outlast the panel, so after a wait they test a QPointer to it before
 * touching members.
 */
#include "features/video/settings/video_task_panel.h"

#include "core/api_session.h"
#include "core/live_text.h"
#include "core/display_labels.h"
#include "features/video/settings/video_task_card.h"
#include "nas_core/api/client.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_ui/feedback/nas_snack.h"
#include "nas_ui/scope/child_slot.h"
#include "nas_ui/scope/nas_poll_timer.h"

#include <QVBoxLayout>
#include <QWidget>
#include <qcoro/qcorotimer.h>

#include <utility>

namespace nas {

VideoTaskPanel::VideoTaskPanel(QWidget* page, ApiSession& session, std::chrono::milliseconds pollInterval)
    : QObject(page), _page(page), _session(session) {
    _poll = new ui::NasPollTimer(page, pollInterval, [this] { return _loadTasks(); });
}

QCoro::Task<void> VideoTaskPanel::_loadTasks() {
    // One task request at a time, whoever asks (the poll, the refresh button, the page load): a call while one is
    // under way asks for one more round after it, so the newest state still arrives.
    if (_tasksInFlight) {
        _tasksAgain = true;
        co_return;
    }
    QPointer<VideoTaskPanel> self(this);
    _tasksInFlight = true;
    do {
        _tasksAgain = false;
        // Taking the flag clears it, so one click reports at most one failure. A click during a
        // running round sets it for the round that follows, and that one does the reporting;
        // rounds nobody clicked for fail silently.
        const bool tell = std::exchange(_tellTasksFailure, false);
        const auto ticket = _taskLoads.next();
        // The shared pointer keeps the client alive through the wait, even if the session takes
        // another one meanwhile.
        const std::shared_ptr<const ApiClient> client = _session.clientPtr();
        try {
            QCoro::Task<Json> asking = client->tasksList();
            const Json answer = co_await std::move(asking);
            // An unreadable answer throws here and is handled like a failed request, leaving
            // _tasks untouched.
            std::vector<VideoTask> tasks = _parseTasks(answer);
            if (!self) co_return;
            if (_page && _taskLoads.isLatest(ticket)) {
                _tasks = std::move(tasks);
                emit changed();
            }
        } catch (...) {
            // The panel keeps what it shows; a round the user asked for says why it failed.
            const std::exception_ptr failure = std::current_exception();
            if (!self) co_return;
            if (tell && _page) ui::NasSnack::show(_page, LiveText::withFailure(QStringLiteral("common.loadFailed"), failure));
        }
    } while (_tasksAgain && _page);
    _tasksInFlight = false;
}

QCoro::Task<void> VideoTaskPanel::_refreshTasksAsked() {
    _tellTasksFailure = true;
    co_await _loadTasks();
}

QCoro::Task<LiveText> VideoTaskPanel::_loadStats() {
    QPointer<VideoTaskPanel> self(this);
    const auto ticket = _statLoads.next();
    const std::shared_ptr<const ApiClient> client = _session.clientPtr();
    std::exception_ptr failure;
    try {
        QCoro::Task<Json> asking = client->videoScrapeProgress();
        const Json answer = co_await std::move(asking);
        if (self && _page && _statLoads.isLatest(ticket)) {
            // An answer without a latest object, such as {"latest": null}, clears the statistics,
            // and the card then shows its short form; a failed request leaves them.
            const auto latest = answer.is_object() ? answer.find("latest") : answer.end();
            if (answer.is_object() && latest != answer.end() && latest->is_object()) _stats = *latest;
            else _stats.reset();
            emit changed();
        }
    } catch (...) {
        // The card keeps what it shows; the caller says why.
        failure = std::current_exception();
    }
    co_return failure ? LiveText::withFailure(QStringLiteral("common.loadFailed"), failure) : LiveText();
}

// Asks the server to recount, then loads the statistics until _stats holds something, at most
// kRecountTries times. With the defaults that is up to 6 waits of 400 ms, 2400 ms in all plus the
// time of the requests.
QCoro::Task<void> VideoTaskPanel::_recountStats() {
    if (_recounting) co_return;
    QPointer<VideoTaskPanel> self(this);
    _recounting = true;
    emit changed();
    const std::shared_ptr<const ApiClient> client = _session.clientPtr();
    try {
        QCoro::Task<Json> refreshing = client->videoScrapeProgressRefresh();
        co_await std::move(refreshing);
        LiveText failure;
        for (int attempt = 0; attempt < kRecountTries; ++attempt) {
            if (!self) co_return;
            co_await QCoro::sleepFor(_recountWait);
            if (!self || !_page) co_return;
            QCoro::Task<LiveText> loading = _loadStats();
            // Holds the last attempt's outcome: a later load that succeeds empties it again.
            failure = co_await std::move(loading);
            if (!self || !_page) co_return;
            if (_stats) break;
        }
        // Statistics that never came because the server failed: said, rather than a card that stays as it was.
        if (!_stats && failure) ui::NasSnack::show(_page, failure, true);
        QCoro::Task<void> loadingTasks = _loadTasks();
        co_await std::move(loadingTasks);
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (self && _page) ui::NasSnack::show(_page, LiveText(failure));
    }
    // Reached after success and failure alike; a flag left set would keep the spinner and turn
    // away later recounts.
    if (!self || !_page) co_return;
    _recounting = false;
    emit changed();
}

QCoro::Task<void> VideoTaskPanel::_fillActors() {
    QPointer<VideoTaskPanel> self(this);
    // Looked up before the wait, so the result can still be announced when the page has gone, as
    // long as the host exists.
    ui::NasSnackHost* host = _page ? ui::NasSnackHost::of(_page) : nullptr;
    QPointer<ui::NasSnackHost> snacks(host);
    const std::shared_ptr<const ApiClient> client = _session.clientPtr();
    try {
        QCoro::Task<Json> rebuilding = client->videoJpActorRebuild();
        co_await std::move(rebuilding);
        if (self) {
            QCoro::Task<void> loading = _loadTasks();
            co_await std::move(loading);
        }
        if (snacks) ui::NasSnack::showOn(snacks, ui::translated(QStringLiteral("video.stats.actorFillQueued")));
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (snacks) ui::NasSnack::showOn(snacks, LiveText(failure));
    }
}

QWidget* VideoTaskPanel::_tasksPanel(const std::vector<VideoLibraryItem>& libraries) {
    auto* card = new QWidget;
    card->setObjectName(QStringLiteral("videoTaskPanel"));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(0, 0, 0, 0);
    QPointer<VideoTaskPanel> self(this);
    // The callbacks hold a guarded pointer, so a click after the panel is gone does nothing.
    const VideoTaskCardActions actions{
        [self] { if (self) runDetached(self->_refreshTasksAsked()); },
        [self] { if (self) runDetached(self->_recountStats()); },
        [self] { if (self) runDetached(self->_fillActors()); },
    };
    // connect stores its own copy of redraw; sharing this holder lets that copy find and discard
    // the content drawn by the first call below.
    auto content = std::make_shared<QPointer<QWidget>>();
    const auto redraw = [this, column, content, libraries, actions] {
        if (*content) ui::discardWidget(*content);
        QWidget* next = videoTaskCardContent(_tasks, _stats, _recounting, libraries, actions);
        *content = next;
        column->addWidget(next);
    };
    redraw();
    // With card as context the connection ends with it, so column is not used after its deletion.
    // The libraries were copied, so a changed list needs a new card.
    connect(this, &VideoTaskPanel::changed, card, redraw);
    return card;
}

}  // namespace nas

#include "moc_video_task_panel.cpp"
