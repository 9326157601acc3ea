#pragma once

// A signed-in client against the stand-in server on loopback, for the photo end-to-end tests.

#include "core/http_transport.h"
#include "nas_core/api/client.h"
#include "support/run_task.h"
#include "testserver/test_server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

namespace nas::test {

class PhotoServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.start());
        const QString token = server.tokenFor(server.createUser(QStringLiteral("ann"), QStringLiteral("secret-pass")));
        client.emplace(server.baseUrl(), HttpTransport::create(std::chrono::seconds(5)),
                       [token]() -> QCoro::Task<std::optional<QString>> { co_return token; });
    }

    template <class T>
    T run(QCoro::Task<T> task) {
        return runTask(std::move(task));
    }

    // The status of a call that must fail with an ApiError.
    template <class T>
    qint64 failure(QCoro::Task<T> task) {
        try {
            runTask(std::move(task));
        } catch (const ApiError& e) {
            return e.status();
        }
        ADD_FAILURE() << "the call did not fail";
        return 0;
    }

    testserver::TestServer server;
    std::optional<ApiClient> client;
};

}  // namespace nas::test
