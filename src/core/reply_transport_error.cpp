/*
 * Sorts a reply's network error into three failure kinds and words it from the address and Qt's
 * error string; the reply must not be null.
 */
#include "core/reply_transport_error.h"

#include <QNetworkReply>

namespace nas {

TransportError transportErrorOf(QNetworkReply* reply, const QUrl& uri) {
    const QString where = uri.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo);
    using E = QNetworkReply::NetworkError;
    switch (reply->error()) {
    case E::ConnectionRefusedError:
    case E::HostNotFoundError:
    case E::UnknownNetworkError:
    case E::NetworkSessionFailedError:
    case E::TemporaryNetworkFailureError:
    case E::SslHandshakeFailedError:
        return {TransportError::Kind::ConnectionFailed, QStringLiteral("cannot connect to %1: %2").arg(where, reply->errorString())};
    case E::RemoteHostClosedError:
    // This is also the error a reply has after abort(), so a cancelled request counts as a broken
    // stream.
    case E::OperationCanceledError:
    case E::ProtocolFailure:
        return {TransportError::Kind::BrokenStream, QStringLiteral("connection to %1 broke: %2").arg(where, reply->errorString())};
    // Timeouts reported as TimeoutError and HTTP status errors end up here.
    default:
        return {TransportError::Kind::Other, QStringLiteral("request to %1 failed: %2").arg(where, reply->errorString())};
    }
}

}  // namespace nas
