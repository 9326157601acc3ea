#pragma once

#include "core/api_session.h"
#include "core/display_labels.h"
#include "core/live_text.h"
#include "nas_core/api/client.h"
#include "nas_ui/paint/icons.h"
#include "nas_ui/scope/latest_answer_guard.h"

#include <QPointer>
#include <qcoro/qcorotask.h>

#include <QMargins>
#include <QString>

#include <functional>
#include <optional>

class QScrollArea;
class QVBoxLayout;
class QWidget;

namespace nas {

// What a page that loads one answer shows in place of its content: a spinner while loading, the error with a
// retry (object name "videoPageError"), the empty state ("videoPageEmpty").
struct VideoBodyStates {
    bool loading = false;
    LiveText error;
    std::function<void()> retry;
    bool empty = false;
    QString emptyText;
    ui::NasIcon emptyIcon = ui::NasIcon::movie;
};

// The load state of a page that loads one answer; the newest load wins.
struct VideoLoadState {
    bool loading = true;
    LiveText error;
    ui::LatestAnswerGuard loads;
    // Reloads keep what is shown (the content or the error) until their answer instead of showing the spinner.
    bool quietReload = false;
};

// Marks the page loading and redraws it (unless it reloads quietly), asks the server through `ask`, then - while the
// page lives and this is its newest load - hands the answer to `store`, or keeps the failure as the page's
// error (what is shown stays underneath), and redraws.
template <class Answer>
QCoro::Task<void> runVideoLoad(QWidget* page, ApiSession& session, VideoLoadState& state, std::function<void()> redraw,
                               std::function<QCoro::Task<Answer>(const ApiClient&)> ask, std::function<void(Answer)> store) {
    QPointer<QWidget> self(page);
    const auto ticket = state.loads.next();
    if (!state.quietReload) {
        state.loading = true;
        state.error.reset();
        redraw();
    }
    const std::shared_ptr<const ApiClient> client = session.clientPtr();
    try {
        QCoro::Task<Answer> asking = ask(*client);
        Answer answer = co_await std::move(asking);
        if (!self || !state.loads.isLatest(ticket)) co_return;
        state.error.reset();
        store(std::move(answer));
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (!self || !state.loads.isLatest(ticket)) co_return;
        state.error = failure;
    }
    state.loading = false;
    redraw();
}

// The answer of a secondary request, or none when it failed: such failures keep what is shown and say nothing.
template <class Answer>
QCoro::Task<std::optional<Answer>> answerOrNone(QCoro::Task<Answer> asking) {
    std::optional<Answer> answer;
    try {
        answer = co_await std::move(asking);
    } catch (...) {
        answer.reset();
    }
    co_return answer;
}

// Puts the body for `states` (or `content()` when none applies) at the end of `column` in place of `body`.
void replaceVideoBody(QVBoxLayout* column, QWidget*& body, const VideoBodyStates& states, const std::function<QWidget*()>& content);

// A frameless scrolling column; `rows` is set to its layout.
QScrollArea* videoScrollColumn(QVBoxLayout*& rows, QMargins margins, int spacing);

}  // namespace nas
