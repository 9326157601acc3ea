#pragma once

#include "nas_core/api/answer_reader.h"
#include "nas_core/api/client.h"

#include <qcoro/qcorotask.h>

#include <optional>
#include <type_traits>

namespace nas {

// Runs one request like ApiClient::callRecord, for an answer that a reader of the caller's own reads into values: the
// decoded JSON object goes to `read` off the caller's thread when the answer is long (readAnswer), and the value
// comes back to the caller's thread. The transport completes on the caller's thread first, so the session's
// response hook (sign-out on 401) has run before any worker step. `read` must touch nothing shared.
template <class Read>
QCoro::Task<std::invoke_result_t<Read, Json>> callOffThread(const ApiClient& client, ApiRequest request, Read read) {
    std::optional<std::invoke_result_t<Read, Json>> value;
    ApiResponse response = co_await client._send(std::move(request));
    co_await readAnswer(std::move(response), [&value, read = std::move(read)](const ApiResponse& answer) {
        value.emplace(read(ApiClient::_asMap(ApiClient::_decode(answer))));
    });
    co_return std::move(*value);
}

}  // namespace nas
