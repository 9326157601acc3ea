#pragma once

#include "nas_core/api/transport.h"

#include <QNetworkAccessManager>
#include <chrono>
#include <memory>

namespace nas {

// The one transport that talks to the network. Waits at most `timeout` for the response head and again at most
// `timeout` for the whole body. Every answer with an HTTP status is a response (4xx/5xx and 3xx included:
// redirects are never followed). No status, an expired time-out, a broken stream or a body longer than the call's
// limit (64 MiB unless the call says otherwise) is a TransportError.
// Adds no headers of its own and never retries. Requests that change things (any method but GET, HEAD and OPTIONS)
// each go on a connection of their own that closes after the answer, so that one is never sent twice, and their
// bodies go out in large writes without waiting on acknowledgements.
class HttpTransport final : public Transport, public std::enable_shared_from_this<HttpTransport> {
public:
    static std::shared_ptr<HttpTransport> create(std::chrono::milliseconds timeout);

    std::chrono::milliseconds timeout() const { return _timeout; }

    QCoro::Task<ApiResponse> send(QString method, QUrl uri, Headers headers, std::optional<QByteArray> body = std::nullopt,
                                  SendLimits limits = {}) override;

    // Ends every exchange under way with a TransportError (a broken stream), from the next turn of the event loop.
    void abortAll();

    // Whether the request may go out again on a fresh connection when the first one broke before the answer.
    static bool mayResend(const QString& method);

private:
    explicit HttpTransport(std::chrono::milliseconds timeout);
    QCoro::Task<ApiResponse> sendOnce(const QString& method, const QUrl& uri, const Headers& headers, QByteArray body, SendLimits limits);

    const std::chrono::milliseconds _timeout;
    std::unique_ptr<QNetworkAccessManager> _client;
    // Parent of the exchanges under way of requests that must not be re-sent.
    std::unique_ptr<QObject> _exchanges;
};

}  // namespace nas
