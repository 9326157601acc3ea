#pragma once

#include "nas_core/api/transport.h"

namespace nas {

// Sends a request once more when the server refused the token it carried and the session could sign in anew
// meanwhile (a server that restarted forgets its sessions). Requests without a token, and answers other than 401,
// pass as they are; a request is sent again at most once, whatever its second answer.
class RenewingTransport final : public Transport {
public:
    // Given the token the server refused, yields the token to send instead, or none when the refusal stands.
    using Renew = std::function<QCoro::Task<std::optional<QString>>(QString refused)>;

    RenewingTransport(TransportPtr inner, Renew renew) : _inner(std::move(inner)), _renew(std::move(renew)) {}

    QCoro::Task<ApiResponse> send(QString method, QUrl uri, Headers headers,
                                  std::optional<QByteArray> body = std::nullopt, SendLimits limits = {}) override;

    const Renew& renewal() const { return _renew; }

private:
    const TransportPtr _inner;
    const Renew _renew;
};

// `inner` with the renewal of `sessionRoad` (a session client's transport), for requests that carry the session's
// token by another road; `inner` as it is when that road renews nothing.
TransportPtr withRenewalOf(const TransportPtr& sessionRoad, TransportPtr inner);

}  // namespace nas
