#include "core/client_headers.h"
#include "core/http_transport.h"
#include "nas_core/api/errors.h"
#include "support/run_task.h"

#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>

#include <optional>

namespace nas {
namespace {

using namespace std::chrono_literals;
using test::runTask;

// A certificate for 127.0.0.1 made for these tests alone (valid 2000 to 2099), and its key.
constexpr char kTestCertificate[] = R"(-----BEGIN CERTIFICATE-----
MIIBXDCCAQKgAwIBAgIBATAKBggqhkjOPQQDAjAUMRIwEAYDVQQDDAkxMjcuMC4w
LjEwIBcNMDAwMTAxMDAwMDAwWhgPMjA5OTEyMzEwMDAwMDBaMBQxEjAQBgNVBAMM
CTEyNy4wLjAuMTBZMBMGByqGSM49AgEGCCqGSM49AwEHA0IABIKYemWlW5tdPGI+
JRMzMQcvS4OwAndidysYD7g5Gmt9Do6vbPleQxAMn6KweKx22KWllvgC2ENxU9k7
DQEHeh2jQzBBMA8GA1UdEQQIMAaHBH8AAAEwDwYDVR0TAQH/BAUwAwEB/zAdBgNV
HQ4EFgQUe6ec+6/fVHrztbQ2wZujZfl/pUQwCgYIKoZIzj0EAwIDSAAwRQIgYj7U
Pin7K6w9gSgqgJe2gor/8drsGWfnO35BgR9CaqQCIQCcV8V4/lzqx+Lgobxw/4Zo
5tZCouYnNXgxrDXhGI1gVw==
-----END CERTIFICATE-----
)";
constexpr char kTestKey[] = R"(-----BEGIN PRIVATE KEY-----
MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgPHKEsT712DHH2lQw
527FkmTdVW7df27n4Um3P70gVUyhRANCAASCmHplpVubXTxiPiUTMzEHL0uDsAJ3
YncrGA+4ORprfQ6Or2z5XkMQDJ+isHisdtilpZb4AthDcVPZOw0BB3od
-----END PRIVATE KEY-----
)";

// Accepts plain connections, or TLS ones with the test certificate.
class PeerServer : public QTcpServer {
public:
    bool tls = false;

protected:
    void incomingConnection(qintptr descriptor) override {
        if (!tls) return QTcpServer::incomingConnection(descriptor);
        auto* socket = new QSslSocket(this);
        socket->setSocketDescriptor(descriptor);
        socket->setLocalCertificate(QSslCertificate(kTestCertificate));
        socket->setPrivateKey(QSslKey(kTestKey, QSsl::Ec));
        addPendingConnection(socket);
        socket->startServerEncryption();
    }
};

// Trusts the test certificate as a certificate authority while it lives, in the configuration every request
// of the client starts from.
class TrustTestCertificate {
public:
    TrustTestCertificate() : _saved(QSslConfiguration::defaultConfiguration()) {
        QSslConfiguration trusting = _saved;
        trusting.addCaCertificate(QSslCertificate(kTestCertificate));
        QSslConfiguration::setDefaultConfiguration(trusting);
    }
    ~TrustTestCertificate() { QSslConfiguration::setDefaultConfiguration(_saved); }

private:
    const QSslConfiguration _saved;
};

// A peer on 127.0.0.1 that takes one request and answers it from a script: the answer's bytes once the whole
// request (head and Content-Length body) has come, or at once on connection; then it closes, or holds the line.
class ScriptedPeer {
public:
    struct Script {
        QByteArray answer;
        bool answerOnConnect = false;
        bool closeAfter = true;
        bool silent = false;  // never answers
        bool tls = false;
    };

    explicit ScriptedPeer(Script script) : _script(std::move(script)) {
        _server.tls = _script.tls;
        _server.listen(QHostAddress::LocalHost);
        QObject::connect(&_server, &QTcpServer::newConnection, [this] {
            QTcpSocket* socket = _server.nextPendingConnection();
            ++connections;
            if (_script.answerOnConnect) return answer(socket);
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                received += socket->readAll();
                if (requestComplete() && !_script.silent) answer(socket);
            });
        });
    }

    QString url(const char* scheme, const char* target) const {
        return QStringLiteral("%1://127.0.0.1:%2%3").arg(QLatin1String(scheme)).arg(_server.serverPort()).arg(QLatin1String(target));
    }
    qsizetype headEnd() const { return received.indexOf("\r\n\r\n") + 4; }
    QByteArray head() const { return received.left(headEnd()); }
    QByteArray body() const { return received.mid(headEnd()); }

    QByteArray received;
    int connections = 0;

private:
    bool requestComplete() const {
        if (!received.contains("\r\n\r\n")) return false;
        const QByteArray h = head().toLower();
        const qsizetype at = h.indexOf("content-length: ");
        const qint64 length = at < 0 ? 0 : h.mid(at + 16, h.indexOf('\r', at) - at - 16).toLongLong();
        return received.size() - headEnd() >= length;
    }
    void answer(QTcpSocket* socket) {
        socket->write(_script.answer);
        if (_script.closeAfter) socket->disconnectFromHost();
    }

    Script _script;
    PeerServer _server;
};

// Bytes of a recognisable pattern, so that a body that arrives reordered or cut short shows.
QByteArray patterned(qsizetype size) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i) bytes[i] = char((i * 31 + i / 4096) & 0xff);
    return bytes;
}

TEST(OneShotExchange, WritesOneExactRequestAndReadsAChunkedAnswer) {
    ScriptedPeer peer({.answer = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n6\r\n world\r\n0\r\n\r\n", .closeAfter = false});
    auto transport = HttpTransport::create(10s);
    const QByteArray body = patterned(6 * 1024 * 1024 + 3);
    const QUrl url(peer.url("http", "/api/v1/files/chunk?path=%2Fa%20b&index=0"), QUrl::StrictMode);
    const ApiResponse r = runTask(transport->send("POST", url, {{"content-type", "application/octet-stream"}, {"authorization", "Bearer t"},
                                                                {"user-agent", "caller's own"}},
                                                  body));
    EXPECT_EQ(r.status(), 200);
    EXPECT_EQ(r.body(), "hello world");  // complete without waiting for the peer to close
    EXPECT_EQ(peer.connections, 1);
    const QByteArray expectedHead = "POST /api/v1/files/chunk?path=%2Fa%20b&index=0 HTTP/1.1\r\n"
                                    "Host: 127.0.0.1:" + QByteArray::number(url.port()) + "\r\n"
                                    "Accept-Language: " + clientAcceptLanguage() + "\r\n"
                                    "content-type: application/octet-stream\r\n"
                                    "authorization: Bearer t\r\n"
                                    "user-agent: caller's own\r\n"
                                    "Content-Length: 6291459\r\n"
                                    "Connection: close\r\n\r\n";
    EXPECT_EQ(peer.head().toStdString(), expectedHead.toStdString());
    EXPECT_TRUE(peer.body() == body) << "the body arrived changed: " << peer.body().size() << " bytes";
}

TEST(OneShotExchange, FailsWithTheKindOfWhatWentWrong) {
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const QString refused = QStringLiteral("http://127.0.0.1:%1/api/v1/tasks").arg(closed.serverPort());
    closed.close();

    using Kind = TransportError::Kind;
    const struct {
        const char* name;
        ScriptedPeer::Script script;
        const char* scheme = "http";
        qint64 maxBody = SendLimits::kDefaultMaxBodyBytes;
        Kind kind;
    } cases[] = {
        {"closed without an answer", {.answer = ""}, "http", SendLimits::kDefaultMaxBodyBytes, Kind::BrokenStream},
        {"closed inside the body", {.answer = "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc"}, "http", SendLimits::kDefaultMaxBodyBytes,
         Kind::BrokenStream},
        {"not an HTTP answer", {.answer = "220 mail server ready\r\n\r\n"}, "http", SendLimits::kDefaultMaxBodyBytes, Kind::BrokenStream},
        {"declares more than the call takes", {.answer = "HTTP/1.1 200 OK\r\nContent-Length: 101\r\n\r\n", .closeAfter = false}, "http", 100,
         Kind::BodyTooLarge},
        {"sends more than the call takes", {.answer = "HTTP/1.1 200 OK\r\n\r\n" + QByteArray(101, 'x'), .closeAfter = false}, "http", 100,
         Kind::BodyTooLarge},
        {"never answers", {.silent = true}, "http", SendLimits::kDefaultMaxBodyBytes, Kind::HeadTimeout},
        {"answers half and stalls", {.answer = "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc", .closeAfter = false}, "http",
         SendLimits::kDefaultMaxBodyBytes, Kind::BodyTimeout},
        {"plain text where TLS was expected", {.answer = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", .answerOnConnect = true}, "https",
         SendLimits::kDefaultMaxBodyBytes, Kind::ConnectionFailed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPeer peer(c.script);
        auto transport = HttpTransport::create(400ms);
        try {
            runTask(transport->send("POST", QUrl(peer.url(c.scheme, "/api/v1/tasks")), {}, QByteArray("{}"), {.maxBodyBytes = c.maxBody}), 10s);
            ADD_FAILURE() << "expected a transport error";
        } catch (const TransportError& e) {
            EXPECT_EQ(e.kind(), c.kind) << e.message().toStdString();
        }
        EXPECT_EQ(peer.connections, 1);  // never sent again
    }
    try {
        runTask(HttpTransport::create(5s)->send("PUT", QUrl(refused), {}, QByteArray("{}")));
        ADD_FAILURE() << "expected a transport error";
    } catch (const TransportError& e) {
        EXPECT_EQ(e.kind(), Kind::ConnectionFailed) << e.message().toStdString();
    }
}

// The connection of its own checks the server's certificate exactly as the shared one does: both refuse a
// certificate that no trusted authority signed, and both accept it once it is trusted.
TEST(OneShotExchange, VerifiesTheServerLikeEveryOtherRequest) {
    for (const bool trusted : {false, true}) {
        std::optional<TrustTestCertificate> trust;
        if (trusted) trust.emplace();
        for (const char* method : {"GET", "POST"}) {
            SCOPED_TRACE(testing::Message() << method << (trusted ? ", trusted" : ", not trusted"));
            ScriptedPeer peer({.answer = "HTTP/1.1 200 OK\r\nContent-Length: 6\r\n\r\nsecure", .tls = true});
            auto transport = HttpTransport::create(5s);
            try {
                const ApiResponse r = runTask(transport->send(method, QUrl(peer.url("https", "/api/v1/tasks")), {}, QByteArray("{}")), 10s);
                EXPECT_TRUE(trusted);
                EXPECT_EQ(r.body(), "secure");
                EXPECT_TRUE(peer.head().startsWith(QByteArray(method) + " /api/v1/tasks HTTP/1.1\r\n"));
            } catch (const TransportError& e) {
                EXPECT_FALSE(trusted) << e.message().toStdString();
                EXPECT_EQ(e.kind(), TransportError::Kind::ConnectionFailed) << e.message().toStdString();
                EXPECT_TRUE(peer.received.isEmpty());  // nothing of the request was sent
            }
        }
    }
}

TEST(OneShotExchange, HeadersThatWouldAddLinesAreRefusedBeforeAnythingIsSent) {
    ScriptedPeer peer({.answer = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"});
    auto transport = HttpTransport::create(5s);
    const Headers bad[] = {{{"x-note", "a\r\nx-injected: 1"}}, {{"x-note", "a\nb"}}, {{"x note", "a"}}, {{"x-note:", "a"}}, {{"", "a"}}};
    for (const Headers& headers : bad) {
        SCOPED_TRACE(headers.front().first.toStdString() + "=" + headers.front().second.toStdString());
        EXPECT_THROW(runTask(transport->send("POST", QUrl(peer.url("http", "/api/v1/tasks")), headers, QByteArray("{}"))), ArgumentError);
    }
    test::spinFor(50ms);
    EXPECT_EQ(peer.connections, 0);
}

TEST(OneShotExchange, AbortingTheTransportEndsTheExchangeUnderWay) {
    ScriptedPeer peer({.silent = true});
    auto transport = HttpTransport::create(60s);
    auto sending = transport->send("POST", QUrl(peer.url("http", "/api/v1/tasks")), {}, patterned(1024 * 1024));
    ASSERT_TRUE(test::spinUntil([&] { return peer.received.size() > 1024 * 1024; }));
    transport->abortAll();
    try {
        runTask(std::move(sending), 10s);
        FAIL() << "expected a transport error";
    } catch (const TransportError& e) {
        EXPECT_EQ(e.kind(), TransportError::Kind::BrokenStream) << e.message().toStdString();
    }
}

}  // namespace
}  // namespace nas
