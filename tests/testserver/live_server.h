#pragma once

// A stand-in server on loopback with an administrator ("root") and a plain user ("bob"), and real HTTP clients for
// them.

#include "core/http_transport.h"
#include "nas_core/api/client.h"
#include "support/run_task.h"
#include "testserver/test_server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace nas::test {

class LiveServer {
public:
    LiveServer() {
        started = server.start();
        server.createUser(QStringLiteral("root"), QStringLiteral("root-pass"), true);
        server.createUser(QStringLiteral("bob"), QStringLiteral("bob-pass"), false);
    }

    void createUserForTest(const QString& name) { server.createUser(name, name + QStringLiteral("-pass"), false); }

    ApiClient clientFor(const QString& user) { return clientWithToken(server.tokenFor(user)); }
    ApiClient clientWithToken(const QString& token) {
        return ApiClient(server.baseUrl(), transport, [token]() -> QCoro::Task<std::optional<QString>> { co_return token; });
    }
    ApiClient anonymous() {
        return ApiClient(server.baseUrl(), transport, []() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; });
    }

    // A plain request outside the typed client (downloads, images).
    ApiResponse get(const QString& user, const QString& target, Headers extra = {}) {
        extra.emplace_back(QStringLiteral("authorization"), QStringLiteral("Bearer ") + server.tokenFor(user));
        return runTask(transport->send(QStringLiteral("GET"), QUrl(server.baseUrl() + target), extra));
    }

    // Runs something on the server's state with its lock held.
    template <class F>
    auto withState(F f) {
        std::lock_guard lock(server.state().mutex);
        return f(server.state());
    }

    testserver::TestServer server;
    bool started = false;
    std::shared_ptr<HttpTransport> transport = HttpTransport::create(std::chrono::seconds(5));
};

// The status of the ApiError that a call raises (0 when it succeeds, -1 for another failure).
template <class T>
qint64 statusOf(QCoro::Task<T> task) {
    try {
        runTask(std::move(task));
        return 0;
    } catch (const ApiError& e) {
        return e.status();
    } catch (...) {
        return -1;
    }
}

}  // namespace nas::test
