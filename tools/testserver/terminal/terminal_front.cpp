/*
 * Listens on one port in front of an HTTP server and sorts connections by their request head. A
 * WebSocket request for the terminal path becomes a FakeShellSession once its token proves to be
 * an administrator's; other requests are piped to the HTTP server byte for byte. The sockets live
 * with TerminalFrontWorker in a thread of its own. TerminalFront starts and stops it through
 * blocking calls, and the two threads share the logged inputs and the ServerState under their
 * mutexes.
 */
#include "testserver/terminal/terminal_front.h"

#include "testserver/server_state.h"
#include "testserver/terminal/fake_shell.h"
#include "testserver/test_server.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QUrl>
#include <QUrlQuery>
#include <QWebSocket>
#include <QWebSocketServer>

#include <optional>

namespace testserver {

namespace {

constexpr qint64 kMaxHead = 16 * 1024;

// The request head of a connection as far as it has arrived (nothing is consumed).
struct Head {
    bool complete = false;
    QByteArray method;
    QByteArray target;
    bool upgrade = false;
};

// Peeking leaves the bytes in the socket, so whoever takes the connection next reads the request
// from its start.
Head peekHead(QTcpSocket* socket) {
    const QByteArray bytes = socket->peek(kMaxHead);
    Head head;
    const qsizetype end = bytes.indexOf("\r\n\r\n");
    if (end < 0) return head;
    head.complete = true;
    const QList<QByteArray> lines = bytes.left(end).split('\n');
    // value() gives an empty array for a missing part, so a malformed request line leaves the
    // method or target empty and does not fail.
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    head.method = requestLine.value(0);
    head.target = requestLine.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().toLower() == "upgrade")
            head.upgrade = line.mid(colon + 1).trimmed().toLower() == "websocket";
    }
    return head;
}

void refuse(QTcpSocket* socket, const char* statusLine) {
    socket->write(QByteArray("HTTP/1.1 ") + statusLine + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    // disconnectFromHost() waits until pending data is written, so the reply still goes out.
    socket->disconnectFromHost();
}

// Copies bytes both ways between a client and the HTTP server until either side closes.
void pipe(QTcpSocket* client, const QHostAddress& httpHost, int httpPort) {
    auto* upstream = new QTcpSocket(client);
    auto forward = [](QTcpSocket* from, QTcpSocket* to) {
        QObject::connect(from, &QTcpSocket::readyRead, to, [from, to] { to->write(from->readAll()); });
    };
    forward(client, upstream);
    forward(upstream, client);
    // The request head is already in the client's buffer and may raise no further readyRead, so it
    // is passed on as soon as the upstream connects.
    QObject::connect(upstream, &QTcpSocket::connected, client, [client, upstream] { upstream->write(client->readAll()); });
    QObject::connect(upstream, &QTcpSocket::disconnected, client, [client] { client->disconnectFromHost(); });
    // A refused connection raises an error but no disconnected signal, so without this line the
    // client would be left waiting.
    QObject::connect(upstream, &QTcpSocket::errorOccurred, client, [client] { client->disconnectFromHost(); });
    QObject::connect(client, &QTcpSocket::disconnected, upstream, [upstream] { upstream->disconnectFromHost(); });
    upstream->connectToHost(httpHost, quint16(httpPort));
}

}  // namespace

class TerminalFrontWorker : public QObject {
public:
    TerminalFrontWorker(ServerState& state, int httpPort, FakeShellSession::InputLog log)
        : _state(state), _httpPort(httpPort), _log(std::move(log)) {
        QObject::connect(_tcp, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = _tcp->nextPendingConnection()) accept(socket);
        });
        QObject::connect(_shells, &QWebSocketServer::newConnection, this, [this] {
            while (QWebSocket* socket = _shells->nextPendingConnection()) {
                socket->setParent(this);
                const QString token = QUrlQuery(socket->requestUrl()).queryItemValue(QStringLiteral("token"), QUrl::FullyDecoded);
                // The shell server hands over just the socket, so the user is looked up again from
                // the token in its URL. The name is empty if the token expired in the meantime.
                new FakeShellSession(socket, adminFor(token).value_or(QString()), _log);
            }
        });
    }

    // Returns the bound port, or 0 on failure. Port 0 lets the system pick a free one.
    int listen(const QHostAddress& host, int port) {
        _host = host;
        return _tcp->listen(host, quint16(port)) ? _tcp->serverPort() : 0;
    }
    void close() {
        _tcp->close();
        _shells->close();
    }

private:
    // The name of the token's user: none when the token is unknown, empty when the user is no administrator.
    std::optional<QString> adminFor(const QString& token) {
        // The lock must cover the lookup, which may erase the token or note its use, and the
        // copying of the name, since the pointer leads into the shared map.
        std::lock_guard lock(_state.mutex);
        const User* user = _state.userForToken(token);
        if (!user) return std::nullopt;
        return user->admin ? user->name : QString();
    }

    void accept(QTcpSocket* socket) {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // Runs on each readyRead until the head is complete, as a head may arrive in several
        // pieces.
        auto route = [this, socket] {
            const Head head = peekHead(socket);
            if (!head.complete) {
                // A head that fills the whole peek window without its blank line could not be
                // completed within it, so waiting longer is no use.
                if (socket->bytesAvailable() >= kMaxHead) refuse(socket, "431 Request Header Fields Too Large");
                return;
            }
            // Stops further calls of this handler, which would otherwise route the same connection
            // again when more bytes arrive. The deleteLater connection stays, because its receiver
            // is the socket itself.
            socket->disconnect(this);
            const QUrl target(QString::fromLatin1(head.target));
            if (head.method == "GET" && head.upgrade && target.path().toStdString() == TerminalFront::kPath) {
                upgrade(socket, QUrlQuery(target).queryItemValue(QStringLiteral("token"), QUrl::FullyDecoded));
            } else {
                pipe(socket, _host, _httpPort);
            }
        };
        connect(socket, &QTcpSocket::readyRead, this, route);
    }

    // The token is checked before the handshake, so a refusal is a plain HTTP reply: 401 when no
    // usable account belongs to the token, 403 when its user is no administrator.
    void upgrade(QTcpSocket* socket, const QString& token) {
        const std::optional<QString> admin = adminFor(token);
        if (!admin) return refuse(socket, "401 Unauthorized");
        if (admin->isEmpty()) return refuse(socket, "403 Forbidden");
        _shells->handleConnection(socket);
    }

    ServerState& _state;
    int _httpPort;
    FakeShellSession::InputLog _log;
    QHostAddress _host;
    // Both servers are children of the worker, so moveToThread() takes them along.
    QTcpServer* _tcp = new QTcpServer(this);
    QWebSocketServer* _shells = new QWebSocketServer(QStringLiteral("test shell"), QWebSocketServer::NonSecureMode, this);
};

TerminalFront::TerminalFront(ServerState& state, int httpPort, std::string host, int port)
    : _state(state), _httpPort(httpPort), _host(std::move(host)), _port(port) {}

TerminalFront::~TerminalFront() { stop(); }

QString TerminalFront::baseUrl() const { return QStringLiteral("http://%1:%2").arg(QString::fromStdString(_host)).arg(_port); }

bool TerminalFront::start() {
    if (!isLoopbackHost(_host) || _thread) return false;
    _thread = std::make_unique<QThread>();
    // This callback runs in the worker's thread while inputs() is called from others, hence the
    // mutex.
    _worker = new TerminalFrontWorker(_state, _httpPort, [this](const QString& data) {
        std::lock_guard lock(_inputsMutex);
        _inputs << data;
    });
    _worker->moveToThread(_thread.get());
    QObject::connect(_thread.get(), &QThread::finished, _worker, &QObject::deleteLater);
    _thread->start();
    int bound = 0;
    // QHostAddress parses numeric addresses and does not resolve names, so "localhost" is
    // replaced.
    const QHostAddress host(_host == "localhost" ? QStringLiteral("127.0.0.1") : QString::fromStdString(_host));
    // The server must listen in the thread it lives in. The call blocks until that is done, so
    // `bound` can be captured by reference; it would deadlock if made from the worker's own
    // thread.
    QMetaObject::invokeMethod(_worker, [&] { bound = _worker->listen(host, _port); }, Qt::BlockingQueuedConnection);
    if (bound == 0) {
        stop();
        return false;
    }
    // Keeps the real port for baseUrl() when 0 was asked for.
    _port = bound;
    return true;
}

QStringList TerminalFront::inputs() const {
    std::lock_guard lock(_inputsMutex);
    return _inputs;
}

// The worker closes its servers in its own thread before the event loop quits, since a blocking
// call needs that loop running. After wait() no callback can reach this object. A second call
// finds no thread and returns, so the destructor may follow an explicit stop().
void TerminalFront::stop() {
    if (!_thread) return;
    QMetaObject::invokeMethod(_worker, [this] { _worker->close(); }, Qt::BlockingQueuedConnection);
    _thread->quit();
    _thread->wait();
    _thread.reset();
    _worker = nullptr;
}

}  // namespace testserver
