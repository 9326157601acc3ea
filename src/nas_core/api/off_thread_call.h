#pragma once

#include "nas_core/api/client.h"
#include "nas_core/api/record.h"

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>

#include <exception>
#include <memory>
#include <optional>
#include <type_traits>

namespace nas {

namespace off_thread_detail {

// Sends the request through the client's transport on the calling thread and raises ApiError outside 200..299;
// the body is left undecoded.
QCoro::Task<ApiResponse> sendChecked(const ApiClient& client, ApiRequest request);

// The threads that read answers: their own, so that an answer never waits behind the images the shared pool decodes
// for the page before.
QThreadPool* answerReaders();

}  // namespace off_thread_detail

// Runs one request like ApiClient::callJson, but decodes the answer and hands the JSON object to `read` on a worker
// thread, so that a multi-megabyte answer never stalls the event loop; the value comes back to the caller's thread.
// The transport completes on the caller's thread first, so the session's response hook (sign-out on 401) has run
// before any worker step. `read` must touch nothing shared.
template <class Read>
QCoro::Task<std::invoke_result_t<Read, Json>> callOffThread(const ApiClient& client, ApiRequest request, Read read) {
    using T = std::invoke_result_t<Read, Json>;
    struct Outcome {
        std::optional<T> value;
        std::exception_ptr error;
    };
    const ApiResponse response = co_await off_thread_detail::sendChecked(client, std::move(request));
    // A shared pointer, so that the (possibly large) value is moved, never copied, on the caller's thread.
    auto work = [response, read = std::move(read)]() {
        auto result = std::make_shared<Outcome>();
        try {
            result->value.emplace(read(ApiClient::_asMap(ApiClient::_decode(response))));
        } catch (...) {
            result->error = std::current_exception();
        }
        return result;
    };
    // Named, not a temporary of the co_await expression: GCC mishandles such temporaries across the suspension.
    QFuture<std::shared_ptr<Outcome>> future = QtConcurrent::run(off_thread_detail::answerReaders(), std::move(work));
    const std::shared_ptr<Outcome> outcome = co_await future;
    if (outcome->error) std::rethrow_exception(outcome->error);
    co_return std::move(*outcome->value);
}

// callOffThread for an answer that is one record, read with the record's own reader.
template <RecordType R>
QCoro::Task<R> callRecordOffThread(const ApiClient& client, ApiRequest request) {
    return callOffThread(client, std::move(request), [](const Json& object) { return R::fromJson(object); });
}

}  // namespace nas
