#pragma once

#include "nas_core/api/json/json_value.h"

#include <QString>

#include <optional>

namespace nas::music {

// The result of one music service call. Music services never throw: a failure is a response with a message.
// (Not the transport's nas::ApiResponse, which is one HTTP exchange.)
template <class T>
struct ApiResponse {
    bool isSuccess = false;
    std::optional<T> data;
    std::optional<QString> message;
    std::optional<int> code;
    std::optional<Json> rawResponse;

    static ApiResponse success(T data, std::optional<int> code = 200, std::optional<Json> rawResponse = std::nullopt,
                               std::optional<QString> message = std::nullopt) {
        return {true, std::move(data), std::move(message), code, std::move(rawResponse)};
    }
    static ApiResponse failure(QString message, std::optional<int> code = std::nullopt,
                               std::optional<Json> rawResponse = std::nullopt) {
        return {false, std::nullopt, std::move(message), code, std::move(rawResponse)};
    }
    // The same failure carried over to a response of another type.
    template <class U>
    ApiResponse<U> failureAs() const {
        return {false, std::nullopt, message, code, rawResponse};
    }
};

}  // namespace nas::music
