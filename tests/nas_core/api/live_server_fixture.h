#pragma once

// A signed-in client over real HTTP against the stand-in server on loopback.

#include "core/http_transport.h"
#include "nas_core/api/client.h"
#include "support/run_task.h"
#include "testserver/test_server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <memory>

namespace nas::test {
// Own inline namespace: other test helpers use the same short names.
inline namespace music_live_server {

class SignedInApiTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.start());
        server.createUser(QStringLiteral("ann"), QStringLiteral("secret-pw"), /*admin=*/true);
        token = server.tokenFor(QStringLiteral("ann"));
        client = std::make_unique<ApiClient>(server.baseUrl(), transport,
                                             [this]() -> QCoro::Task<std::optional<QString>> { co_return std::optional<QString>(token); });
    }

    // On failure, the requests that reached the server show what went out.
    void TearDown() override {
        if (!HasFailure()) return;
        for (const auto& r : server.requests())
            std::cerr << r.method << ' ' << r.target << (r.header("authorization").empty() ? " (no token)" : "") << '\n';
    }

    // A plain GET as a media player sends it: no authorization header, optional extra headers.
    ApiResponse fetch(const QString& url, Headers headers = {}) {
        return runTask(transport->send(QStringLiteral("GET"), QUrl(url), std::move(headers), std::nullopt));
    }

    // Calls `op` every 100 ms until `done` holds for its answer (or `limit` passes); returns the last answer.
    template <class Op, class Done>
    auto pollUntil(Op op, Done done, std::chrono::milliseconds limit = std::chrono::seconds(8)) {
        auto answer = runTask(op());
        for (auto waited = std::chrono::milliseconds(0); !done(answer) && waited < limit; waited += std::chrono::milliseconds(100)) {
            spinFor(std::chrono::milliseconds(100));
            answer = runTask(op());
        }
        return answer;
    }

    testserver::TestServer server;
    std::shared_ptr<HttpTransport> transport = HttpTransport::create(std::chrono::seconds(10));
    QString token;
    std::unique_ptr<ApiClient> client;
};

}  // namespace music_live_server
}  // namespace nas::test
