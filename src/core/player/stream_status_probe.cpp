#include "core/player/stream_status_probe.h"

#include "core/http_transport.h"

namespace nas {

QCoro::Task<int> streamStatusOf(QString url, std::chrono::milliseconds timeout) {
    // A transport of its own: a refusal of the stream says nothing about the signed-in session.
    const std::shared_ptr<HttpTransport> transport = HttpTransport::create(timeout);
    try {
        // A server that ignores the range would send the whole film: past a small answer the exchange is cut, and a
        // stream that answers at length is no refusal.
        QCoro::Task<ApiResponse> asking = transport->send(QStringLiteral("GET"), QUrl(url), Headers{{QStringLiteral("range"), QStringLiteral("bytes=0-0")}},
                                                          std::nullopt, SendLimits{.maxBodyBytes = 64 * 1024});
        const ApiResponse answer = co_await std::move(asking);
        co_return int(answer.status());
    } catch (...) {
        co_return 0;
    }
}

}  // namespace nas
