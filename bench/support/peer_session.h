#pragma once

// A real session of the client signed in as the administrator of a stand-in server program (see bench_peer.h).
#include "core/api_session.h"
#include "core/credential_store.h"
#include "support/run_task.h"
#include "support/temp_settings.h"

#include <memory>

namespace nas::bench {

struct PeerSession {
    test::TempSettings settings;
    MemoryCredentialStore keychain;
    std::unique_ptr<ApiSession> session;

    // False when the sign-in failed. `settingsJson` is what the client's settings hold before it signs in.
    bool signIn(const QString& base, const char* settingsJson = R"({"guide.seen.v1":true})") {
        settings.loadFrom(settingsJson);
        session = std::make_unique<ApiSession>(settings.store, keychain);
        session->configure(base);
        try {
            test::runTask(session->login(QStringLiteral("admin"), QStringLiteral("bench-pass-1")));
        } catch (...) {
            return false;
        }
        return session->loggedIn();
    }
};

}  // namespace nas::bench
