#pragma once

#include "nas_core/api/client.h"
#include "nas_core/api/transport.h"

#include <QString>
#include <deque>
#include <memory>
#include <vector>

namespace nas::test {

using Headers = nas::Headers;

struct RecordedCall {
    QString method;
    QString uri;  // fully encoded, as it would go on the wire
    Headers headers;
    std::optional<QByteArray> body;
    SendLimits limits;

    // Path and query of the URI (what an HTTP server sees as the request target).
    QString target() const;
    QString header(const QString& name) const;
    QString bodyText() const { return body ? QString::fromUtf8(*body) : QString(); }
};

// Records every request and answers from a script (default: 200 with "{}").
class FakeTransport final : public Transport {
public:
    std::vector<RecordedCall> calls;
    std::deque<ApiResponse> script;
    ApiResponse fallback{200, QByteArray("{}")};

    void respond(qint64 status, QByteArray body) { script.emplace_back(status, std::move(body)); }
    const RecordedCall& last() const { return calls.back(); }

    QCoro::Task<ApiResponse> send(QString method, QUrl uri, Headers headers, std::optional<QByteArray> body = std::nullopt,
                                  SendLimits limits = {}) override;
};

// A client over a fake transport with a fixed token, for wire tests.
struct FakeClient {
    std::shared_ptr<FakeTransport> transport = std::make_shared<FakeTransport>();
    std::optional<QString> token = QStringLiteral("tok");
    ApiClient client;

    explicit FakeClient(QString baseUrl = QStringLiteral("http://127.0.0.1:7788"));
};

}  // namespace nas::test
