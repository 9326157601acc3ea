#include "core/terminal/terminal_socket.h"

#include "core/log_redaction.h"
#include "core/terminal/terminal_data_frame.h"
#include "nas_core/api/api_error.h"
#include "nas_core/api/background_work.h"
#include "nas_core/api/errors.h"
#include "nas_core/api/json/json_parse.h"
#include "nas_core/api/json/json_writer.h"
#include "nas_core/api/json/lenient_json.h"

#include <QAbstractSocket>
#include <QDebug>
#include <QRegularExpression>
#include <QSslConfiguration>
#include <QThreadPool>
#include <QUrl>
#include <QWebSocket>

#include <limits>
#include <utility>

namespace nas {
namespace {

// Whether `text` holds a character that the cleaning below could remove; most output has none.
bool hasControlCharacters(const QString& text) {
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') return true;
    }
    return false;
}

// The size of `text` in UTF-8, or a little more (a surrogate pair counts six bytes instead of four).
qint64 utf8SizeBound(QStringView text) {
    qint64 bytes = text.size();
    for (const QChar c : text) bytes += c.unicode() >= 0x800 ? 2 : c.unicode() >= 0x80 ? 1 : 0;
    return bytes;
}

// What a failed connection was, from the socket's words: a refused handshake with the server's status, else a
// connection that could not be made or that broke off.
std::exception_ptr connectionFailure(const QString& detail, bool wasConnected) {
    static const QRegularExpression status(QStringLiteral("status code:? (\\d{3})"));
    if (const QRegularExpressionMatch m = status.match(detail); m.hasMatch())
        return std::make_exception_ptr(ApiError(m.captured(1).toLongLong(), QStringLiteral("UNKNOWN"), QString()));
    const auto kind = wasConnected ? TransportError::Kind::BrokenStream : TransportError::Kind::ConnectionFailed;
    return std::make_exception_ptr(TransportError(kind, detail));
}

}  // namespace

QString stripAnsi(const QString& text) {
    if (!hasControlCharacters(text)) return text;
    // A title ends at the first BEL or ESC backslash; an ESC inside it ends it too, so one unterminated title never
    // swallows the output up to a later sequence's terminator.
    static const QRegularExpression osc(QStringLiteral("\\x1b\\][^\\x07\\x1b]*(\\x07|\\x1b\\\\)"));
    static const QRegularExpression csi(QStringLiteral("\\x1b\\[[0-9;?]*[a-zA-Z]"));
    static const QRegularExpression charset(QStringLiteral("\\x1b[()][A-Za-z0-9]"));
    static const QRegularExpression controls(QStringLiteral("[\\x00-\\x08\\x0b\\x0c\\x0e-\\x1f]"));
    QString out = text;
    out.remove(osc);
    out.remove(csi);
    out.remove(charset);
    out.remove(controls);
    return out;
}

QString TerminalSocket::address(const QString& baseUrl, const std::optional<QString>& token) {
    QString base = baseUrl;
    if (base.startsWith(QLatin1String("https"))) {
        base = QStringLiteral("wss") + base.mid(5);
    } else if (base.startsWith(QLatin1String("http"))) {
        base = QStringLiteral("ws") + base.mid(4);
    }
    // Everything but letters, digits and - _ . ! ~ * ' ( ) is escaped, so "+", "/" and "=" of a token survive.
    const QByteArray encoded = QUrl::toPercentEncoding(token.value_or(QString()), "!*'()");
    // Joined piece by piece: the encoded token holds "%2B" and the like, which a later arg() would take for its own.
    return base + QStringLiteral("/api/v1/system/terminal/ws?token=") + QString::fromLatin1(encoded) + QStringLiteral("&cols=") +
           QString::number(kColumns) + QStringLiteral("&rows=") + QString::number(kRows);
}

TerminalSocket::TerminalSocket(QObject* parent) : QObject(parent), _socket(new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this)) {
    _socket->setReadBufferSize(_readAhead);
    QObject::connect(_socket, &QWebSocket::textFrameReceived, this, [this](const QString& frame) { onFrame(utf8SizeBound(frame)); });
    QObject::connect(_socket, &QWebSocket::binaryFrameReceived, this, [this](const QByteArray& frame) { onFrame(frame.size()); });
    QObject::connect(_socket, &QWebSocket::connected, this, [this] {
        if (_closed) return;
        _connected = true;
        emitLater([this] { emit connected(); });
    });
    // The server speaks in text frames only; anything binary is not meant for this view and is not listened to.
    QObject::connect(_socket, &QWebSocket::textMessageReceived, this, &TerminalSocket::onText);
    QObject::connect(_socket, QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error), this, &TerminalSocket::onError);
    // A connection that never opened (the server away) may end without an error signal first: it is told the same.
    QObject::connect(_socket, &QWebSocket::disconnected, this, [this] {
        if (!_connected) return onError();
        finish(std::nullopt);
    });
}

TerminalSocket::~TerminalSocket() {
    _closed = true;
    _socket->disconnect(this);
    _socket->abort();
}

void TerminalSocket::preloadTls() {
    nas::backgroundWork()->start([] { QSslConfiguration::defaultConfiguration(); });
}

TerminalSocket* TerminalSocket::open(const QString& baseUrl, const std::optional<QString>& token, QObject* parent) {
    const QUrl url(address(baseUrl, token), QUrl::StrictMode);
    const QString scheme = url.scheme();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("ws") && scheme != QLatin1String("wss")))
        throw ArgumentError(QStringLiteral("the server address is not an http or https address"));
    auto* socket = new TerminalSocket(parent);
    socket->_socket->open(url);
    socket->watchReadAhead();
    return socket;
}

void TerminalSocket::emitLater(std::function<void()> emitter) {
    QMetaObject::invokeMethod(this, std::move(emitter), Qt::QueuedConnection);
}

void TerminalSocket::onFrame(qint64 maxBytes) {
    if (maxBytes > _readAhead) {
        _readAhead = maxBytes;
        _readAheadReleased = true;  // applied below
    }
    if (std::exchange(_readAheadReleased, false)) _socket->setReadBufferSize(_readAhead);
}

void TerminalSocket::watchReadAhead() {
    // The connection under the WebSocket reads into the bounded buffer; each read is looked at once the frames it
    // completed have been taken out (queued: the WebSocket takes them in an event it posts on the same read).
    // Without that connection (which the WebSocket makes as it opens) the bound could hold a large frame back for
    // good, so there is none.
    auto* connection = _socket->findChild<QAbstractSocket*>();
    if (!connection) {
        qWarning() << "[terminal] reading without a bound: the WebSocket's connection is not at hand";
        return releaseReadAhead();
    }
    QObject::connect(connection, &QIODevice::readyRead, this, [this, connection = QPointer(connection)] {
        // Full of part of one frame: that frame is larger than the buffer.
        if (!_closed && !_readAheadReleased && connection && connection->bytesAvailable() >= _readAhead) releaseReadAhead();
    }, Qt::QueuedConnection);
}

void TerminalSocket::releaseReadAhead() {
    // Unbounded until the next frame arrives: a frame larger than the buffer can then be read whole.
    _readAheadReleased = true;
    _socket->setReadBufferSize(0);
}

void TerminalSocket::onText(const QString& frame) {
    if (_closed) return;
    if (std::optional<QString> data = terminalDataText(frame)) {
        emitLater([this, text = std::move(*data)] { emit output(text); });
        return;
    }
    Json message;
    try {
        message = parseJson(frame.toStdString());
    } catch (const FormatError&) {
        // Not a control message: shown as terminal output below.
    }
    if (!message.is_object()) {
        emitLater([this, frame] { emit output(frame); });
        return;
    }
    const QString type = lenient::textOr(message, "type", QString());
    if (type == QLatin1String("data")) {
        const QString data = lenient::textOr(message, "data", QString());
        emitLater([this, data] { emit output(data); });
    } else if (type == QLatin1String("error")) {
        const QString line = QStringLiteral("\n[error] ") + lenient::textOr(message, "message", QString()) + QStringLiteral("\n");
        emitLater([this, line] { emit output(line); });
    } else if (type == QLatin1String("exit")) {
        const auto it = message.find("code");
        // Only a whole number is an exit code; anything else reads as none.
        std::optional<int> code;
        if (it != message.end() && isJsonInt(*it)) {
            const qint64 value = it->get<qint64>();
            if (value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max()) code = int(value);
        }
        finish(code);
    }
}

void TerminalSocket::onError() {
    if (_closed) return;
    // The socket's own words are for the log; the view words the failure in the language on screen.
    const QString detail = redactSecrets(_socket->errorString());
    qWarning().noquote() << "[terminal] connection failed:" << detail;
    const std::exception_ptr failure = connectionFailure(detail, _connected);
    emitLater([this, failure] { emit failed(failure); });
    finish(std::nullopt);
}

void TerminalSocket::finish(std::optional<int> code) {
    if (_closed) return;
    _closed = true;
    _socket->disconnect(this);
    emitLater([this, code] {
        emit exit(code);
        emit ended();
    });
    _socket->close();
}

void TerminalSocket::sendInput(const QString& text) {
    if (_closed) return;
    Json message = Json::object();
    message["type"] = "input";
    message["data"] = jsonOf(text);
    _socket->sendTextMessage(QString::fromStdString(writeJson(message)));
}

void TerminalSocket::close() {
    if (_closed) return;
    _closed = true;
    _socket->disconnect(this);
    _socket->close();
    emitLater([this] { emit ended(); });
}

}  // namespace nas

#include "moc_terminal_socket.cpp"
