/*
 * Collects the parts of one server call through setters that can be chained. A bad argument does
 * not interrupt the chain: fail() stores it, so throwIfInvalid() has to run before the collected
 * path and query are sent.
 */
#include "nas_core/api/api_request.h"

#include "nas_core/api/errors.h"
#include "nas_core/api/json/number_format.h"
#include "nas_core/api/json/percent_encoding.h"

#include <cmath>

namespace nas {

ApiRequest::ApiRequest(const char* method, const char* path) : _method(QString::fromLatin1(method)), _path(QString::fromUtf8(path)) {}

void ApiRequest::fail(const QString& message) {
    if (!_error) _error = std::make_exception_ptr(ArgumentError(message));
}

void ApiRequest::throwIfInvalid() const {
    if (_error) std::rethrow_exception(_error);
}

ApiRequest& ApiRequest::segment(const QString& id) {
    if (id.isEmpty() || id == QLatin1String(".") || id == QLatin1String(".."))
        fail(QStringLiteral("path id \"%1\" is not allowed").arg(id));
    // Also appended after a refused id, so the path of a failed request is not usable; the stored
    // error decides.
    _path += QString::fromStdString(encodePathSegment(id));
    return *this;
}

ApiRequest& ApiRequest::path(const char* text) {
    _path += QString::fromUtf8(text);
    return *this;
}

ApiRequest& ApiRequest::query(const char* key, const QString& value) {
    _query.emplace_back(key, value.toStdString());
    return *this;
}

ApiRequest& ApiRequest::query(const char* key, qint64 value) {
    _query.emplace_back(key, std::to_string(value));
    return *this;
}

ApiRequest& ApiRequest::query(const char* key, double value) {
    // NaN and infinity leave the key out and only record the error, so formatDouble is given
    // finite numbers alone.
    if (!std::isfinite(value)) {
        fail(QStringLiteral("query value %1 must be a finite number").arg(QString::fromUtf8(key)));
        return *this;
    }
    _query.emplace_back(key, formatDouble(value));
    return *this;
}

ApiRequest& ApiRequest::flagQuery(const char* key, const std::optional<bool>& value) {
    if (value.value_or(false)) _query.emplace_back(key, "true");
    return *this;
}

ApiRequest& ApiRequest::jsonBody(Json body) {
    _json = std::move(body);
    return *this;
}

ApiRequest& ApiRequest::bytesBody(QByteArray bytes) {
    _bytes = std::move(bytes);
    return *this;
}

}  // namespace nas
