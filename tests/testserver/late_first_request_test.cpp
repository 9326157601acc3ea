// A client that connects and writes its first request only a while later (a busy machine, a page built in between)
// is answered: the short idle time of kept connections is no limit on a new connection's first request.
#include "testserver/test_server.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

namespace nas::test {
namespace {

// Connects to the stand-in, waits `pause`, sends one request that closes the connection, and returns all it read.
std::string askAfter(int port, std::chrono::milliseconds pause) {
    const int sock = ::socket(AF_INET, SOCK_STREAM, 0);
    if (sock < 0) return {};
    timeval readLimit{30, 0};  // a fault shows as an empty answer, not as a test that hangs
    setsockopt(sock, SOL_SOCKET, SO_RCVTIMEO, &readLimit, sizeof readLimit);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(std::uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string answer;
    if (::connect(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
        std::this_thread::sleep_for(pause);
        const std::string request = "GET /health HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
        if (::send(sock, request.data(), request.size(), MSG_NOSIGNAL) == ssize_t(request.size())) {
            char buffer[4096];
            for (ssize_t got; (got = ::recv(sock, buffer, sizeof buffer, 0)) > 0;) answer.append(buffer, std::size_t(got));
        }
    }
    ::close(sock);
    return answer;
}

TEST(LateFirstRequest, IsAnsweredAfterLongerThanAKeptConnectionMayIdle) {
    testserver::TestServer server;
    ASSERT_TRUE(server.start());
    // Longer than the second a kept connection may sit idle.
    const std::string answer = askAfter(server.port(), std::chrono::milliseconds(1500));
    EXPECT_EQ(answer.substr(0, 12), "HTTP/1.1 200") << answer;
    EXPECT_EQ(server.requestsReceived(), 1u);
}

}  // namespace
}  // namespace nas::test
