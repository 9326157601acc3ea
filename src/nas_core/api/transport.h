#pragma once

#include "nas_core/api/json/json_value.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace nas {

// Request headers in the order they were added (the client uses lower-case names).
using Headers = std::vector<std::pair<QString, QString>>;

// One completed HTTP exchange, whatever its status.
class ApiResponse {
public:
    ApiResponse(qint64 status, QByteArray body) : _status(status), _body(std::move(body)) {}

    qint64 status() const { return _status; }
    const QByteArray& body() const { return _body; }

    // The body as lenient UTF-8: each ill-formed sequence becomes one U+FFFD; never fails.
    QString text() const;
    std::string textUtf8() const;
    // Null for an empty body; otherwise the JSON value of text(). Raises FormatError for text that is not JSON.
    Json json() const;

private:
    qint64 _status;
    QByteArray _body;
};

// What one exchange may cost the client.
struct SendLimits {
    static constexpr qint64 kDefaultMaxBodyBytes = 64LL * 1024 * 1024;
    // The largest answer body held in memory; a longer answer fails the call with a TransportError.
    qint64 maxBodyBytes = kDefaultMaxBodyBytes;
};

// Carries one HTTP exchange. Completes with the response for every status; fails with TransportError only when
// no response could be had or the answer is longer than the limits allow.
class Transport {
public:
    virtual ~Transport() = default;
    virtual QCoro::Task<ApiResponse> send(QString method, QUrl uri, Headers headers,
                                          std::optional<QByteArray> body = std::nullopt, SendLimits limits = {}) = 0;
};

using TransportPtr = std::shared_ptr<Transport>;

// Shows every response to a callback, synchronously, before handing the same response on.
class CallbackTransport final : public Transport {
public:
    using OnResponse = std::function<void(const ApiResponse&)>;
    CallbackTransport(TransportPtr inner, OnResponse onResponse)
        : _inner(std::move(inner)), _onResponse(std::move(onResponse)) {}

    QCoro::Task<ApiResponse> send(QString method, QUrl uri, Headers headers,
                                  std::optional<QByteArray> body = std::nullopt, SendLimits limits = {}) override;

private:
    const TransportPtr _inner;
    const OnResponse _onResponse;
};

}  // namespace nas
