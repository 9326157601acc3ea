/*
 * Wraps a transport so that a 401 to a request with a bearer token leads to one renewal and one
 * repeat. send looks up the token, asks the renewal function for another and resends with the
 * header changed in place. withRenewalOf puts the same renewal function around a different
 * transport.
 */
#include "nas_core/api/renewing_transport.h"

#include <algorithm>

namespace nas {
namespace {

const QString kBearer = QStringLiteral("Bearer ");

// The header that carries the token, if the request has one.
Headers::iterator bearerOf(Headers& headers) {
    // The header name matches in any case, but the value must start with exactly "Bearer "; other
    // schemes count as no token.
    return std::find_if(headers.begin(), headers.end(), [](const auto& header) {
        return header.first.compare(QLatin1String("authorization"), Qt::CaseInsensitive) == 0 && header.second.startsWith(kBearer);
    });
}

}  // namespace

QCoro::Task<ApiResponse> RenewingTransport::send(QString method, QUrl uri, Headers headers, std::optional<QByteArray> body,
                                                 SendLimits limits) {
    // Both fields stay alive for the whole exchange even if this decorator goes away meanwhile.
    auto inner = _inner;
    auto renew = _renew;
    // Sends copies, because the originals are needed if the request has to be repeated.
    ApiResponse response = co_await inner->send(method, uri, headers, body, limits);
    const auto bearer = bearerOf(headers);
    if (response.status() != 401 || bearer == headers.end() || !renew) co_return response;
    const QString refused = bearer->second.mid(kBearer.size());
    const std::optional<QString> renewed = co_await renew(refused);
    // Repeating with the token just refused would be pointless, so the first 401 answer goes back
    // to the caller.
    if (!renewed || renewed->isEmpty() || *renewed == refused) co_return response;
    // The iterator is still valid after the suspensions, since `headers` lives in the coroutine
    // frame and was only copied; the change must come before the move below.
    bearer->second = kBearer + *renewed;
    ApiResponse again = co_await inner->send(std::move(method), std::move(uri), std::move(headers), std::move(body), limits);
    co_return again;
}

// A null `sessionRoad` also ends in returning `inner`, as the cast then yields null.
TransportPtr withRenewalOf(const TransportPtr& sessionRoad, TransportPtr inner) {
    const auto renewing = std::dynamic_pointer_cast<const RenewingTransport>(sessionRoad);
    if (!renewing) return inner;
    return std::make_shared<RenewingTransport>(std::move(inner), renewing->renewal());
}

}  // namespace nas
