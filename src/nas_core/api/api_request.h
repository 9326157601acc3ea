#pragma once

#include "nas_core/api/json/json_value.h"
#include "nas_core/api/transport.h"

#include <QByteArray>
#include <QString>

#include <exception>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace nas {

// Query entries in the order they are added; values are already text.
using Query = std::vector<std::pair<std::string, std::string>>;

// One endpoint call as the operation describes it: method, path (with encoded ids), query, body and header flags.
// Building never throws: the first argument that cannot be sent is kept and raised when the call runs, so that
// every failure reaches the caller through the returned task.
class ApiRequest {
public:
    static ApiRequest get(const char* path) { return ApiRequest("GET", path); }
    static ApiRequest post(const char* path) { return ApiRequest("POST", path); }
    static ApiRequest put(const char* path) { return ApiRequest("PUT", path); }

    // Appends an id as one encoded path segment; "", "." and ".." are refused (they would change the path).
    ApiRequest& segment(const QString& id);
    // Appends fixed path text.
    ApiRequest& path(const char* text);

    ApiRequest& query(const char* key, const QString& value);
    ApiRequest& query(const char* key, const char* value) { return query(key, QString::fromUtf8(value)); }
    ApiRequest& query(const char* key, qint64 value);
    ApiRequest& query(const char* key, int value) { return query(key, qint64(value)); }
    ApiRequest& query(const char* key, double value);
    template <class T>
    ApiRequest& query(const char* key, const std::optional<T>& value) {
        if (value) query(key, *value);
        return *this;
    }
    // A flag that goes out as "true" only when set and true; false or unset leaves the key out.
    ApiRequest& flagQuery(const char* key, const std::optional<bool>& value);

    ApiRequest& jsonBody(Json body);
    ApiRequest& emptyObjectBody() { return jsonBody(Json::object()); }
    ApiRequest& bytesBody(QByteArray bytes);
    // Raises (or lowers) the longest answer this call may hold in memory; the transport's default otherwise.
    ApiRequest& maxAnswerBytes(qint64 bytes) {
        _limits.maxBodyBytes = bytes;
        return *this;
    }

    const QString& method() const { return _method; }
    const QString& pathText() const { return _path; }
    const Query& queryItems() const { return _query; }
    bool hasJsonBody() const { return _json.has_value(); }
    bool hasBytesBody() const { return _bytes.has_value(); }
    const std::optional<Json>& json() const { return _json; }
    const std::optional<QByteArray>& bytes() const { return _bytes; }
    const SendLimits& limits() const { return _limits; }
    // Raises the first argument error, if any.
    void throwIfInvalid() const;

private:
    ApiRequest(const char* method, const char* path);
    void fail(const QString& message);

    QString _method;
    QString _path;
    Query _query;
    std::optional<Json> _json;
    std::optional<QByteArray> _bytes;
    SendLimits _limits;
    std::exception_ptr _error;
};

}  // namespace nas
