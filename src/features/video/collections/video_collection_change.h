#pragma once

#include "core/api_session.h"
#include "core/live_text.h"
#include "core/display_labels.h"
#include "nas_core/api/client.h"
#include "nas_ui/feedback/nas_snack.h"

#include <QPointer>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace nas {

// Sends one change of a collection page through `send`: the answer while `page` lives; none when it failed (its text
// then shows on the page, if the page is still there) or the page has gone meanwhile.
template <class Answer>
QCoro::Task<std::optional<Answer>> sendCollectionChange(QWidget* page, ApiSession& session, std::function<QCoro::Task<Answer>(const ApiClient&)> send) {
    QPointer<QWidget> self(page);
    const std::shared_ptr<const ApiClient> client = session.clientPtr();
    try {
        QCoro::Task<Answer> sending = send(*client);
        Answer answer = co_await std::move(sending);
        if (!self) co_return std::nullopt;
        std::optional<Answer> sent(std::move(answer));
        co_return sent;
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (self) ui::NasSnack::show(self, LiveText(failure), true);
    }
    co_return std::nullopt;
}

}  // namespace nas
