#pragma once

#include "core/display_labels.h"
#include "core/live_text.h"
#include "nas_ui/scope/latest_answer_guard.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace nas {

// The load state of a page that shows one answer: loading, the last failure (worded when shown), and the numbering
// that keeps an older answer from replacing a newer one.
struct PhotoPageLoad {
    bool loading = true;
    // A reload leaves what is shown on screen until its answer comes (only the first load shows progress).
    bool keepContentOnReload = false;
    LiveText error;
    ui::LatestAnswerGuard answers;
};

// One load of a page: sets the loading flag (unless a reload keeps the content), clears the error and rebuilds; awaits the answer of `fetch()`; then,
// unless the page is gone or a newer load has started meanwhile, hands the answer to `apply` (or keeps the
// failure), clears the loading flag and rebuilds.
template <class Fetch, class Apply>
QCoro::Task<void> runPageLoad(QWidget* page, PhotoPageLoad& load, std::function<void()> rebuild, Fetch fetch, Apply apply) {
    QPointer<QWidget> self(page);
    const auto ticket = load.answers.next();
    if (!load.keepContentOnReload) load.loading = true;
    load.error.reset();
    rebuild();
    try {
        auto request = fetch();
        auto answer = co_await std::move(request);
        if (!self || !load.answers.isLatest(ticket)) co_return;
        apply(std::move(answer));
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (!self || !load.answers.isLatest(ticket)) co_return;
        load.error = failure;
    }
    load.loading = false;
    rebuild();
}

}  // namespace nas
