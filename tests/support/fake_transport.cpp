/*
 * Stores each request before choosing its answer, and takes answers from the front of the script;
 * with two scripted, the third call is the first to get `fallback`.
 */
#include "support/fake_transport.h"

namespace nas::test {

QString RecordedCall::target() const {
    const QUrl url(uri, QUrl::StrictMode);
    QString t = QString::fromLatin1(url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment));
    return t;
}

// Ignores the case of names and returns the first match when one repeats; an absent header gives a
// null string.
QString RecordedCall::header(const QString& name) const {
    for (const auto& [k, v] : headers)
        if (k.compare(name, Qt::CaseInsensitive) == 0) return v;
    return {};
}

QCoro::Task<ApiResponse> FakeTransport::send(QString method, QUrl uri, Headers headers, std::optional<QByteArray> body,
                                             SendLimits limits) {
    calls.push_back({method, QString::fromLatin1(uri.toEncoded()), std::move(headers), std::move(body), limits});
    if (script.empty()) co_return fallback;
    ApiResponse r = script.front();
    script.pop_front();
    co_return r;
}

// QCoro's co_return moves even from an lvalue member: hand out a copy so that the token survives the call.
FakeClient::FakeClient(QString baseUrl)
    : client(std::move(baseUrl), transport, [this]() -> QCoro::Task<std::optional<QString>> { co_return std::optional<QString>(token); }) {}

}  // namespace nas::test
