#pragma once

#include "core/http_answer_parser.h"
#include "nas_core/api/errors.h"
#include "nas_core/api/transport.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <optional>
#include <utility>
#include <vector>

class QTcpSocket;

namespace nas {

// One HTTP/1.1 exchange on a connection of its own that closes after the answer. Made for requests that must
// never be sent twice and for large request bodies: the head and the body go out in large writes (the body in
// slices, topped up as the socket drains, so that no event-loop turn copies all of a large body), with Nagle's
// algorithm off, and nothing is ever re-sent (a connection that breaks fails the exchange).
//
// https verifies the server with the platform's default TLS configuration and the URL's host name, as every
// other request of the client does; the application's proxy setting applies as it does to them. The first time
// limit runs until the answer's head has come, the second until its body is complete; the body is held up to the
// request's limit.
class OneShotExchange final : public QObject {
    Q_OBJECT
public:
    using HeaderList = std::vector<std::pair<QByteArray, QByteArray>>;

    struct Request {
        QByteArray method;
        QUrl url;
        // Sent in this order after Host; Content-Length and "Connection: close" follow them.
        HeaderList headers;
        QByteArray body;
        std::chrono::milliseconds timeout{30000};
        qint64 maxBodyBytes = SendLimits::kDefaultMaxBodyBytes;
    };

    // Raises ArgumentError for a request that cannot be written as asked (not http(s), no host, a header with a
    // line break or a name that is not a token).
    explicit OneShotExchange(Request request, QObject* parent = nullptr);
    ~OneShotExchange() override;

    // Connects and sends; done() follows once, never from inside this call.
    void start();
    // Ends the exchange under way as a broken stream.
    void abort();

    bool finished() const { return _finished; }
    // The answer once done(); raises the TransportError that ended the exchange otherwise.
    ApiResponse result();

    // The header list as it goes out, where a later header replaces an earlier one of the same name (any case).
    static void setHeader(HeaderList& headers, QByteArray name, QByteArray value);

signals:
    void done();

private:
    void sendRequest();
    void feedBody();
    void onReadable();
    void onClosed();
    void onSocketError();
    void onTimeout();
    void succeed();
    void failWith(TransportError::Kind kind, const QString& text);
    void finish();
    QString where() const;

    const Request _request;
    QTcpSocket* _socket = nullptr;
    QTimer _timer;
    HttpAnswerParser _parser;
    bool _sent = false;
    qint64 _bodySent = 0;  // bytes of the body handed to the socket so far
    bool _finished = false;
    std::optional<TransportError> _error;
    std::optional<ApiResponse> _answer;
};

}  // namespace nas
