/*
 * Checks the login page from its opening connect to a signed-in session, and the plain rules it
 * uses for wording failures and reading addresses. A page test sets up accounts, saved credentials
 * and server faults, then opens the page, because opening already connects and may sign in without
 * a click. After that it fills the fields, runs the page's task to its end and compares stage,
 * messages and session state. Expected messages are built with tr() from the same keys, so the
 * checks do not depend on the wording. The LoginRules tests at the end call free functions and
 * need neither page nor server.
 */
#include "features/login/login_rules.h"
#include "login_fixture.h"
#include "nas_core/api/api_error.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_button.h"
#include "testserver/totp.h"

#include <QCheckBox>
#include <QDateTime>
#include <QTest>

namespace nas::frame_test {
namespace {

using Stage = LoginPage::Stage;

// refuseSignIn() has to come before openPage(), since a saved password is sent while the page
// opens. Without the 503 the page would sign in, and there would be no prefilled form left to look
// at.
class LoginPageTest : public LoginFixture {
protected:
    // Keeps a page with a saved password on its form: the automatic sign-in fails.
    void refuseSignIn() { server.addKnob({.pathRegex = "/api/v1/auth/login", .method = "POST", .status = 503, .body = "{}"}); }
};

TEST_F(LoginPageTest, FirstStartCreatesTheAdministratorAfterCheckingTheForm) {
    auto page = openPage();
    ASSERT_EQ(page->stage(), Stage::auth);
    ASSERT_TRUE(page->needsSetup());
    // The page is never shown in these tests, so isVisible() would be false throughout;
    // isVisibleTo() tells whether the field would show if the page did.
    EXPECT_TRUE(page->confirmField()->isVisibleTo(page.get()));

    // Each row breaks one rule only, so the message shows which check refused it: a name of
    // blanks, a password of seven characters, and a confirmation that differs in the case of its
    // last letter.
    struct Case { QString user, password, confirm, error; };
    const Case refused[] = {
        {"  ", "long-enough", "long-enough", tr("setup.usernameRequired")},
        {"root", "seven77", "seven77", tr("setup.tooShort")},
        {"root", "long-enough", "long-enougH", tr("setup.mismatch")},
    };
    for (const Case& c : refused) {
        type(page->userField(), c.user);
        type(page->passwordField(), c.password);
        type(page->confirmField(), c.confirm);
        runTask(page->submit());
        EXPECT_EQ(page->authError(), c.error) << c.user.toStdString() << "/" << c.password.toStdString();
    }
    // The refusals must not have created an account on the server.
    EXPECT_FALSE(server.state().hasAdmin());

    // The blanks around the name are dropped: the session ends up with "root".
    type(page->userField(), " root ");
    type(page->passwordField(), "long-enough");
    type(page->confirmField(), "long-enough");
    runTask(page->submit());
    EXPECT_TRUE(session->loggedIn()) << page->authError().value_or("").toStdString();
    EXPECT_EQ(session->userName(), "root");
    EXPECT_TRUE(server.state().hasAdmin());
}

// The page decides on set-up while it opens, so that knowledge can be out of date by the time of
// submit(). The account is created between the two steps to bring this about.
TEST_F(LoginPageTest, SetUpAgainstAServerThatGotItsAdministratorMeanwhileSwitchesToSignIn) {
    auto page = openPage();
    ASSERT_TRUE(page->needsSetup());
    server.createUser("first", "somebody-else", true);
    type(page->userField(), "root");
    type(page->passwordField(), "long-enough");
    type(page->confirmField(), "long-enough");
    runTask(page->submit());
    EXPECT_FALSE(page->needsSetup());
    // This is told as information and not as an error. The typed name and password are not used
    // for a sign-in, so the session stays signed out.
    EXPECT_EQ(page->authInfo(), tr("setup.alreadyDone"));
    EXPECT_FALSE(page->authError());
    EXPECT_FALSE(page->confirmField()->isVisibleTo(page.get()));
    EXPECT_FALSE(session->loggedIn());
}

// Signing in with a code takes two submits: the first, without a code, makes the page reveal the
// code field, and the second sends the code. The name and password are not typed again, so the
// page has to keep them in between.
TEST_F(LoginPageTest, SignInWithAndWithoutTwoFactorCode) {
    server.createUser("ann", "pw-ann-123", true);
    server.createUser("bob", "pw-bob-123", true);
    const QString secret = testserver::newTotpSecret();
    enableTotp("bob", secret);
    auto page = openPage();
    ASSERT_EQ(page->stage(), Stage::auth);
    ASSERT_FALSE(page->needsSetup());

    // The account demands a code: the page says so and shows the code field.
    type(page->userField(), "bob");
    type(page->passwordField(), "pw-bob-123");
    runTask(page->submit());
    EXPECT_FALSE(session->loggedIn());
    EXPECT_EQ(page->authError(), tr("ui.login.h1b8cb2"));
    EXPECT_TRUE(page->twoFactor());
    EXPECT_TRUE(page->totpField()->isVisibleTo(page.get()));

    // The code depends on the current time, so it is computed right before the submit that sends
    // it.
    type(page->totpField(), testserver::totpCode(secret, QDateTime::currentSecsSinceEpoch()));
    runTask(page->submit());
    EXPECT_TRUE(session->loggedIn());
    EXPECT_EQ(session->userName(), "bob");

    runTask(session->logout());
    auto plain = openPage();
    type(plain->userField(), "ann");
    type(plain->passwordField(), "pw-ann-123");
    runTask(plain->submit());
    EXPECT_TRUE(session->loggedIn());
    EXPECT_EQ(session->userName(), "ann");
}

TEST_F(LoginPageTest, WrongPasswordSaysSoAndStaysOnTheForm) {
    server.createUser("ann", "pw-ann-123", true);
    auto page = openPage();
    type(page->userField(), "ann");
    type(page->passwordField(), "not-it");
    runTask(page->submit());
    EXPECT_FALSE(session->loggedIn());
    // The message stands alone here, without the "sign-in failed" sentence that wraps other
    // failures such as a timeout.
    EXPECT_EQ(page->authError(), tr("ui.login.hfbaa29"));
    EXPECT_EQ(page->stage(), Stage::auth);
    EXPECT_FALSE(page->busy());
    EXPECT_TRUE(page->submitButton()->isEnabled());
}

TEST_F(LoginPageTest, OpensWithSavedAccountAndSignsInByItselfOnlyWhenAutomaticSignInIsOn) {
    server.createUser("ann", "pw-ann-123", true);
    saveAccount("ann", "pw-ann-123", server.baseUrl());
    auto page = openPage();
    // There is no submit() before this: the sign-in took place inside openPage(), which waits
    // until the page is no longer busy.
    EXPECT_TRUE(session->loggedIn());
    EXPECT_EQ(page->passwordField()->text(), "pw-ann-123");

    // Switched off: the password is gone, and the page stops at the filled sign-in form.
    runTask(session->logout());
    runTask(session->setAutoLoginEnabled(false));
    auto manual = openPage();
    EXPECT_FALSE(session->loggedIn());
    EXPECT_EQ(manual->stage(), Stage::auth);
    EXPECT_FALSE(manual->autoSignIn());
    // The name is kept in the settings, apart from the password, so it is still filled in.
    EXPECT_EQ(manual->userField()->text(), "ann");
    EXPECT_TRUE(manual->passwordField()->text().isEmpty());
}

TEST_F(LoginPageTest, SavedPasswordOfAnotherServerIsNeitherFilledInNorSent) {
    server.createUser("ann", "pw-ann-123", true);
    // The password is stored for port 1 while the page connects to the test server. Name and
    // password would be accepted there, so only the differing address holds the sign-in back.
    saveAccount("ann", "pw-ann-123", "http://127.0.0.1:1");
    auto page = openPage();
    EXPECT_FALSE(session->loggedIn());
    EXPECT_TRUE(page->passwordField()->text().isEmpty());
    // The request log is checked too: a password that was sent and refused would also leave the
    // session signed out.
    for (const auto& request : server.requests()) EXPECT_NE(request.target, "/api/v1/auth/login");
}

TEST_F(LoginPageTest, ChangingTheServerClearsThePrefilledPassword) {
    server.createUser("ann", "pw-ann-123", true);
    refuseSignIn();
    saveAccount("ann", "pw-ann-123", server.baseUrl());
    auto page = openPage();
    ASSERT_EQ(page->passwordField()->text(), "pw-ann-123");
    page->backToServer();
    page->serverField()->setFocus();
    // Key presses are used in place of type(), because setText() does not emit textEdited as a
    // user's typing does. End puts the cursor behind the address, so Backspace removes its last
    // character.
    QTest::keyClick(page->serverField(), Qt::Key_End);
    QTest::keyClick(page->serverField(), Qt::Key_Backspace);
    EXPECT_TRUE(page->passwordField()->text().isEmpty());
}

// The saved password matches the address in the settings, but nothing answers there and the port
// search leads to another server. What counts is the address finally connected to, so the password
// is neither filled in nor sent.
TEST_F(LoginPageTest, PortMatchedServerNeverReceivesThePasswordOfTheTypedOne) {
    server.createUser("ann", "pw-ann-123", true);
    runTask(settings.store.setString("auth.server", "127.0.0.1:1"));
    saveAccount("ann", "pw-ann-123", "127.0.0.1:1");
    portMatch = DiscoveredServer{server.baseUrl(), "127.0.0.1", {}, {}};
    auto page = openPage();
    EXPECT_EQ(page->serverField()->text(), server.baseUrl());
    EXPECT_EQ(page->stage(), Stage::auth);
    EXPECT_TRUE(page->passwordField()->text().isEmpty());
    EXPECT_FALSE(session->loggedIn());
    for (const auto& request : server.requests()) EXPECT_NE(request.target, "/api/v1/auth/login");
}

TEST_F(LoginPageTest, SavedPasswordIsNeverShownOnlyTypedText) {
    server.createUser("ann", "pw-ann-123", true);
    refuseSignIn();
    saveAccount("ann", "pw-ann-123", server.baseUrl());
    auto page = openPage();
    ASSERT_EQ(page->passwordField()->text(), "pw-ann-123");
    EXPECT_FALSE(page->showPasswordButton()->isEnabled());
    // Called directly although the button is disabled: the method itself has to refuse as well.
    page->togglePassword();
    EXPECT_FALSE(page->passwordShown());
    EXPECT_EQ(page->passwordField()->echoMode(), QLineEdit::Password);

    // Once the saved password has been cleared out, the field holds only new text, and that may be
    // shown.
    page->passwordField()->clear();
    page->passwordField()->setText("typed");
    EXPECT_TRUE(page->showPasswordButton()->isEnabled());
    page->togglePassword();
    EXPECT_EQ(page->passwordField()->echoMode(), QLineEdit::Normal);
}

TEST_F(LoginPageTest, FailedConnectToALocalAddressFindsTheServerOnAnotherPort) {
    runTask(settings.store.setString("auth.server", "127.0.0.1:1"));
    portMatch = DiscoveredServer{server.baseUrl(), "127.0.0.1", {}, {}};
    auto page = openPage();
    // The search ran exactly once and was given the address as stored, port included.
    ASSERT_EQ(matchedAddresses, std::vector<QString>{"127.0.0.1:1"});
    EXPECT_EQ(page->serverField()->text(), server.baseUrl());
    EXPECT_EQ(page->stage(), Stage::auth);
    // The address that was found replaces the stored one, so the next start goes straight to it.
    EXPECT_EQ(settings.store.getString("auth.server"), server.baseUrl());

    // A manual connect that no port rescues ends with the failure and the hint.
    portMatch.reset();
    page->backToServer();
    type(page->serverField(), "127.0.0.1:1");
    runTask(page->connectServer(false));
    EXPECT_EQ(page->stage(), Stage::server);
    EXPECT_TRUE(page->serverError());
    EXPECT_EQ(page->serverHint(), tr("login.matchFailed"));
}

TEST_F(LoginPageTest, EmptyServerFieldIsRefused) {
    auto page = openPage();
    page->backToServer();
    // Blanks alone count as an empty field.
    type(page->serverField(), "   ");
    runTask(page->connectServer(false));
    EXPECT_EQ(page->serverError(), tr("login.serverRequired"));
    EXPECT_EQ(page->stage(), Stage::server);
}

TEST_F(LoginPageTest, NetworkScanShowsEmptyResultOrConnectsToThePickedServer) {
    auto page = openPage();
    page->backToServer();
    type(page->serverField(), "https://nas.example");
    runTask(page->scanNetwork());
    // The port to scan comes from the address in the field: https without a port gives 443.
    EXPECT_EQ(scannedPorts, std::vector<int>{443});
    EXPECT_EQ(page->serverHint(), tr("login.scanEmpty"));

    scanResult = {DiscoveredServer{server.baseUrl(), "127.0.0.1", "box", {}}};
    runTask(page->scanNetwork());
    EXPECT_EQ(page->serverField()->text(), server.baseUrl());
    EXPECT_EQ(page->stage(), Stage::auth);
}

TEST_F(LoginPageTest, SwitchingAutomaticSignInOffDeletesTheSavedPasswordAtOnce) {
    server.createUser("ann", "pw-ann-123", true);
    refuseSignIn();
    saveAccount("ann", "pw-ann-123", server.baseUrl());
    auto page = openPage();
    ASSERT_TRUE(page->autoSignIn());
    page->autoSignInBox()->click();
    // The click only starts the deletion, so the test waits for it. The wait's result is not used,
    // hence the separate check that follows.
    spinUntil([&] { return !keychain.values.contains(kPasswordCredential); });
    EXPECT_FALSE(keychain.values.contains(kPasswordCredential));
    // The setting is stored the other way round from the box: box off means true.
    EXPECT_EQ(settings.store.getBool("auth.autoLoginDisabled"), true);
}

// A knob on the sign-in request.
testserver::RouteKnob onSignIn(testserver::RouteKnob knob) {
    knob.pathRegex = "/api/v1/auth/login";
    knob.method = "POST";
    return knob;
}

// Both helpers build the expected text with the page's own keys. For a 500, statusError() puts
// "500" into the sentence, and signInFailed() then wraps that sentence as the reason.
QString signInFailed(const QString& reason) { return tr("login.failed", {{"reason", reason}}); }
QString statusError(const char* key, int status) { return tr(QString::fromLatin1(key), {{"status", QString::number(status)}}); }

// One page goes through all the rows, so a row also shows that the page can be used again after
// the failure before it. The row that stops the server has to stay last, because nothing starts it
// again.
TEST_F(LoginPageTest, EverySignInFailureIsToldAndEndsTheBusyState) {
    using namespace std::chrono_literals;
    server.createUser("ann", "pw-ann-123", true);
    server.createUser("bob", "pw-bob-123", true);
    enableTotp("bob", testserver::newTotpSecret());
    struct Case {
        const char* name;
        std::function<void()> breakServer;
        // An empty code means the row signs in without the two-factor box.
        QString user, password, code, expected;
    };
    // The page's own words must not reach the user: the expected message is built from the status
    // 502 alone.
    const QString proxyPage = "<html><body><h1>502 Bad Gateway</h1></body></html>";
    const Case cases[] = {
        {"times out",
         [&] {
             session->setRequestTimeout(1s);  // for the client the sign-in builds
             // The answer is held back for 60 s, far beyond the client's limit of 1 s, so the
             // client gives up first.
             server.addKnob(onSignIn({.stallHeadMs = 60000}));
         },
         "ann", "pw-ann-123", "", signInFailed(tr("error.timeout"))},
        {"connection dropped", [&] { server.addKnob(onSignIn({.dropConnection = true})); }, "ann", "pw-ann-123", "",
         signInFailed(tr("error.connectionLost"))},
        {"web page instead of the answer",
         [&] { server.addKnob(onSignIn({.status = 200, .body = "<html><body>Welcome</body></html>", .contentType = "text/html"})); },
         "ann", "pw-ann-123", "", signInFailed(tr("error.badAnswer"))},
        {"bare server error", [&] { server.addKnob(onSignIn({.status = 500, .body = ""})); }, "ann", "pw-ann-123", "",
         signInFailed(statusError("error.server", 500))},
        {"proxy error page", [&] { server.addKnob(onSignIn({.status = 502, .body = proxyPage.toStdString(), .contentType = "text/html"})); },
         "ann", "pw-ann-123", "", signInFailed(statusError("error.server", 502))},
        {"wrong password", [] {}, "ann", "not-it", "", tr("ui.login.hfbaa29")},
        {"wrong one-time code", [] {}, "bob", "pw-bob-123", "12345", tr("login.totpWrong")},
        {"server gone", [&] { server.stop(); }, "ann", "pw-ann-123", "", signInFailed(tr("error.cannotConnect"))},
    };
    // Opened before any fault is set, so the opening connect succeeds and the faults hit only the
    // sign-in.
    auto page = openPage();
    ASSERT_EQ(page->stage(), Stage::auth);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Undoes what the row before may have left behind: its knob and the one-second limit.
        server.clearKnobs();
        session->setRequestTimeout(ApiSession::kTimeout);
        c.breakServer();
        type(page->userField(), c.user);
        type(page->passwordField(), c.password);
        // The box is clicked only when its state differs from what the row needs. For the code
        // "12345" it goes from off to on, and for the next row, with no code, back to off.
        if (page->twoFactor() != !c.code.isEmpty()) page->twoFactorBox()->click();
        type(page->totpField(), c.code);
        runTask(page->submit());
        settle(*page);
        EXPECT_EQ(page->authError(), c.expected);
        EXPECT_EQ(page->stage(), Stage::auth);
        EXPECT_FALSE(page->busy());
        EXPECT_TRUE(page->submitButton()->isEnabled());
        EXPECT_FALSE(session->loggedIn());
    }
}

// Nobody signed in yet: the page tells why the server could not be reached, not that a sign-in failed.
TEST_F(LoginPageTest, AConnectThatFailsWhenThePageOpensIsToldToo) {
    struct Case {
        const char* name;
        std::function<void()> breakServer;
        QString expected;
    };
    const Case cases[] = {
        {"set-up check answers 500",
         [&] { server.addKnob({.pathRegex = "/api/v1/auth/bootstrap", .method = "GET", .status = 500, .body = ""}); },
         statusError("error.server", 500)},
        {"nothing listens", [&] { runTask(settings.store.setString("auth.server", "http://127.0.0.1:1")); },
         tr("error.cannotConnect")},
    };
    // Here the fault comes before openPage(), as the opening connect is what has to fail. The knob
    // is cleared after each row, but the changed address in the settings stays, so that row comes
    // last. portMatch is empty, so no other port rescues the connect.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.breakServer();
        auto page = openPage();
        EXPECT_EQ(page->stage(), Stage::server);
        // The reason stands by itself, without the "sign-in failed" sentence around it.
        EXPECT_EQ(page->serverError(), c.expected);
        EXPECT_FALSE(page->busy());
        server.clearKnobs();
    }
}

TEST(LoginRules, FailureDescriptionsFollowTheMarkersAndTheStatus) {
    // The first two values are the technical text, searched for markers, and the status; the last,
    // where given, is the reason put into the user's message.
    struct Case { LoginFailure failure; QString expected; };
    // With status 401 the text decides between a code that is needed, a wrong code and a wrong
    // password. The text with ":4010" contains the digits 401, but its status is 500, so it is
    // worded as a general failure.
    const Case cases[] = {
        {{"ApiError(401 totp_required): totp_required: a one-time code is needed", 401}, tr("ui.login.h1b8cb2")},
        {{"ApiError(401 invalid_credentials): wrong user name or password", 401}, tr("ui.login.hfbaa29")},
        {{"ApiError(403 unauthorized): nope", 403}, tr("ui.login.hfbaa29")},
        // A wrong one-time code is not a wrong password.
        {{"ApiError(401 totp_invalid): wrong one-time code", 401}, tr("login.totpWrong")},
        {{"ApiError(401 UNKNOWN): Invalid code", 401}, tr("login.totpWrong")},
        // A 401 is told by the status, not by digits that happen to be in the text; the reason is the user's text.
        {{"ApiError(500 internal): listening on :4010 failed", 500, false, "listening on :4010 failed"},
         tr("login.failed", {{"reason", "listening on :4010 failed"}})},
        {{"TransportError: Connection refused", 0, true, tr("error.cannotConnect")}, tr("login.failed", {{"reason", tr("error.cannotConnect")}})},
    };
    for (const Case& c : cases) EXPECT_EQ(describeLoginFailure(c.failure), c.expected) << c.failure.text.toStdString();
}

TEST(LoginRules, LocalAddressesAndScanPorts) {
    const std::pair<QString, bool> local[] = {
        {"localhost", true}, {"http://127.0.0.1:7788", true}, {"127.5.5.5", true}, {"http://[::1]:80", true},
        {"", false}, {"192.168.1.10", false}, {"https://nas.example", false}, {"localhost.example", false},
    };
    for (const auto& [address, expected] : local) EXPECT_EQ(isLocalAddress(address), expected) << address.toStdString();
    // A port in the address wins, even with a slash behind it; without one, https gives 443, and a
    // bare host or an empty address gives 7788.
    const std::pair<QString, int> ports[] = {
        {"192.168.1.10", 7788}, {"http://10.0.0.2:8080", 8080}, {"https://nas.example", 443}, {"", 7788}, {"nas:23788/", 23788},
    };
    for (const auto& [address, expected] : ports) EXPECT_EQ(scanPortOf(address), expected) << address.toStdString();
}

}  // namespace
}  // namespace nas::frame_test
