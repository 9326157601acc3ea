/*
 * Supplies a process-wide thread pool and a coroutine that turns a request into one transport
 * exchange, handing back only 2xx responses. The coroutine itself does not use the pool.
 */
#include "nas_core/api/off_thread_call.h"

#include "nas_core/api/json/json_writer.h"

#include <QThread>

#include <algorithm>

namespace nas::off_thread_detail {

QThreadPool* answerReaders() {
    static QThreadPool* const pool = [] {
        static QThreadPool readers;
        // Half the ideal thread count, but at least two: 8 gives 4, and 1 gives max(2, 0) = 2.
        readers.setMaxThreadCount(std::max(2, QThread::idealThreadCount() / 2));
        return &readers;
    }();
    return pool;
}

QCoro::Task<ApiResponse> sendChecked(const ApiClient& client, ApiRequest request) {
    // Everything taken from the client before the first suspension: the client may be replaced meanwhile.
    request.throwIfInvalid();
    const QUrl uri = client._uri(request.pathText(), request.queryItems());
    std::optional<QByteArray> body;
    // Raw bytes take precedence over JSON; with neither, the body stays unset rather than empty.
    if (request.hasBytesBody()) body = *request.bytes();
    else if (request.hasJsonBody()) body = writeJsonBytes(*request.json());
    const TransportPtr transport = client.transport();
    Headers headers = co_await client._headers(request.hasJsonBody(), request.hasBytesBody());
    ApiResponse response = co_await transport->send(request.method(), uri, std::move(headers), std::move(body), request.limits());
    // Redirects and other 3xx answers count as failures here too, so a caller sees them as an
    // ApiError.
    if (response.status() < 200 || response.status() >= 300) throw ApiError::from(response);
    co_return response;
}

}  // namespace nas::off_thread_detail
