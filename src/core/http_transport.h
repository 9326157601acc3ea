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
// Adds no headers of its own and never retries.
class HttpTransport final : public Transport, public std::enable_shared_from_this<HttpTransport> {
public:
    static std::shared_ptr<HttpTransport> create(std::chrono::milliseconds timeout);

    std::chrono::milliseconds timeout() const { return _timeout; }

    QCoro::Task<ApiResponse> send(QString method, QUrl uri, Headers headers, std::optional<QByteArray> body = std::nullopt,
                                  SendLimits limits = {}) override;

    // Ends every exchange under way with a TransportError (a broken stream), from the next turn of the event loop.
    void abortAll();

    // Whether Qt may send the request again on a fresh connection when the first one broke before the answer.
    static bool mayResend(const QString& method);

private:
    explicit HttpTransport(std::chrono::milliseconds timeout);

    const std::chrono::milliseconds _timeout;
    std::unique_ptr<QNetworkAccessManager> _client;
    // Requests that must not be re-sent: each on a connection that closes after its answer.
    std::unique_ptr<QNetworkAccessManager> _onceClient;
};

}  // namespace nas
