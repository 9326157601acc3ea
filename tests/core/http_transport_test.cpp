#include "core/client_headers.h"
#include "core/http_transport.h"
#include "nas_core/api/errors.h"
#include "support/live_server.h"
#include "support/run_task.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>

#include <set>

namespace nas {
namespace {

using namespace std::chrono_literals;
using test::runTask;

class HttpTransportTest : public test::LiveServerTest {
protected:
    QUrl url(const char* target) { return QUrl(server.baseUrl() + QString::fromUtf8(target), QUrl::StrictMode); }
};

TEST_F(HttpTransportTest, SendsExactlyWhatItIsGiven) {
    auto transport = HttpTransport::create(5s);
    const ApiResponse r = runTask(transport->send("POST", url("/api/v1/tasks?a=b+c%26d&flag"),
                                                  {{"content-type", "application/json"}, {"authorization", "Bearer x"}}, QByteArray("{\"k\":1}")));
    EXPECT_EQ(r.status(), 401);  // the token is unknown
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].target, "/api/v1/tasks?a=b+c%26d&flag");
    EXPECT_EQ(requests[0].header("content-type"), "application/json");
    EXPECT_EQ(requests[0].header("authorization"), "Bearer x");
    EXPECT_EQ(requests[0].body, "{\"k\":1}");
}

TEST_F(HttpTransportTest, RequestsCarryTheClientsOwnIdentityAndNoBrowserHeaders) {
    auto transport = HttpTransport::create(5s);
    runTask(transport->send("GET", url("/health"), {}));
    runTask(transport->send("POST", url("/api/v1/auth/login"), {{"content-type", "application/json"}}, QByteArray("{}")));
    // What HTTP itself needs, what the caller gave, and the two identity headers the client sets on purpose.
    const std::set<std::string> chosen = {"host", "content-type", "content-length", "connection", "accept-encoding",
                                          "user-agent", "accept-language"};
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    for (const auto& r : requests) {
        SCOPED_TRACE(r.method);
        EXPECT_EQ(r.header("user-agent"), clientUserAgent().toStdString());
        EXPECT_EQ(r.header("accept-language"), clientAcceptLanguage().toStdString());
        for (const auto& [name, value] : r.headers) {
            if (name.starts_with("REMOTE_") || name.starts_with("LOCAL_")) continue;  // the stand-in's own notes
            EXPECT_TRUE(chosen.contains(QString::fromStdString(name).toLower().toStdString())) << name << ": " << value;
        }
    }
}

TEST_F(HttpTransportTest, ARequestThatChangesThingsIsNeverSentTwice) {
    auto transport = HttpTransport::create(5s);
    for (const char* method : {"POST", "PUT", "DELETE", "PATCH"}) {
        SCOPED_TRACE(method);
        server.clearKnobs();
        // A kept-alive connection is there to be reused: where the HTTP layer used to try a second time.
        runTask(transport->send("GET", url("/health"), {}));
        server.addKnob({.pathRegex = "/api/v1/tasks", .method = method, .dropConnection = true});
        server.clearRequests();
        try {
            runTask(transport->send(method, url("/api/v1/tasks"), {{"content-type", "application/json"}}, QByteArray("{\"k\":1}")));
            ADD_FAILURE() << "expected a transport error";
        } catch (const TransportError& e) {
            EXPECT_EQ(e.kind(), TransportError::Kind::BrokenStream) << e.message().toStdString();
        }
        int sent = 0;
        for (const auto& r : server.requests()) sent += r.method == method;
        EXPECT_EQ(sent, 1);
    }
    const std::pair<const char*, bool> resend[] = {{"GET", true}, {"HEAD", true}, {"post", false}, {"PUT", false}, {"DELETE", false}};
    for (const auto& [method, again] : resend) EXPECT_EQ(HttpTransport::mayResend(method), again) << method;
}

TEST_F(HttpTransportTest, EveryStatusIsAResponseAndRedirectsAreNotFollowed) {
    auto transport = HttpTransport::create(5s);
    for (int status : {200, 204, 301, 304, 404, 500, 503}) {
        server.clearKnobs();
        server.addKnob({.pathRegex = "/probe", .status = status, .body = status == 204 || status == 304 ? "" : "{\"s\":1}"});
        const ApiResponse r = runTask(transport->send("GET", url("/probe"), {}));
        EXPECT_EQ(r.status(), status);
    }
    EXPECT_EQ(server.requests().size(), 7u);  // nothing followed a redirect
}

TEST_F(HttpTransportTest, RefusedConnectionIsATransportError) {
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    probe.close();
    auto transport = HttpTransport::create(5s);
    try {
        runTask(transport->send("GET", QUrl(QStringLiteral("http://127.0.0.1:%1/health").arg(port)), {}));
        FAIL() << "expected a transport error";
    } catch (const TransportError& e) {
        EXPECT_EQ(e.kind(), TransportError::Kind::ConnectionFailed) << e.message().toStdString();
    }
}

TEST_F(HttpTransportTest, TimeOutsSayWhichPartStalled) {
    const struct {
        testserver::RouteKnob knob;
        TransportError::Kind kind;
    } cases[] = {
        {{.pathRegex = "/slow", .stallHeadMs = 3000}, TransportError::Kind::HeadTimeout},
        {{.pathRegex = "/slow", .stallBodyMs = 3000}, TransportError::Kind::BodyTimeout},
        {{.pathRegex = "/slow", .cutBody = true}, TransportError::Kind::BrokenStream},
    };
    for (const auto& c : cases) {
        server.clearKnobs();
        server.addKnob(c.knob);
        auto transport = HttpTransport::create(300ms);
        try {
            runTask(transport->send("GET", url("/slow"), {}), 10s);
            ADD_FAILURE() << "expected a transport error";
        } catch (const TransportError& e) {
            EXPECT_EQ(e.kind(), c.kind) << e.message().toStdString();
        }
    }
}

TEST_F(HttpTransportTest, AnswerLongerThanTheCallsLimitFails) {
    server.addKnob({.pathRegex = "/big", .status = 200, .body = std::string(10000, 'x')});
    auto transport = HttpTransport::create(5s);
    EXPECT_EQ(runTask(transport->send("GET", url("/big"), {})).body().size(), 10000);
    EXPECT_EQ(runTask(transport->send("GET", url("/big"), {}, std::nullopt, {.maxBodyBytes = 10000})).body().size(), 10000);
    try {
        runTask(transport->send("GET", url("/big"), {}, std::nullopt, {.maxBodyBytes = 9999}));
        FAIL() << "expected a transport error";
    } catch (const TransportError& e) {
        EXPECT_EQ(e.kind(), TransportError::Kind::BodyTooLarge);
        EXPECT_TRUE(e.message().contains("9999")) << e.message().toStdString();
    }
}

// A peer that announces no length and sends far more than asked is cut off while it sends.
TEST(HttpTransportLimit, AnswerWithoutLengthIsCutOffToo) {
    QTcpServer peer;
    ASSERT_TRUE(peer.listen(QHostAddress::LocalHost));
    constexpr qint64 kSent = 32LL * 1024 * 1024;
    QObject::connect(&peer, &QTcpServer::newConnection, [&peer] {
        QTcpSocket* socket = peer.nextPendingConnection();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
            socket->readAll();
            socket->write("HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Type: text/plain\r\n\r\n");
            const QByteArray chunk(64 * 1024, 'y');
            for (qint64 sent = 0; sent < kSent; sent += chunk.size()) socket->write(chunk);
            socket->disconnectFromHost();
        });
    });
    auto transport = HttpTransport::create(10s);
    const QUrl url(QStringLiteral("http://127.0.0.1:%1/endless").arg(peer.serverPort()));
    try {
        runTask(transport->send("GET", url, {}, std::nullopt, {.maxBodyBytes = 256 * 1024}), 20s);
        FAIL() << "expected a transport error";
    } catch (const TransportError& e) {
        EXPECT_EQ(e.kind(), TransportError::Kind::BodyTooLarge) << e.message().toStdString();
    }
}

TEST_F(HttpTransportTest, SlowButSteadyAnswerWithinEachTimeOutSucceeds) {
    // Head after 600 ms and body after another 600 ms: each wait stays under the 1 s limit, the sum does not.
    server.addKnob({.pathRegex = "/steady", .latencyMs = 600, .stallBodyMs = 600});
    auto transport = HttpTransport::create(1000ms);
    EXPECT_EQ(runTask(transport->send("GET", url("/steady"), {})).body().size(), 4096);
}

TEST_F(HttpTransportTest, ReplacingTheClientNeverAbortsRequestsUnderWay) {
    server.addKnob({.pathRegex = "/health", .latencyMs = 400});
    auto first = std::make_unique<ApiClient>(client());
    auto inFlight = first->healthCheck();
    test::spinFor(50ms);  // the request is on the wire
    first = std::make_unique<ApiClient>(client());  // the session rebuilds: old client and transport are dropped
    const Json answer = runTask(std::move(inFlight));
    EXPECT_EQ(answer["ok"], true);
}

TEST_F(HttpTransportTest, CallbackSeesEveryResponseOnceButNoTransportFailure) {
    int seen = 0;
    qint64 lastStatus = 0;
    // A limit that a busy machine's answers stay well within, and a stall far beyond it.
    auto decorated = std::make_shared<CallbackTransport>(HttpTransport::create(2s), [&](const ApiResponse& r) {
        ++seen;
        lastStatus = r.status();
    });
    server.addKnob({.pathRegex = "/err", .status = 500, .body = "{\"code\":\"X\"}"});
    server.addKnob({.pathRegex = "/stall", .stallHeadMs = 60000});
    EXPECT_EQ(runTask(decorated->send("GET", url("/err"), {})).status(), 500);
    EXPECT_EQ(runTask(decorated->send("GET", url("/api/v1/tasks"), {})).status(), 401);
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(lastStatus, 401);
    EXPECT_THROW(runTask(decorated->send("GET", url("/stall"), {})), TransportError);
    EXPECT_EQ(seen, 2);
}

}  // namespace
}  // namespace nas
