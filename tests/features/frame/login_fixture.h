/*
 * Drives the real login page against a local test server, with the network search replaced by
 * canned answers. SetUp() stores the server's address before it builds the session; a test then
 * prepares accounts and answers, calls openPage(), and reads the outcome from the page, the
 * session or the recorded search calls. The settings and the keychain outlive the session, so
 * restartSession() can build a new one over the same stored data.
 */
#pragma once

#include "core/api_session.h"
#include "core/appearance_settings.h"
#include "features/login/login_page.h"
#include "support/run_task.h"
#include "support/temp_settings.h"
#include "testserver/test_server.h"

#include <QLineEdit>
#include <gtest/gtest.h>

#include <memory>

namespace nas::frame_test {

using nas::test::runTask;
using nas::test::spinFor;
using nas::test::spinUntil;

// A stand-in server, the settings and credential store of one installation, and its session.
class LoginFixture : public ::testing::Test {
protected:
    testserver::TestServer server;
    nas::test::TempSettings settings;
    MemoryCredentialStore keychain;
    std::unique_ptr<ApiSession> session;
    std::unique_ptr<AppSettings> appearance;
    // What the page's network search sees; no real probing in these tests.
    std::vector<QString> matchedAddresses;
    std::optional<DiscoveredServer> portMatch;
    std::vector<int> scannedPorts;
    std::vector<DiscoveredServer> scanResult;

    void SetUp() override {
        ASSERT_TRUE(server.start());
        settings.loadFrom("");
        runTask(settings.store.setString("auth.server", server.baseUrl()));
        session = std::make_unique<ApiSession>(settings.store, keychain);
        appearance = std::make_unique<AppSettings>(settings.store);
        sessionMade();
    }
    void TearDown() override {
        // Queued deletions run while the session still exists; after it is reset the loop turns
        // for another 50 ms, before the settings and the server go away with the fixture.
        nas::test::runPendingDeletions();
        session.reset();
        spinFor(std::chrono::milliseconds(50));
    }

    // The next start of the program over the same installation.
    void restartSession() {
        session = std::make_unique<ApiSession>(settings.store, keychain);
        appearance = std::make_unique<AppSettings>(settings.store);
        sessionMade();
    }
    // Called each time `session` is made anew.
    virtual void sessionMade() {}

    LoginServices services() {
        LoginServices s{*session, settings.store};
        s.matchPort = [this](QString address) -> QCoro::Task<std::optional<DiscoveredServer>> {
            matchedAddresses.push_back(address);
            co_return std::optional<DiscoveredServer>(portMatch);
        };
        s.scanLan = [this](int port) -> QCoro::Task<std::vector<DiscoveredServer>> {
            scannedPorts.push_back(port);
            co_return std::vector<DiscoveredServer>(scanResult);
        };
        s.pickServer = [](QWidget*, std::vector<DiscoveredServer> found) -> QCoro::Task<std::optional<DiscoveredServer>> {
            // front() needs at least one entry, so this answer only fits a scan that found
            // something.
            co_return found.front();
        };
        return s;
    }

    // A page that has finished its opening connect.
    std::unique_ptr<LoginPage> openPage() {
        auto page = std::make_unique<LoginPage>(services());
        page->resize(800, 700);
        settle(*page);
        return page;
    }

    static void settle(const LoginPage& page) {
        spinUntil([&] { return !page.busy(); });
        spinFor(std::chrono::milliseconds(30));
    }

    // The name goes to the settings, the password to the credential store together with the
    // address it belongs to. Call it before openPage(), as the page picks up both while it opens.
    void saveAccount(const QString& user, const QString& password, const QString& issuedBy) {
        runTask(settings.store.setString("auth.username", user));
        runTask(session->savedCredentials().write(kPasswordCredential, password, issuedBy));
    }

    // createUser() has to come first: at() adds no entry.
    void enableTotp(const QString& user, const QString& secret) {
        std::lock_guard lock(server.state().mutex);
        auto& account = server.state().users.at(user);
        account.totpSecret = secret;
        account.totpEnabled = true;
    }

    // Clearing first makes textChanged fire even when a non-empty text is set again, which
    // setText() alone would not do.
    static void type(QLineEdit* field, const QString& text) {
        field->clear();
        field->setText(text);
    }
};

}  // namespace nas::frame_test
