/*
 * Runs one HTTP request over its own socket, driven by the socket's signals and one timer. start()
 * connects, sendRequest() writes the head, feedBody() tops up the body, and onReadable() feeds the
 * parser until it completes or fails. Closing, socket errors, time-outs and abort() lead to the
 * same two ends, succeed() or failWith(), of which the first to come wins. finish() then silences
 * the socket and queues done(), after which result() may be called.
 */
#include "core/one_shot_exchange.h"

#include <QSslSocket>
#include <QTcpSocket>

#include <algorithm>
#include <cstring>

namespace nas {
namespace {

// A header name is an HTTP token; a value holds no line break or NUL, so neither can add lines to the head.
bool isToken(const QByteArray& name) {
    static constexpr char kSeparators[] = "()<>@,;:\\\"/[]?={} \t";
    if (name.isEmpty()) return false;
    for (char c : name)
        if (uchar(c) <= 32 || uchar(c) >= 127 || std::strchr(kSeparators, c)) return false;
    return true;
}
bool isSafeValue(const QByteArray& value) { return !value.contains('\r') && !value.contains('\n') && !value.contains('\0'); }

QByteArray hostHeader(const QUrl& url) {
    // QUrl gives an IPv6 host without its brackets, so they are put back: "::1" on port 8080
    // becomes "[::1]:8080". A port of -1 means the URL names none.
    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    if (host.contains(':')) host = '[' + host + ']';
    const int port = url.port();
    const int usual = url.scheme() == QLatin1String("https") ? 443 : 80;
    if (port >= 0 && port != usual) host += ':' + QByteArray::number(port);
    return host;
}

QByteArray requestTarget(const QUrl& url) {
    QByteArray target = url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
    if (!target.startsWith('/')) target.prepend('/');
    return target;
}

}  // namespace

void OneShotExchange::setHeader(HeaderList& headers, QByteArray name, QByteArray value) {
    std::erase_if(headers, [&](const auto& h) { return h.first.compare(name, Qt::CaseInsensitive) == 0; });
    headers.emplace_back(std::move(name), std::move(value));
}

// Checks _request, as the argument has been moved from by then. _request must stay declared before
// _parser, whose limit is read from it.
OneShotExchange::OneShotExchange(Request request, QObject* parent)
    : QObject(parent), _request(std::move(request)), _parser(_request.maxBodyBytes) {
    const QString scheme = _request.url.scheme();
    if ((scheme != QLatin1String("http") && scheme != QLatin1String("https")) || _request.url.host().isEmpty())
        throw ArgumentError(QStringLiteral("not an http(s) address with a host: %1").arg(where()));
    if (!isToken(_request.method)) throw ArgumentError(QStringLiteral("not an HTTP method: %1").arg(QString::fromLatin1(_request.method)));
    for (const auto& [name, value] : _request.headers)
        if (!isToken(name) || !isSafeValue(value))
            throw ArgumentError(QStringLiteral("the header %1 cannot be sent as given").arg(QString::fromLatin1(name.left(64))));
    _timer.setSingleShot(true);
    connect(&_timer, &QTimer::timeout, this, &OneShotExchange::onTimeout);
}

OneShotExchange::~OneShotExchange() {
    // The socket is a child that ~QObject deletes after this class's members are gone; a signal it
    // gave then would reach slots working on destroyed members.
    if (_socket) _socket->disconnect(this);
}

// Used in error texts, so the query and the user info, which can hold credentials, are left out.
QString OneShotExchange::where() const { return _request.url.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo); }

// Call once per object. The timer starts before connecting, so the first limit covers name lookup,
// connection, TLS handshake and sending as well as the wait for the head.
void OneShotExchange::start() {
    const bool tls = _request.url.scheme() == QLatin1String("https");
    const QString host = _request.url.host(QUrl::FullyEncoded);
    _timer.start(_request.timeout);
    if (tls) _socket = new QSslSocket(this);
    else _socket = new QTcpSocket(this);
    // Every write goes out at once, not held back until the previous one is acknowledged.
    connect(_socket, &QTcpSocket::connected, this, [this] { _socket->setSocketOption(QAbstractSocket::LowDelayOption, 1); });
    // With TLS the request waits for the handshake, so a failed handshake still counts as "not
    // sent" in onSocketError().
    if (tls) connect(static_cast<QSslSocket*>(_socket), &QSslSocket::encrypted, this, &OneShotExchange::sendRequest);
    else connect(_socket, &QTcpSocket::connected, this, &OneShotExchange::sendRequest);
    connect(_socket, &QTcpSocket::readyRead, this, &OneShotExchange::onReadable);
    connect(_socket, &QTcpSocket::disconnected, this, &OneShotExchange::onClosed);
    connect(_socket, &QTcpSocket::errorOccurred, this, &OneShotExchange::onSocketError);
    const auto port = quint16(_request.url.port(tls ? 443 : 80));
    if (tls) static_cast<QSslSocket*>(_socket)->connectToHostEncrypted(host, port);
    else _socket->connectToHost(host, port);
}

void OneShotExchange::abort() { failWith(TransportError::Kind::BrokenStream, QStringLiteral("connection to %1 broke: cancelled").arg(where())); }

void OneShotExchange::sendRequest() {
    if (_finished || _sent) return;
    _sent = true;
    QByteArray head;
    head.reserve(512);
    head += _request.method + ' ' + requestTarget(_request.url) + " HTTP/1.1\r\nHost: " + hostHeader(_request.url) + "\r\n";
    for (const auto& [name, value] : _request.headers) head += name + ": " + value + "\r\n";
    head += "Content-Length: " + QByteArray::number(_request.body.size()) + "\r\nConnection: close\r\n\r\n";
    _socket->write(head);
    connect(_socket, &QIODevice::bytesWritten, this, &OneShotExchange::feedBody);
    // The first slice is queued directly; later ones follow from bytesWritten as the socket
    // drains.
    feedBody();
}

void OneShotExchange::feedBody() {
    // A slice of a megabyte copies in well under a frame; the socket never holds much more than that unsent.
    constexpr qint64 kSliceBytes = qint64(1) << 20;
    if (_finished) return;
    const qint64 total = _request.body.size();
    // A body of 2.5 MiB goes out as 1, 1 and 0.5 MiB: after each full slice the loop stops until
    // less than 1 MiB is left unsent.
    while (_bodySent < total && _socket->bytesToWrite() < kSliceBytes) {
        const qint64 slice = std::min(kSliceBytes, total - _bodySent);
        if (_socket->write(_request.body.constData() + _bodySent, slice) != slice) return;  // the socket's error follows
        _bodySent += slice;
    }
}

void OneShotExchange::onReadable() {
    if (_finished) return;
    // Remembered so that the timer restarts only on the read that completes the head; restarting
    // on every read would let a slow body run on without limit.
    const bool headBefore = _parser.headSeen();
    _parser.feed(_socket->readAll());
    switch (_parser.state()) {
    case HttpAnswerParser::State::Complete: succeed(); return;
    case HttpAnswerParser::State::Failed:
        if (_parser.fault() == HttpAnswerParser::Fault::TooLarge)
            failWith(TransportError::Kind::BodyTooLarge, QStringLiteral("answer from %1 is longer than the %2 bytes this call accepts")
                                                              .arg(_request.url.host())
                                                              .arg(_request.maxBodyBytes));
        else failWith(TransportError::Kind::BrokenStream, QStringLiteral("connection to %1 broke: %2").arg(where(), _parser.faultText()));
        return;
    default: break;
    }
    if (!headBefore && _parser.headSeen()) _timer.start(_request.timeout);  // the body gets a time-out of its own
}

void OneShotExchange::onClosed() {
    if (_finished) return;
    // Bytes that arrived with the close are parsed first, and that may already finish the
    // exchange. Only then is the parser told of the end, which can itself complete an answer that
    // states no length.
    if (_socket->bytesAvailable() > 0) onReadable();
    if (_finished) return;
    _parser.endOfStream();
    if (_parser.state() == HttpAnswerParser::State::Complete) succeed();
    else failWith(TransportError::Kind::BrokenStream, QStringLiteral("connection to %1 broke: %2").arg(where(), _parser.faultText()));
}

void OneShotExchange::onSocketError() {
    if (_finished) return;
    // After sending, a close by the server is the expected end under "Connection: close", so the
    // parser decides whether the answer was whole.
    if (_socket->error() == QAbstractSocket::RemoteHostClosedError && _sent) {
        onClosed();
        return;
    }
    // An answer may be complete in what was read before the error: a server can answer and reset early.
    if (_socket->bytesAvailable() > 0) onReadable();
    if (_finished) return;
    // The kind tells the caller whether a repeat is harmless: ConnectionFailed means that nothing
    // of the request was written, BrokenStream here that the server may have acted on it.
    if (!_sent) failWith(TransportError::Kind::ConnectionFailed, QStringLiteral("cannot connect to %1: %2").arg(where(), _socket->errorString()));
    else failWith(TransportError::Kind::BrokenStream, QStringLiteral("connection to %1 broke: %2").arg(where(), _socket->errorString()));
}

void OneShotExchange::onTimeout() {
    if (_parser.headSeen())
        failWith(TransportError::Kind::BodyTimeout,
                 QStringLiteral("answer body from %1 not complete within %2 ms").arg(_request.url.host()).arg(_request.timeout.count()));
    else
        failWith(TransportError::Kind::HeadTimeout, QStringLiteral("no answer from %1 within %2 ms").arg(_request.url.host()).arg(_request.timeout.count()));
}

void OneShotExchange::succeed() {
    if (_finished) return;
    _answer.emplace(_parser.status(), _parser.takeBody());
    finish();
}

void OneShotExchange::failWith(TransportError::Kind kind, const QString& text) {
    if (_finished) return;
    _error.emplace(kind, text);
    finish();
}

void OneShotExchange::finish() {
    _finished = true;
    _timer.stop();
    if (_socket) {
        // Disconnected before abort(), which can emit disconnected() at once and would re-enter
        // onClosed(). The socket is not deleted here, since this may be running inside one of its
        // signals.
        _socket->disconnect(this);
        _socket->abort();
    }
    // Never from inside start() or a caller's abort(): the waiting side resumes from the event loop.
    QMetaObject::invokeMethod(this, &OneShotExchange::done, Qt::QueuedConnection);
}

// Call only after done(), and once for a success, as the answer is moved out. A stored error is
// thrown again on each call.
ApiResponse OneShotExchange::result() {
    if (_error) throw *_error;
    return std::move(*_answer);
}

}  // namespace nas

#include "moc_one_shot_exchange.cpp"
