/*
 * Turns a throwing request into a result that the pages can test. apiPost and apiGet both go
 * through call, which awaits CompatApi::send, checks the answer's shape with _parse and wraps the
 * outcome. A transport error, a refusal by the server and an answer of the wrong shape all end in
 * the same place: one log line and a failure result.
 */
#include "features/music/shell/compat/base_api_service.h"

#include "core/display_labels.h"
#include "core/log_redaction.h"
#include "features/music/shell/compat/compat_api.h"
#include "nas_core/api/errors.h"

#include <QDebug>

namespace nas::music {
namespace {

const char* shapeName(AnswerShape shape) {
    switch (shape) {
    case AnswerShape::object: return "object";
    case AnswerShape::list: return "list";
    case AnswerShape::any: return "any";
    }
    // Reached only by a value outside the enumeration, as each named shape returns above.
    return "any";
}

}  // namespace

Json BaseApiService::_parse(Json value, AnswerShape shape) {
    // An object where a list is expected does not fit, even an empty one; with any, null passes
    // too.
    const bool fits = shape == AnswerShape::any || (shape == AnswerShape::object && value.is_object()) ||
                      (shape == AnswerShape::list && value.is_array());
    if (!fits)
        throw RecordTypeError(QStringLiteral("unexpected response type %1 for %2").arg(QLatin1String(jsonTypeName(value)),
                                                                                   QLatin1String(shapeName(shape))));
    return value;
}

QCoro::Task<ApiResponse<Json>> BaseApiService::apiPost(QString path, Json body, AnswerShape shape) const {
    return call(QStringLiteral("POST"), std::move(path), std::move(body), shape);
}

QCoro::Task<ApiResponse<Json>> BaseApiService::apiGet(QString path, AnswerShape shape) const {
    return call(QStringLiteral("GET"), std::move(path), std::nullopt, shape);
}

QCoro::Task<ApiResponse<Json>> BaseApiService::call(QString method, QString path, std::optional<Json> body,
                                                    AnswerShape shape) const {
    std::exception_ptr failure;
    try {
        // The path is passed on without a move because the log line after a failure still needs
        // it.
        QCoro::Task<Json> sent = CompatApi::send(method, path, std::move(body));
        Json answer = co_await std::move(sent);
        // _parse gets a copy, so that the untouched answer can be moved into the result beside the
        // checked data.
        Json data = _parse(answer, shape);
        // send returns only the body and throws from status 400 up, so 200 stands here for every
        // success.
        co_return ApiResponse<Json>::success(std::move(data), 200, std::move(answer));
    } catch (...) {
        failure = std::current_exception();
    }
    // The pages show the failure in words; its debug form goes to the log.
    qDebug().noquote() << QStringLiteral("[shell-music] %1 failed: %2").arg(path, redactSecrets(describeFailure(failure)));
    // Error texts may quote an address or a header, so the text for the page is redacted just like
    // the one for the log.
    co_return ApiResponse<Json>::failure(redactSecrets(errorMessageOf(failure)));
}

}  // namespace nas::music
