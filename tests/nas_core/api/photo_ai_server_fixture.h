#pragma once

// The photo server fixture with an administrator's client beside the user's, for the operations that change
// server-wide AI settings.

#include "photo_server_fixture.h"

namespace nas::test {

class PhotoAiServerTest : public PhotoServerTest {
protected:
    void SetUp() override {
        PhotoServerTest::SetUp();
        const QString token = server.tokenFor(server.createUser(QStringLiteral("root"), QStringLiteral("admin-pass"), true));
        admin.emplace(server.baseUrl(), HttpTransport::create(std::chrono::seconds(5)),
                      [token]() -> QCoro::Task<std::optional<QString>> { co_return token; });
    }

    std::optional<ApiClient> admin;
};

}  // namespace nas::test
