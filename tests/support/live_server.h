#pragma once

#include "core/http_transport.h"
#include "nas_core/api/client.h"
#include "support/run_task.h"
#include "testserver/test_server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace nas::test {

// A stand-in server on 127.0.0.1 (system-chosen port) and clients that reach it over real HTTP.
class LiveServerTest : public ::testing::Test {
protected:
    testserver::TestServer server;
    std::optional<QString> token;

    void SetUp() override { ASSERT_TRUE(server.start()); }
    void TearDown() override { runPendingDeletions(); }

    // A client whose token is whatever `token` holds when each request is built.
    ApiClient client(std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
        return ApiClient(server.baseUrl(), HttpTransport::create(timeout), [this]() -> QCoro::Task<std::optional<QString>> { co_return std::optional<QString>(token); });
    }
    // Signs in a fresh administrator and keeps its token.
    void signInAdmin(const QString& name = QStringLiteral("admin")) {
        server.createUser(name, QStringLiteral("secret-pass"), true);
        token = server.tokenFor(name);
    }
};

}  // namespace nas::test
