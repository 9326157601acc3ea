/*
 * Turns an answer of the server into an ApiError with a status, a code and a readable message.
 * ApiError::from chooses how to read the body (empty, JSON, or else plain text) and passes it to
 * fromResponse. That takes code and message out of a JSON object, with "UNKNOWN" and a text such
 * as "HTTP 502" standing in for missing ones; any other body has no code and serves as the message
 * itself.
 */
#include "nas_core/api/api_error.h"

#include "nas_core/api/json/json_writer.h"
#include "nas_core/api/json/number_format.h"

#include <cmath>

namespace nas {
namespace {

// Code and message go in with one arg() call, so a "%3" inside the code is not taken for a
// placeholder.
QString formatText(qint64 status, const QString& code, const QString& message) {
    return QStringLiteral("ApiError(%1 %2): %3").arg(status).arg(code, message);
}

const Json* presentMember(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return nullptr;
    return &*it;
}

QString httpStatusText(qint64 status) { return QStringLiteral("HTTP %1").arg(status); }

}  // namespace

QString jsonValueText(const Json& value) {
    switch (value.type()) {
    case Json::value_t::string: return jsonString(value);
    case Json::value_t::boolean: return value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    case Json::value_t::number_integer: return QString::number(value.get<std::int64_t>());
    // Kept apart from the signed case so that values above the int64 range print unchanged.
    case Json::value_t::number_unsigned: return QString::number(value.get<std::uint64_t>());
    case Json::value_t::number_float: {
        const double d = value.get<double>();
        return std::isfinite(d) ? formatDoubleText(d) : QString::number(d);
    }
    case Json::value_t::null: return QStringLiteral("null");
    default:
        try {
            return QString::fromStdString(writeJson(value));
        } catch (const std::exception&) {
            return QString();
        }
    }
}

// The base is initialised before the members, so formatText reads code and message before they are
// moved away.
ApiError::ApiError(qint64 status, QString code, QString message)
    : Error(formatText(status, code, message)), _status(status), _code(std::move(code)), _errorMessage(std::move(message)) {}

QString ApiError::toString() const { return formatText(_status, _code, _errorMessage); }

ApiError ApiError::from(const ApiResponse& response) {
    if (response.body().isEmpty()) return fromResponse(response.status(), Json(nullptr));
    try {
        return fromResponse(response.status(), response.json());
    } catch (const std::exception&) {
        return fromResponse(response.status(), response.text());
    }
}

ApiError ApiError::fromResponse(qint64 status, const BodyValue& body) {
    if (const Json* json = std::get_if<Json>(&body); json && json->is_object()) {
        // Example: status 423 with {"error":"LOCKED","message":null} gives code LOCKED and message
        // "HTTP 423", as null counts as missing.
        const Json* code = presentMember(*json, "code");
        if (!code) code = presentMember(*json, "error");
        const Json* message = presentMember(*json, "message");
        QString messageText = message ? jsonValueText(*message) : QString();
        if (messageText.isEmpty()) messageText = httpStatusText(status);
        return ApiError(status, code ? jsonValueText(*code) : QStringLiteral("UNKNOWN"), messageText);
    }
    if (const QString* text = std::get_if<QString>(&body)) return ApiError(status, QStringLiteral("UNKNOWN"), *text);
    const Json& json = std::get<Json>(body);
    return ApiError(status, QStringLiteral("UNKNOWN"), json.is_null() ? httpStatusText(status) : jsonValueText(json));
}

}  // namespace nas
