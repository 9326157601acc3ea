#pragma once

#include "nas_core/api/errors.h"

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace nas::music {

// A one-shot signal that cancels the requests and body reads it is given to.
class CancelToken : public QObject {
    Q_OBJECT
public:
    bool isCancelled() const { return _cancelled; }
    void cancel();

signals:
    void cancelled();

private:
    bool _cancelled = false;
};

using CancelTokenPtr = std::shared_ptr<CancelToken>;

enum class LiteHttpErrorType { cancel, connectionError, badResponse, unknown };

class ReplyStream;

// The unread body of a response, chunk by chunk.
class ResponseBody {
public:
    explicit ResponseBody(std::shared_ptr<ReplyStream> stream) : _stream(std::move(stream)) {}
    // The next chunk, or none at the end of the body. Throws LiteHttpError when the connection breaks, stalls or
    // the request is cancelled.
    QCoro::Task<std::optional<QByteArray>> next();
    // Ends the exchange without reading on.
    void close();

private:
    std::shared_ptr<ReplyStream> _stream;
};

using Headers = QMap<QString, QStringList>;  // lower-cased names

struct LiteHttpResponse {
    std::shared_ptr<ResponseBody> data;  // none on a refused status
    int statusCode = 0;
    Headers headers;

    QString header(const QString& name) const;  // the first value, or ""
};

class LiteHttpError : public Error {
public:
    LiteHttpError(std::optional<QString> message, LiteHttpErrorType type, std::optional<LiteHttpResponse> response = std::nullopt);
    LiteHttpErrorType type() const { return _type; }
    const std::optional<LiteHttpResponse>& response() const { return _response; }
    const std::optional<QString>& text() const { return _text; }
    // Names the type and the message; addresses in it have their secrets masked.
    QString toString() const override;

private:
    std::optional<QString> _text;
    LiteHttpErrorType _type;
    std::optional<LiteHttpResponse> _response;
};

struct LiteHttpOptions {
    QMap<QString, std::optional<QString>> headers;  // none values are skipped
    std::function<bool(int status)> validateStatus;  // without one, below 400 is valid
};

// A small GET-only client with a streamed body and a cancel token. It waits 30 s for the head and 30 s for each
// stretch without a byte; a stall is a connection error. Redirects are not followed.
class LiteHttpClient {
public:
    static constexpr std::chrono::seconds kTimeout{30};

    LiteHttpClient();
    ~LiteHttpClient();
    LiteHttpClient(const LiteHttpClient&) = delete;
    LiteHttpClient& operator=(const LiteHttpClient&) = delete;

    QCoro::Task<LiteHttpResponse> get(QString url, LiteHttpOptions options = {}, CancelTokenPtr cancelToken = nullptr);

    void setTimeouts(std::chrono::milliseconds head, std::chrono::milliseconds idle);  // tests

private:
    std::unique_ptr<QNetworkAccessManager> _manager;
    std::chrono::milliseconds _headTimeout = kTimeout;
    std::chrono::milliseconds _idleTimeout = kTimeout;
};

std::unique_ptr<LiteHttpClient> createLiteHttpClient();

}  // namespace nas::music
