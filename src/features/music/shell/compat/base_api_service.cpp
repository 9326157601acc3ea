#include "features/music/shell/compat/base_api_service.h"

#include "core/log_redaction.h"
#include "features/music/shell/compat/compat_api.h"

#include <QDebug>

namespace nas::music {
namespace {

const char* shapeName(AnswerShape shape) {
    switch (shape) {
    case AnswerShape::object: return "object";
    case AnswerShape::list: return "list";
    case AnswerShape::any: return "any";
    }
    return "any";
}

}  // namespace

Json BaseApiService::_parse(Json value, AnswerShape shape) {
    const bool fits = shape == AnswerShape::any || (shape == AnswerShape::object && value.is_object()) ||
                      (shape == AnswerShape::list && value.is_array());
    if (!fits)
        throw CompatError(QStringLiteral("unexpected response type %1 for %2").arg(QLatin1String(jsonTypeName(value)),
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
    QString failure;
    try {
        QCoro::Task<Json> sent = CompatApi::send(method, path, std::move(body));
        Json answer = co_await std::move(sent);
        Json data = _parse(answer, shape);
        co_return ApiResponse<Json>::success(std::move(data), 200, std::move(answer));
    } catch (const Error& e) {
        failure = e.toString();
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    qDebug().noquote() << QStringLiteral("[shell-music] %1 failed: %2").arg(path, redactSecrets(failure));
    co_return ApiResponse<Json>::failure(failure);
}

}  // namespace nas::music
