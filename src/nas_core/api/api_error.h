#pragma once

#include "nas_core/api/errors.h"
#include "nas_core/api/json/json_value.h"
#include "nas_core/api/transport.h"

#include <variant>

namespace nas {

// The failure of a server call that got an answer outside 200..299. Its text form is fixed: callers parse it.
class ApiError : public Error {
public:
    ApiError(qint64 status, QString code, QString message);

    // A decoded error body: a JSON value, or the lenient text of a body that is not JSON.
    using BodyValue = std::variant<Json, QString>;

    static ApiError from(const ApiResponse& response);
    static ApiError fromResponse(qint64 status, const BodyValue& body);

    qint64 status() const { return _status; }
    const QString& code() const { return _code; }
    const QString& errorMessage() const { return _errorMessage; }
    bool isUnauthorized() const { return _status == 401; }
    bool isForbidden() const { return _status == 403; }

    // "ApiError(<status> <code>): <message>"
    QString toString() const override;

private:
    qint64 _status;
    QString _code;
    QString _errorMessage;
};

// Text form of any decoded JSON value: strings as they are, numbers by the shared formatter, true/false,
// null as "null", arrays and objects as compact JSON.
QString jsonValueText(const Json& value);

}  // namespace nas
