#pragma once

// The stand-in server in this process (on a thread of its own) and a real session signed in to it, for
// benchmarks of pages.
#include "core/api_session.h"
#include "core/credential_store.h"
#include "support/run_task.h"
#include "support/temp_settings.h"
#include "testserver/test_server.h"

#include <memory>

namespace nas::bench {

struct SignedInSession {
    testserver::TestServer server;
    test::TempSettings settings;
    MemoryCredentialStore keychain;
    std::unique_ptr<ApiSession> session;

    // False when the server did not start or the sign-in failed.
    bool start() {
        if (!server.start()) return false;
        server.createUser(QStringLiteral("bench"), QStringLiteral("bench-pass-1"), true);
        settings.loadFrom(R"({"guide.seen.v1":true})");
        session = std::make_unique<ApiSession>(settings.store, keychain);
        session->configure(server.baseUrl());
        try {
            test::runTask(session->login(QStringLiteral("bench"), QStringLiteral("bench-pass-1")));
        } catch (...) {
            return false;
        }
        return session->loggedIn();
    }
};

}  // namespace nas::bench
