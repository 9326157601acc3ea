/*
 * Drives a real root window with the sign-in page through its stages and failures, and saves a
 * picture of each in both themes. The fixture class loads the texts and builds the root; each test
 * then sets the theme, shows a new root, moves the page and grabs the window. The assertions check
 * that the expected page and error are there and that the picture was saved, not how it looks. The
 * server's knobs, the session and the settings are shared across rounds, so each round has to put
 * them back.
 */
#include "features/startup/vidizov_startup.h"
#include "login_fixture.h"
#include "nas_core/i18n.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>

namespace nas::frame_test {
namespace {

class LoginScreenshots : public LoginFixture {
protected:
    void SetUp() override {
        LoginFixture::SetUp();
        // The shipped English texts, so that the pictures show what a user reads.
        I18n::instance().setLoader(loadLocaleAsset);
        runTask(I18n::instance().load(QStringLiteral("en-US")));
    }

    // A shown root view over the sign-in page, at the screenshots' size.
    std::unique_ptr<VidiZovApp> showRoot() {
        // The first factory captures this, so the root must not outlive the fixture; the tests
        // keep it in a local of the loop body.
        RootPages pages{[this] { return new LoginPage(services()); }, signedInPage};
        auto root = std::make_unique<VidiZovApp>(AppLaunchMode::full, pages, *session, *appearance);
        root->resize(900, 680);
        root->show();
        return root;
    }
    // Null when the home page is not the sign-in page, for instance after an automatic sign-in, so
    // callers assert the result before using it.
    static LoginPage* loginPageOf(const VidiZovApp& root) { return qobject_cast<LoginPage*>(root.homePage()); }
};

// Writes the sign-in page's stages, light and dark, to PNG files in the build directory for a look by eye.
TEST_F(LoginScreenshots, ServerAuthAndCodeStagesInBothThemes) {
    server.createUser("ann", "pw-ann-123", true);
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    ASSERT_TRUE(QDir().mkpath(dir));
    for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        // The theme is set before the root is built, so the page is made in it and not switched
        // afterwards.
        runTask(appearance->setThemeMode(mode));
        const auto root = showRoot();
        auto* page = loginPageOf(*root);
        ASSERT_TRUE(page);
        settle(*page);
        const QString theme = themeModeName(mode);
        auto shoot = [&](const char* stage) {
            // Runs the event loop briefly so that pending layout and painting reach the window
            // before it is grabbed.
            spinFor(std::chrono::milliseconds(30));
            const QString path = dir + QStringLiteral("/login_%1_%2.png").arg(QLatin1String(stage), theme);
            EXPECT_TRUE(root->grab().save(path)) << path.toStdString();
        };
        page->userField()->setText("ann");
        shoot("auth");
        page->twoFactorBox()->click();
        shoot("totp");
        page->backToServer();
        shoot("server");
    }
}

// The sign-in page with each kind of failure message, light and dark.
TEST_F(LoginScreenshots, FailureMessagesInBothThemes) {
    server.createUser("ann", "pw-ann-123", true);
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    ASSERT_TRUE(QDir().mkpath(dir));
    // An empty pathRegex marks the case that needs no knob: there the server itself refuses the
    // password.
    const std::pair<const char*, testserver::RouteKnob> failures[] = {
        {"server_error", {.pathRegex = "/api/v1/auth/login", .status = 500, .body = ""}},
        {"unreadable_answer", {.pathRegex = "/api/v1/auth/login", .status = 200, .body = "<html></html>", .contentType = "text/html"}},
        {"connection_dropped", {.pathRegex = "/api/v1/auth/login", .dropConnection = true}},
        {"wrong_password", {}},
    };
    for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        runTask(appearance->setThemeMode(mode));
        const QString theme = themeModeName(mode);
        // A start whose saved server did not answer in time.
        saveAccount("ann", "pw-ann-123", server.baseUrl());
        server.addKnob({.pathRegex = ".*", .stallHeadMs = 60000});
        // The wait of 200 ms runs out long before the stalled answer's 60000 ms, so restore gives
        // up and returns false.
        session->setRestoreWait(std::chrono::milliseconds(200));
        EXPECT_FALSE(runTask(session->restore()));
        {
            const auto slowStart = showRoot();
            auto* opened = loginPageOf(*slowStart);
            ASSERT_TRUE(opened);
            spinFor(std::chrono::milliseconds(30));
            EXPECT_TRUE(opened->serverError());
            const QString path = dir + QStringLiteral("/login_failure_restore_timeout_%1.png").arg(theme);
            EXPECT_TRUE(slowStart->grab().save(path)) << path.toStdString();
        }
        runTask(session->savedCredentials().remove(kPasswordCredential));  // no automatic sign-in from here on
        // Without this the stall, which matches every path, would also hold up the sign-ins below.
        server.clearKnobs();
        const auto root = showRoot();
        auto* page = loginPageOf(*root);
        ASSERT_TRUE(page);
        settle(*page);
        auto shoot = [&](const char* name) {
            spinFor(std::chrono::milliseconds(30));
            const QString path = dir + QStringLiteral("/login_failure_%1_%2.png").arg(QLatin1String(name), theme);
            EXPECT_TRUE(root->grab().save(path)) << path.toStdString();
        };
        for (const auto& [name, knob] : failures) {
            // The knobs share one path, so the previous case's knob must go before the next is
            // added.
            server.clearKnobs();
            if (!knob.pathRegex.empty()) server.addKnob(knob);
            page->userField()->setText("ann");
            // The right password goes with each knob, so that the failure comes from the knob
            // alone; only the case without one sends a wrong password.
            page->passwordField()->setText(knob.pathRegex.empty() ? "not-it" : "pw-ann-123");
            runTask(page->submit());
            settle(*page);
            EXPECT_TRUE(page->authError()) << name;
            shoot(name);
        }
        server.clearKnobs();
        page->backToServer();
        page->serverField()->setText("http://127.0.0.1:1");
        runTask(page->connectServer(false));
        settle(*page);
        EXPECT_TRUE(page->serverError());
        shoot("unreachable");
        // Puts the test server's address back in the settings after the unreachable one, for the
        // round in the next theme.
        runTask(settings.store.setString("auth.server", server.baseUrl()));
    }
}

}  // namespace
}  // namespace nas::frame_test
