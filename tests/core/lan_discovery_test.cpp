#include "core/lan_discovery.h"
#include "support/run_task.h"
#include "testserver/test_server.h"

#include <QTcpServer>
#include <QUrl>
#include <QTcpSocket>
#include <QUrl>
#include <gtest/gtest.h>

using namespace nas;
using namespace std::chrono_literals;
using nas::test::runTask;

namespace {

// Answers every connection on 127.0.0.1 with fixed bytes and then keeps it open without sending more.
class StallingPeer {
public:
    explicit StallingPeer(QByteArray answer) : _answer(std::move(answer)) {
        _server.listen(QHostAddress("127.0.0.1"), 0);
        QObject::connect(&_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = _server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    socket->readAll();
                    socket->write(_answer);
                });
            }
        });
    }
    QString url() const { return QString("http://127.0.0.1:%1").arg(_server.serverPort()); }

private:
    QByteArray _answer;
    QTcpServer _server;
};

class ProbeTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.start()); }
    void answerHealth(int status, std::string body) {
        server.clearKnobs();
        server.addKnob({.pathRegex = "/health", .status = status, .body = std::move(body)});
    }
    // Generous: the deadlines themselves are tested with a stalling peer.
    std::optional<DiscoveredServer> probe(const QString& url) { return runTask(probeServer(url, 3s)); }

    testserver::TestServer server;
};

TEST_F(ProbeTest, RecognisesTheHealthAnswer) {
    const auto found = probe("  " + server.baseUrl() + "// ");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->url, server.baseUrl());
    EXPECT_EQ(found->host, "127.0.0.1");
    EXPECT_EQ(found->hostname, "vidizov-test");
    EXPECT_EQ(found->welcome, "Welcome to the test NAS");
    EXPECT_EQ(found->label(), QStringLiteral("vidizov-test · Welcome to the test NAS"));
    EXPECT_EQ(server.requests().back().target, "/health");
    EXPECT_EQ(server.requests().back().header("Authorization"), "");
}

TEST_F(ProbeTest, BodyAndStatusDecide) {
    struct Case {
        int status;
        std::string body;
        bool found;
        QString hostname;
    };
    const Case cases[] = {
        {200, R"({"ok": true})", true, ""},
        {200, R"({"ok": false, "ready": true})", true, ""},
        {200, R"({"ok":true,"hostname" : "nas-1"})", true, "nas-1"},
        {200, R"({"status": "ok"})", false, ""},
        {200, "\xff\xfe\"ok\" true", false, ""},
        {204, "", false, ""},
        {401, R"({"ok": true})", false, ""},
        {302, R"({"ok": true})", false, ""},
    };
    for (const Case& c : cases) {
        answerHealth(c.status, c.body);
        const auto found = probe(server.baseUrl());
        EXPECT_EQ(found.has_value(), c.found) << c.status << " " << c.body;
        if (found) {
            EXPECT_EQ(found->hostname, c.hostname);
        }
    }
}

TEST_F(ProbeTest, ReadsOnlyTheStartOfAHugeBody) {
    const std::string padding(1024 * 1024, 'x');
    answerHealth(200, R"({"ok":true,"pad":")" + padding + "\"}");
    EXPECT_TRUE(probe(server.baseUrl()));
    answerHealth(200, R"({"pad":")" + padding + R"(","ok":true})");
    EXPECT_FALSE(probe(server.baseUrl()));  // the marker lies beyond what is read
}

TEST_F(ProbeTest, UnusableUrlsGiveNone) {
    for (const char* url : {"", "   ", "not a url", "http://", "127.0.0.1:7788"}) EXPECT_FALSE(probe(url)) << url;
}

TEST(Probe, StalledPeerEndsAtTheDeadline) {
    for (const QByteArray& answer : {QByteArray(), QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n{\"ok\":true")}) {
        StallingPeer peer(answer);
        // The peer never finishes: only the probe's own 200 ms deadline can end the call.
        EXPECT_FALSE(runTask(probeServer(peer.url(), 200ms), 30s)) << answer.toStdString();
    }
}

TEST(MatchPort, TriesTheTypedPortFirstThenTheUsualOnes) {
    struct Case {
        QString typed;
        QStringList expected;
    };
    const QStringList usualHttp = {"http://10.0.0.5:7788", "http://10.0.0.5:7888", "http://10.0.0.5:23788", "http://10.0.0.5:8080"};
    const Case cases[] = {
        {"192.168.1.50",
         {"http://192.168.1.50", "http://192.168.1.50:7788", "http://192.168.1.50:7888", "http://192.168.1.50:23788",
          "http://192.168.1.50:8080", "http://192.168.1.50:443", "http://192.168.1.50:3000", "http://192.168.1.50:5000"}},
        {"https://10.0.0.5",
         {"https://10.0.0.5", "https://10.0.0.5:7788", "https://10.0.0.5:7888", "https://10.0.0.5:23788", "https://10.0.0.5:8080",
          "https://10.0.0.5:80", "https://10.0.0.5:3000", "https://10.0.0.5:5000"}},
        {" 10.0.0.5:7888 ",
         {"http://10.0.0.5:7888", "http://10.0.0.5:7788", "http://10.0.0.5:23788", "http://10.0.0.5:8080", "http://10.0.0.5",
          "http://10.0.0.5:443", "http://10.0.0.5:3000", "http://10.0.0.5:5000"}},
        {"", {}},
        {"http://", {}},
    };
    for (const Case& c : cases) {
        QStringList tried;
        auto probe = [&](QString url, std::chrono::milliseconds timeout) -> QCoro::Task<std::optional<DiscoveredServer>> {
            EXPECT_EQ(timeout, 700ms);
            tried << url;
            co_return std::nullopt;
        };
        EXPECT_FALSE(runTask(matchPort(c.typed, probe)));
        EXPECT_EQ(tried, c.expected) << c.typed.toStdString();
    }
}

TEST_F(ProbeTest, MatchPortFindsATypedAddress) {
    const QString typed = QString("127.0.0.1:%1").arg(server.port());
    const auto found = runTask(matchPort(typed));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->url, server.baseUrl());
}

TEST(ScanLan, ProbesEachHostOfTheLocalNetworksOnce) {
    QStringList hosts;
    std::map<QString, QStringList> portsByHost;
    LanScanOptions options;
    options.addresses = [] { return QStringList{"192.168.1.23", "192.168.1.40", "fe80::1", "10.1.2.3"}; };
    options.probe = [&](QString url, std::chrono::milliseconds) -> QCoro::Task<std::optional<DiscoveredServer>> {
        const QUrl parsed(url);
        if (!hosts.contains(parsed.host())) hosts << parsed.host();
        portsByHost[parsed.host()] << QString::number(parsed.port(80));
        if (parsed.host() == "192.168.1.10") co_return DiscoveredServer{url, parsed.host(), "named", ""};
        if (parsed.host() == "192.168.1.9") co_return DiscoveredServer{url, parsed.host(), "also named", ""};
        if (parsed.host() == "10.1.2.1" && parsed.port() == 7788) co_return DiscoveredServer{url, parsed.host(), "  ", ""};
        co_return std::nullopt;
    };
    const auto found = runTask(scanLan(8080, options));
    EXPECT_EQ(hosts.size(), 508);
    EXPECT_EQ(hosts.front(), "192.168.1.23");
    EXPECT_EQ(portsByHost["192.168.1.77"], (QStringList{"8080", "7788", "23788"}));
    EXPECT_EQ(portsByHost["10.1.2.1"], (QStringList{"8080", "7788"}));
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].host, "192.168.1.10");  // text order among named servers
    EXPECT_EQ(found[1].host, "192.168.1.9");
    EXPECT_EQ(found[2].host, "10.1.2.1");  // a blank name counts as none
}

TEST(ScanLan, NothingToScanWithoutIPv4Addresses) {
    for (const auto& provider : std::vector<AddressProvider>{[] { return QStringList{"fe80::1", "2001:db8::5"}; },
                                                             [] { return std::optional<QStringList>(); },
                                                             [] { return QStringList(); }}) {
        int probes = 0;
        LanScanOptions options{.addresses = provider,
                               .probe = [&](QString, std::chrono::milliseconds) -> QCoro::Task<std::optional<DiscoveredServer>> {
                                   ++probes;
                                   co_return std::nullopt;
                               }};
        EXPECT_TRUE(runTask(scanLan(7788, options)).empty());
        EXPECT_EQ(probes, 0);
    }
}

TEST(ScanLan, FindsServersOnALoopbackNetwork) {
    testserver::TestServer unnamed({.host = "127.0.0.3"});
    ASSERT_TRUE(unnamed.start());
    testserver::TestServer named({.host = "127.0.0.7", .port = unnamed.port()});
    ASSERT_TRUE(named.start());
    {
        std::lock_guard lock(unnamed.state().mutex);
        unnamed.state().hostname = "";
    }
    const auto found = runTask(scanLan(unnamed.port(), {.addresses = [] { return QStringList{"127.0.0.200"}; }}), 60s);
    std::vector<QString> ours;
    for (const auto& s : found) {
        if (s.url == named.baseUrl() || s.url == unnamed.baseUrl()) ours.push_back(s.host);
    }
    EXPECT_EQ(ours, (std::vector<QString>{"127.0.0.7", "127.0.0.3"}));
}

TEST(DiscoveredServer, LabelPrefersNameAndGreeting) {
    EXPECT_EQ((DiscoveredServer{"http://h", "h", " nas ", ""}).label(), "nas");
    EXPECT_EQ((DiscoveredServer{"http://h", "h", "", " hi "}).label(), "hi");
    EXPECT_EQ((DiscoveredServer{"http://h", "h", "", ""}).label(), "http://h");
}

}  // namespace
