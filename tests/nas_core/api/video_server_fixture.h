/*
 * Starts a server for each test, creates an administrator and an ordinary user, and gives the test
 * one logged-in client for each; clientFor builds further clients with another token or a response
 * hook.
 */
#pragma once

// A stand-in server on loopback with an administrator and a user, and clients for both over real HTTP.

#include "core/http_transport.h"
#include "nas_core/api/client.h"
#include "testserver/test_server.h"

#include <gtest/gtest.h>

#include <memory>

namespace nas::test {

class VideoServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes googletest skip the test body, so no test runs without a
        // server.
        ASSERT_TRUE(server.start());
        server.createUser(QStringLiteral("admin"), QStringLiteral("admin-pass"), true);
        server.createUser(QStringLiteral("viewer"), QStringLiteral("viewer-pass"), false);
        admin = clientFor(server.tokenFor(QStringLiteral("admin")));
        viewer = clientFor(server.tokenFor(QStringLiteral("viewer")));
    }

    std::unique_ptr<ApiClient> clientFor(const QString& token, CallbackTransport::OnResponse hook = {}) {
        TransportPtr transport = HttpTransport::create(std::chrono::seconds(30));
        if (hook) transport = std::make_shared<CallbackTransport>(transport, std::move(hook));
        return std::make_unique<ApiClient>(server.baseUrl(), transport,
                                           [token]() -> QCoro::Task<std::optional<QString>> { co_return token; });
    }

    // Declared before the clients, so it is destroyed after them.
    testserver::TestServer server;
    std::unique_ptr<ApiClient> admin;
    std::unique_ptr<ApiClient> viewer;
};

}  // namespace nas::test
