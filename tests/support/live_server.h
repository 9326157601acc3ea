#pragma once

#include "core/http_transport.h"
#include "nas_core/api/client.h"
#include "testserver/test_server.h"

#include <QCoreApplication>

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
    // A test's own event processing does not run deferred deletions, so a page the test replaced (hidden, unparented
    // and deleted later) would outlive the fixture's image loader and session and wake in the next test when its
    // answer arrives. It goes now, while what it uses is still there.
    void TearDown() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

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
