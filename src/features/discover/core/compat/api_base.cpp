/*
 * Runs GET and POST requests through one coroutine, which hands them to CompatApi and turns either
 * the answer or the exception into an ApiResponse. Parsing happens inside the same try block, so a
 * parser that throws ends as a failed response too.
 */
#include "features/discover/core/compat/api_base.h"

#include "core/display_labels.h"
#include "core/log_redaction.h"
#include "features/discover/core/compat/compat_api.h"
#include "nas_core/api/errors.h"

#include <QDebug>

namespace nas::discover {

Json ApiResponse::value(const char* key) const {
    if (!data || !data->is_object()) return Json();
    const auto it = data->find(key);
    return it == data->end() ? Json() : *it;
}

LiveText ApiResponse::failureText() const {
    // Redaction runs inside the wording function, so it applies again to the text made at each
    // reading.
    if (failure) return LiveText::wordedFailure(failure, [](const std::exception_ptr& f) { return redactSecrets(errorMessageOf(f)); });
    return LiveText::wordedBy([text = message] { return text; });
}

Json identityParser(Json map, int) { return map; }

std::optional<Json> _parse(const DataParser& parser, const Json& answer, DataKind kind) {
    if (answer.is_null()) return std::nullopt;
    // A parser takes precedence over the kind, and an answer that is no object reaches it as {}. A
    // List request therefore needs an empty parser: with the default identityParser, the array [1,
    // 2] would come out as an empty map.
    if (parser) return parser(answer.is_object() ? answer : Json::object(), 200);
    const bool fits = kind == DataKind::List ? answer.is_array() : answer.is_object();
    if (!fits) return std::nullopt;
    return answer;
}

QCoro::Task<ApiResponse> BaseApiService::apiGet(QString path, DataParser parser, Json queryParams) {
    co_return co_await _call(QStringLiteral("GET"), std::move(path), std::move(parser), std::move(queryParams), Json());
}

QCoro::Task<ApiResponse> BaseApiService::apiPost(QString path, Json body, DataParser parser, DataKind kind) {
    co_return co_await _call(QStringLiteral("POST"), std::move(path), std::move(parser), Json(), std::move(body), kind);
}

QCoro::Task<ApiResponse> BaseApiService::_call(QString method, QString path, DataParser parser, Json query, Json body,
                                               DataKind kind) {
    std::exception_ptr failure;
    try {
        // The path is copied, not moved like the other arguments, because the failure log below
        // still reads it.
        const Json answer = co_await CompatApi::send(std::move(method), path, std::move(body), std::move(query));
        co_return ApiResponse{true, _parse(parser, answer, kind), QString()};
    } catch (...) {
        failure = std::current_exception();
    }
    // Pages show the failure in words; its debug form, which can quote what was sent, goes to the log without
    // keys and cookies.
    qDebug().noquote() << QStringLiteral("[discover] %1 failed:").arg(path) << redactSecrets(describeFailure(failure));
    co_return ApiResponse{false, std::nullopt, redactSecrets(errorMessageOf(failure)), failure};
}

}  // namespace nas::discover
