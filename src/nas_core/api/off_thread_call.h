#pragma once

#include "nas_core/api/client.h"
#include "nas_core/api/record.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <type_traits>

class QThreadPool;

namespace nas {

// The threads that decode and read the server's answers: their own, so that an answer never waits behind the
// pictures the background pool decodes for the page before.
QThreadPool* answerReaders();

// Answers up to this size are decoded on the caller's thread; a larger one would hold the event loop for longer
// than handing it to a worker costs.
inline constexpr qsizetype kInlineAnswerBytes = 4096;

enum class ReadAnswerOn { bySize, worker };

// Runs `read` over a received answer (decoding it and reading it into values): on the calling thread for a body of
// at most kInlineAnswerBytes, else on a thread of answerReaders(), from where what it raises comes back. The caller
// resumes on its own thread. `read` touches nothing shared but what it fills in for the caller, who waits for it.
QCoro::Task<void> readAnswer(ApiResponse response, std::function<void(const ApiResponse&)> read,
                             ReadAnswerOn on = ReadAnswerOn::bySize);

namespace off_thread_detail {

// Sends the request through the client's transport on the calling thread and raises ApiError outside 200..299;
// the body is left undecoded.
QCoro::Task<ApiResponse> sendChecked(const ApiClient& client, ApiRequest request);

}  // namespace off_thread_detail

// Runs one request like ApiClient::callJson, but hands the decoded JSON object to `read` on an answer reader's
// thread whatever the answer's size, so that reading a long list into values never stalls the event loop either;
// the value comes back to the caller's thread. The transport completes on the caller's thread first, so the
// session's response hook (sign-out on 401) has run before any worker step. `read` must touch nothing shared.
template <class Read>
QCoro::Task<std::invoke_result_t<Read, Json>> callOffThread(const ApiClient& client, ApiRequest request, Read read) {
    std::optional<std::invoke_result_t<Read, Json>> value;
    ApiResponse response = co_await off_thread_detail::sendChecked(client, std::move(request));
    co_await readAnswer(
        std::move(response),
        [&value, read = std::move(read)](const ApiResponse& answer) { value.emplace(read(ApiClient::_asMap(ApiClient::_decode(answer)))); },
        ReadAnswerOn::worker);
    co_return std::move(*value);
}

// callOffThread for an answer that is one record, read with the record's own reader.
template <RecordType R>
QCoro::Task<R> callRecordOffThread(const ApiClient& client, ApiRequest request) {
    return callOffThread(client, std::move(request), [](const Json& object) { return R::fromJson(object); });
}

}  // namespace nas
