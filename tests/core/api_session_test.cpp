/*
 * Checks how a session signs in, saves what it needs, restores itself at the next start and renews
 * a token the server refuses. The SessionTest cases run against a test server in the same process,
 * and a second session over the same settings and credential store plays the next start of the
 * program. Coroutines are either run to their end with runTask, or detached and followed with
 * spinUntil where a test has to act while they wait. Results are read from three sides: the
 * session's own state, the saved values and the requests the server recorded. The cases at the end
 * check addresses and token expiry without a server.
 */
#include "core/api_session.h"
#include "core/server_address.h"
#include "nas_core/i18n.h"
#include "support/temp_settings.h"
#include "testserver/test_server.h"

#include "nas_core/detached_task.h"

#include <QDateTime>
#include <QSignalSpy>
#include <QTimer>
#include <gtest/gtest.h>
#include <qcoro/qcorotimer.h>

#include <functional>

using namespace nas;
using nas::test::runTask;
using nas::test::TempSettings;

namespace {

QString tokenWithPayload(const QByteArray& payload) {
    // The payload is encoded as tokens of this form need it: the URL alphabet, without padding.
    // The last part is no real signature, so such a token serves only where its payload is read or
    // where the server should not know it.
    return "eyJhbGciOiJIUzI1NiJ9." + QString::fromLatin1(payload.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)) + ".sig";
}

// The claim is in seconds, while ApiSession::expiryOf answers in milliseconds: 1700000000 here is
// read back as 1700000000000.
QString tokenExpiringAt(qint64 seconds) { return tokenWithPayload(QString(R"({"sub":"ann","exp":%1})").arg(seconds).toUtf8()); }

int countRequests(testserver::TestServer& server, const std::string& method, const std::string& target) {
    int n = 0;
    // The comparison adds 0 or 1. Everything recorded since the last clearRequests counts, so most
    // tests clear right before the step they measure.
    for (const auto& r : server.requests()) n += r.method == method && r.target == target;
    return n;
}

std::optional<testserver::RecordedRequest> firstRequestTo(testserver::TestServer& server, const std::string& target) {
    for (const auto& r : server.requests()) {
        if (r.target == target) return r;
    }
    return std::nullopt;
}

// Passes everything on to `inner`, but holds reads (and, unless `readsOnly`, writes) of the credential `heldName`
// until released.
class HeldCredentialStore final : public CredentialStore {
public:
    HeldCredentialStore(CredentialStore& inner, QString heldName, bool readsOnly = false)
        : _inner(inner), _heldName(std::move(heldName)), _readsOnly(readsOnly) {
        // Rings only when released (restarted at 0). Awaited as a timer: its timeout signal carries a private
        // argument that a signal wait binds as a null reference.
        _gate.setSingleShot(true);
        // The timer must be running for the wait to hold, because QCoro does not suspend on an
        // inactive one. An hour is far beyond the length of a test, so in practice only release()
        // ends the wait.
        _gate.start(std::chrono::hours(1));
    }

    // The count never goes down, so this stays true after the release. It tells a test that some
    // call has reached the gate, which is the moment to act.
    bool holding() const { return _holding > 0; }
    void release() {
        // The flag lets calls that come later pass straight through. Those already waiting resume
        // from the event loop when the restarted timer fires, not inside this call.
        _released = true;
        _gate.start(0);
    }

    QCoro::Task<std::optional<QString>> read(QString name) override {
        // The name is taken by value because the coroutine may be suspended long after its
        // caller's string is gone.
        co_await holdIfNamed(name);
        co_return co_await _inner.read(name);
    }
    QCoro::Task<bool> write(QString name, QString value) override {
        // With `readsOnly` a sign-in can save the credential freely, and only a later attempt to
        // read it back is caught.
        if (!_readsOnly) co_await holdIfNamed(name);
        co_return co_await _inner.write(name, value);
    }
    QCoro::Task<void> remove(QString name) override { co_await _inner.remove(name); }

private:
    // The reference stays valid during the wait: it names the parameter in the frame of read() or
    // write(), which is itself waiting for this call.
    QCoro::Task<void> holdIfNamed(const QString& name) {
        if (_released || name != _heldName) co_return;
        ++_holding;
        co_await _gate;
    }

    CredentialStore& _inner;
    QString _heldName;
    bool _readsOnly;
    QTimer _gate;
    int _holding = 0;
    bool _released = false;
};

class SessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.start());
        server.createUser("ann", "pw-ann");
        settings.loadFrom("");
    }
    void TearDown() override {
        // Let polls still under way finish, so that their connections close before the server stops.
        session.reset();
        nas::test::spinFor(std::chrono::milliseconds(100));
    }

    // A fresh session over the same settings and credential store: what the next start of the program sees.
    std::unique_ptr<ApiSession> restart() { return std::make_unique<ApiSession>(settings.store, keychain); }

    void signIn(ApiSession& s) {
        // The address has to be set first, since login() is given only the name and the password.
        // The assertion below, when it fails, leaves this helper but not the test that called it.
        s.configure(server.baseUrl());
        runTask(s.login("ann", "pw-ann"));
        ASSERT_TRUE(s.loggedIn());
    }

    // Lets a saved token be checked by the stand-in server (tokens of other tests are unknown to it).
    void forgetServerTokens() {
        // The server shares this state with the test, so it is changed only under its mutex. A
        // token it no longer knows is refused with 401, which gives a test a refusal without
        // waiting for an expiry.
        std::lock_guard lock(server.state().mutex);
        server.state().tokens.clear();
    }

    testserver::TestServer server;
    TempSettings settings;
    MemoryCredentialStore keychain;
    // A store over `keychain` for tests that hold its reads; it outlives the session's saves still under way.
    std::unique_ptr<HeldCredentialStore> held;
    // Declared last so that it is destroyed first, before the stores it refers to. It is also
    // created before SetUp runs, when the server has not started yet; signIn() gives it the
    // address.
    std::unique_ptr<ApiSession> session = restart();
};

// What is saved is split: the server, the user and the expiry go to the settings, the token and
// the password only to the credential store.
TEST_F(SessionTest, SignInSavesServerUserAndCredentialsOutsideTheFile) {
    QSignalSpy loggedIn(session.get(), &ApiSession::loggedInChanged);
    signIn(*session);
    EXPECT_EQ(loggedIn.count(), 1);
    EXPECT_EQ(session->userName(), "ann");
    EXPECT_EQ(session->welcome(), "Welcome to the test NAS");
    EXPECT_EQ(session->hostName(), "vidizov-test");
    EXPECT_TRUE(session->events()->isRunning());
    EXPECT_EQ(settings.store.getString("auth.server"), server.baseUrl());
    EXPECT_EQ(settings.store.getString("auth.username"), "ann");
    EXPECT_EQ(settings.store.getInt("auth.expiresAt"), ApiSession::expiryOf(*session->token()));
    EXPECT_EQ(keychain.values.value("auth.token"), *session->token());
    EXPECT_EQ(keychain.values.value("auth.password"), "pw-ann");
    // The raw file is searched, not the settings object, so a secret written under any key would
    // be found, as long as it stands there in plain form.
    const QByteArray file = settings.fileContent();
    EXPECT_FALSE(file.contains("pw-ann"));
    EXPECT_FALSE(file.contains(session->token()->toUtf8()));
    EXPECT_EQ(session->authHeaders().value("Authorization"), "Bearer " + *session->token());
}

TEST_F(SessionTest, WrongPasswordFailsAndSavesNothing) {
    session->configure(server.baseUrl());
    EXPECT_THROW(runTask(session->login("ann", "wrong")), ApiError);
    EXPECT_FALSE(session->loggedIn());
    EXPECT_TRUE(keychain.values.isEmpty());
    EXPECT_FALSE(settings.store.contains("auth.username"));
}

// A saved token is tried by sending it with a health check. No login request may appear, which
// shows that the password was not needed.
TEST_F(SessionTest, RestoreProbesTheSavedTokenWithoutSigningInAgain) {
    signIn(*session);
    const QString token = *session->token();
    auto next = restart();
    // Drops the login that signIn() has just made; it would otherwise be counted against the
    // restore.
    server.clearRequests();
    EXPECT_TRUE(runTask(next->restore()));
    EXPECT_TRUE(next->loggedIn());
    EXPECT_FALSE(next->restoring());
    EXPECT_EQ(next->token(), token);
    EXPECT_EQ(next->userName(), "ann");
    EXPECT_EQ(countRequests(server, "POST", "/api/v1/auth/login"), 0);
    const auto probe = firstRequestTo(server, "/health");
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->header("Authorization"), "Bearer " + token.toStdString());
}

TEST_F(SessionTest, ProbeOutcomeDecidesBetweenTokenAndPassword) {
    struct Case {
        const char* name;
        std::optional<int> forcedStatus;  // none: the server judges the (unknown) token itself, with 401
        bool keepsToken;
    };
    // A server error says nothing about the token, so it is kept and no login is sent. A 401 does
    // reject it, so the restore makes one login with the saved password and ends up with a new
    // token. Both restores succeed.
    for (const Case& c : {Case{"server error", 500, true}, Case{"rejected token", std::nullopt, false}}) {
        SCOPED_TRACE(c.name);
        signIn(*session);
        const QString saved = *session->token();
        // The program quits: its session would otherwise sign in again beside the next start's.
        session = restart();
        forgetServerTokens();
        server.clearKnobs();
        if (c.forcedStatus) {
            server.addKnob({.pathRegex = "/health", .status = *c.forcedStatus, .body = "{}"});
            // The event feed starts with the restored session; its first poll with the (unknown) token must not
            // sign out before the outcome is read.
            server.addKnob({.pathRegex = "/api/v1/events/recent", .status = *c.forcedStatus, .body = "{}"});
        }
        auto next = restart();
        QSignalSpy restoring(next.get(), &ApiSession::restoringChanged);
        server.clearRequests();
        EXPECT_TRUE(runTask(next->restore()));
        EXPECT_EQ(next->token() == saved, c.keepsToken);
        EXPECT_EQ(countRequests(server, "POST", "/api/v1/auth/login"), c.keepsToken ? 0 : 1);
        EXPECT_FALSE(next->restoring());
        // One change when the restore begins and one when it ends; more are allowed.
        EXPECT_GE(restoring.count(), 2);
        server.clearKnobs();
    }
}

TEST_F(SessionTest, RestoreGivesUpOnASlowOrSilentServerAndKeepsWhatIsSaved) {
    using namespace std::chrono_literals;
    struct Case {
        const char* name;
        testserver::RouteKnob knob;
    };
    // Both outlast the transport's own 30-second time-out: only the restore's wait can end them in time.
    const Case cases[] = {
        {"silent", {.pathRegex = ".*", .stallHeadMs = 60000}},
        {"slow health check", {.pathRegex = "/health", .latencyMs = 60000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        signIn(*session);
        const QString token = *session->token();
        server.clearKnobs();
        server.addKnob(c.knob);
        server.clearRequests();
        auto next = restart();
        // The wait is cut to 200 ms to keep the test short. The message expected below counts in
        // whole seconds and gives this wait as "1", not "0".
        next->setRestoreWait(200ms);
        EXPECT_FALSE(runTask(next->restore()));
        EXPECT_FALSE(next->loggedIn());
        EXPECT_FALSE(next->restoring());
        EXPECT_FALSE(next->token());
        const auto problem = next->takeRestoreProblem();
        ASSERT_TRUE(problem);
        EXPECT_EQ(*problem, tr("startup.restoreTimeout", {{"server", server.baseUrl()}, {"seconds", "1"}}));
        EXPECT_FALSE(next->takeRestoreProblem());  // told once
        // No second try by password against a server that does not answer; everything saved stays.
        EXPECT_EQ(countRequests(server, "POST", "/api/v1/auth/login"), 0);
        EXPECT_EQ(keychain.values.value("auth.token"), token);
        EXPECT_EQ(keychain.values.value("auth.password"), "pw-ann");
        EXPECT_EQ(settings.store.getString("auth.server"), server.baseUrl());
        EXPECT_EQ(settings.store.getString("auth.username"), "ann");
        // The next pass begins with a normal sign-in, which the "silent" knob would stall because
        // it matches every path.
        server.clearKnobs();
    }
}

TEST_F(SessionTest, RestoreAgainstAServerThatIsDownSaysWhy) {
    signIn(*session);
    // Stopped only after the sign-in, so that there is something saved to restore. A refused
    // connection fails by itself, without the restore's wait running out, and so gives a different
    // message that carries the transport's reason.
    server.stop();
    auto next = restart();
    EXPECT_FALSE(runTask(next->restore()));
    EXPECT_EQ(*next->takeRestoreProblem(), tr("startup.restoreFailed", {{"reason", tr("error.cannotConnect")}}));
    EXPECT_EQ(keychain.values.value("auth.password"), "pw-ann");
}

TEST_F(SessionTest, ExpiredSavedTokenIsNotProbed) {
    signIn(*session);
    // One second in the past is enough for the token to count as expired. The restore then goes
    // directly to the password and makes exactly one login.
    const qint64 past = QDateTime::currentSecsSinceEpoch() - 1;
    // Written through the session's own credential access, together with the server address, so
    // that the token is taken as one saved for this server.
    runTask(session->savedCredentials().write("auth.token", tokenExpiringAt(past), server.baseUrl()));
    auto next = restart();
    server.clearRequests();
    EXPECT_TRUE(runTask(next->restore()));
    EXPECT_EQ(countRequests(server, "POST", "/api/v1/auth/login"), 1);
    for (const auto& r : server.requests()) EXPECT_EQ(r.header("Authorization").find(std::to_string(past)), std::string::npos);
    EXPECT_NE(keychain.values.value("auth.token"), tokenExpiringAt(past));
}

// Sends the task list request without anyone awaiting it, and counts how it ended.
QCoro::Task<void> tallyTaskList(std::shared_ptr<const ApiClient> client, int& answered, int& refused) {
    // The shared pointer in this coroutine's frame keeps the client alive until the request has
    // ended. The counters are only references: the caller must keep them until both outcomes
    // together reach the number of calls.
    try {
        co_await client->tasksList();
        ++answered;
    } catch (const ApiError&) {
        ++refused;
    }
}

// A server that restarted has forgotten its sessions: the requests it refuses meanwhile wait for one new sign-in
// by the saved password and are each sent once more, and nothing else of the session changes.
TEST_F(SessionTest, RequestsRefusedAtOnceWaitForOneNewSignInAndAreEachSentOnceMore) {
    // Only reads are held: signIn() has to save the password without stopping, while the renewal
    // must stop when it fetches the password.
    held = std::make_unique<HeldCredentialStore>(keychain, "auth.password", true);
    session = std::make_unique<ApiSession>(settings.store, *held);
    signIn(*session);
    const QString before = *session->token();
    // Created after the first sign-in, so its signal is not counted and the expected number below
    // is zero.
    QSignalSpy loggedIn(session.get(), &ApiSession::loggedInChanged);
    forgetServerTokens();
    server.clearRequests();
    constexpr int kRequests = 5;
    int answered = 0;
    int refused = 0;
    for (int i = 0; i < kRequests; ++i) runDetached(tallyTaskList(session->clientPtr(), answered, refused));
    // All are refused while the one sign-in waits for the password.
    ASSERT_TRUE(nas::test::spinUntil([&] { return held->holding() && countRequests(server, "GET", "/api/v1/tasks") == kRequests; }));
    // The server may have recorded the requests before its refusals have reached the client. This
    // gives them time to arrive and join the waiting sign-in; no caller may see a result yet.
    nas::test::spinFor(std::chrono::milliseconds(30));
    EXPECT_EQ(answered + refused, 0);
    held->release();
    ASSERT_TRUE(nas::test::spinUntil([&] { return answered + refused == kRequests; }));
    EXPECT_EQ(answered, kRequests);
    EXPECT_EQ(countRequests(server, "POST", "/api/v1/auth/login"), 1);
    // Five requests refused and the same five sent again make ten.
    EXPECT_EQ(countRequests(server, "GET", "/api/v1/tasks"), 2 * kRequests);
    ASSERT_TRUE(session->token());
    const QString renewed = *session->token();
    EXPECT_NE(renewed, before);
    int sentAgain = 0;
    // Checks that the second sending carries the new token: repeated with the old one, the
    // requests would be refused again.
    for (const auto& r : server.requests()) sentAgain += r.target == "/api/v1/tasks" && r.header("Authorization") == "Bearer " + renewed.toStdString();
    EXPECT_EQ(sentAgain, kRequests);
    EXPECT_TRUE(session->loggedIn());
    // The renewal stays unseen by listeners; VidiZovApp, for one, looks at its home page again
    // whenever this signal comes.
    EXPECT_EQ(loggedIn.count(), 0);
    EXPECT_EQ(session->userName(), "ann");
    EXPECT_TRUE(session->events()->isRunning());
    // The new token is saved apart from the repeated requests, so the store may get it only after
    // they have been answered.
    ASSERT_TRUE(nas::test::spinUntil([&] { return keychain.values.value("auth.token") == renewed; }));
    // A refusal of the old token that comes after the new sign-in is sent again without signing in once more.
    server.clearRequests();
    runTask(session->client().healthCheck());
    EXPECT_EQ(countRequests(server, "POST", "/api/v1/auth/login"), 0);
}

TEST_F(SessionTest, ARefusedPasswordSignsOutButKeepsIt) {
    signIn(*session);
    forgetServerTokens();
    {
        std::lock_guard lock(server.state().mutex);
        // The server now knows neither the token nor the saved password, so the renewal itself is
        // refused.
        server.state().setPassword(server.state().users.at("ann"), "pw-changed");
    }
    EXPECT_THROW(runTask(session->client().tasksList()), ApiError);
    // One login comes from signIn(), as the requests were not cleared, and one from the renewal. A
    // third would mean that a refused password is tried again.
    EXPECT_EQ(countRequests(server, "POST", "/api/v1/auth/login"), 2);
    EXPECT_FALSE(session->loggedIn());
    EXPECT_FALSE(session->token());
    EXPECT_TRUE(session->signInLapsed());
    EXPECT_FALSE(session->events()->isRunning());
    // The token's removal from the store may end after the failed call has returned, hence the
    // wait.
    ASSERT_TRUE(nas::test::spinUntil([&] { return !keychain.values.contains("auth.token"); }));
    EXPECT_FALSE(settings.store.contains("auth.expiresAt"));
    EXPECT_EQ(keychain.values.value("auth.password"), "pw-ann");
    // Requests after sign-out carry no bearer header.
    server.clearRequests();
    runTask(session->client().healthCheck());
    EXPECT_EQ(server.requests().back().header("Authorization"), "");
}

TEST_F(SessionTest, ASignInAgainThatGetsNoAnswerKeepsTheUserSignedInForTheNextTry) {
    signIn(*session);
    const QString kept = *session->token();
    forgetServerTokens();
    // Only the login loses its connection. The task list is still answered with 401, so the
    // session does reach the renewal, which then gets no answer. That is no verdict on the
    // password, and the session stays signed in with its old token.
    server.addKnob({.pathRegex = "/api/v1/auth/login", .method = "POST", .dropConnection = true});
    EXPECT_THROW(runTask(session->client().tasksList()), ApiError);
    EXPECT_TRUE(session->loggedIn());
    EXPECT_EQ(session->token(), kept);
    // The next refusal signs in again.
    server.clearKnobs();
    // The old token is still unknown to the server, so this call is refused first and succeeds
    // only through a new login.
    EXPECT_NO_THROW(runTask(session->client().tasksList()));
    EXPECT_TRUE(session->loggedIn());
    EXPECT_NE(session->token(), kept);
}

// The session may be destroyed while one of its sign-in steps waits (the program quits, a window test ends): the
// step that resumes afterwards must leave the session alone and send nothing more on its behalf.
TEST_F(SessionTest, AStepThatResumesAfterItsSessionIsGoneSendsNothingMore) {
    struct Case {
        const char* name;
        const char* heldCredential;
        bool tokenSaved;
        std::function<QCoro::Task<void>(ApiSession&, QString)> step;
        bool holdsReadsOnly = false;
    };
    // Each case stops one step at a credential: `heldCredential` names it, and `tokenSaved`
    // decides whether a restore finds a token or has to go on to the password. The last case holds
    // reads only, because its own login has to save the password before the refusal makes the
    // session read it.
    const Case cases[] = {
        {"sign-in, saving the token", "auth.token", false,
         [](ApiSession& s, QString url) -> QCoro::Task<void> {
             s.configure(url);
             co_await s.login("ann", "pw-ann");
         }},
        {"restore, reading the token", "auth.token", true, [](ApiSession& s, QString) -> QCoro::Task<void> { co_await s.restore(); }},
        {"restore by password, reading it", "auth.password", false,
         [](ApiSession& s, QString) -> QCoro::Task<void> { co_await s.restore(); }},
        {"signing in again after a refusal, reading the password", "auth.password", false,
         [this](ApiSession& s, QString url) -> QCoro::Task<void> {
             s.configure(url);
             co_await s.login("ann", "pw-ann");
             forgetServerTokens();
             co_await s.client().tasksList();
         },
         true},
    };
    signIn(*session);
    const QString savedToken = *session->token();
    // This session served only to fill the settings and the credential store. It must be gone
    // before the passes, or its own requests would mix with theirs.
    session.reset();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Put back on each pass, since the case before may have removed or replaced it.
        keychain.values.insert("auth.token", savedToken);
        if (!c.tokenSaved) keychain.values.remove("auth.token");
        // Declared before the session and destroyed after it: the held step resumes inside this
        // store when the session no longer exists.
        HeldCredentialStore held(keychain, c.heldCredential, c.holdsReadsOnly);
        auto doomed = std::make_unique<ApiSession>(settings.store, held);
        bool ended = false;
        // The lambda captures nothing and gets all it needs as parameters. Captures would live in
        // the closure, a temporary that is gone once this statement ends, while parameters are
        // kept in the coroutine's frame. What they refer to lives until `ended` is seen below,
        // apart from the session, which is destroyed on purpose.
        runDetached([](ApiSession& s, QString url, bool& ended, const Case& c) -> QCoro::Task<void> {
            try {
                co_await c.step(s, url);
            } catch (...) {
            }
            ended = true;
        }(*doomed, server.baseUrl(), ended, c));
        ASSERT_TRUE(nas::test::spinUntil([&] { return held.holding(); }));
        doomed.reset();
        // Cleared after the session is destroyed and before the gate opens, so whatever is counted
        // below was sent by the resumed step.
        server.clearRequests();
        held.release();
        ASSERT_TRUE(nas::test::spinUntil([&] { return ended; }));
        // A request sent wrongly needs a moment to reach the server; without this pause the counts
        // could be read too early.
        nas::test::spinFor(std::chrono::milliseconds(50));
        EXPECT_EQ(countRequests(server, "GET", "/health"), 0);
        EXPECT_EQ(countRequests(server, "POST", "/api/v1/auth/login"), 0);
    }
}

TEST_F(SessionTest, LogoutForgetsCredentialsButKeepsServerAndUser) {
    signIn(*session);
    runTask(session->logout());
    EXPECT_FALSE(session->loggedIn());
    EXPECT_TRUE(session->authHeaders().isEmpty());
    EXPECT_TRUE(keychain.values.isEmpty());
    EXPECT_FALSE(settings.store.contains("auth.expiresAt"));
    EXPECT_EQ(settings.store.getString("auth.server"), server.baseUrl());
    EXPECT_EQ(settings.store.getString("auth.username"), "ann");
    // A known server and user are not enough to restore: with no token and no password left, the
    // next start begins signed out.
    EXPECT_FALSE(runTask(restart()->restore()));
}

TEST_F(SessionTest, DisabledAutomaticSignInKeepsNothingAndRestoresNothing) {
    signIn(*session);
    // Turning it off also deletes what was saved before, and the login that follows must not save
    // anything again.
    EXPECT_FALSE(runTask(session->setAutoLoginEnabled(false)));
    EXPECT_TRUE(keychain.values.isEmpty());
    runTask(session->login("ann", "pw-ann"));
    EXPECT_TRUE(keychain.values.isEmpty());
    keychain.values.insert("auth.token", *session->token());  // even a token that is there is not used
    server.clearRequests();
    EXPECT_FALSE(runTask(restart()->restore()));
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(SessionTest, CredentialsAreNeverSentToAnotherServer) {
    signIn(*session);
    testserver::TestServer other;
    ASSERT_TRUE(other.start());
    // The sign-in page saves every address it connects to, even when the connect fails.
    runTask(settings.store.setString("auth.server", other.baseUrl()));
    EXPECT_FALSE(runTask(restart()->restore()));
    // The other server may be asked things that need no sign-in, but with neither the token nor
    // the password. No request at all passes too.
    for (const auto& r : other.requests()) {
        EXPECT_EQ(r.header("Authorization"), "") << r.target;
        EXPECT_EQ(r.body.find("pw-ann"), std::string::npos) << r.target;
    }
    // The same server written differently still matches.
    QString sameServer = server.baseUrl().toUpper().replace("HTTP://", "http://") + "/";
    runTask(settings.store.setString("auth.server", sameServer));
    EXPECT_TRUE(runTask(restart()->restore()));
}

TEST_F(SessionTest, PlaintextCredentialsOfOlderInstallations) {
    struct Case {
        const char* name;
        bool storeAvailable;
        bool autoLoginDisabled;
        bool restores;
        bool fileKeepsThem;
    };
    const Case cases[] = {
        {"moved into the store", true, false, true, false},
        {"kept where no store exists", false, false, true, true},
        {"deleted when automatic sign-in is off", true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempSettings old;
        // The password stands in the settings file, with no token and no record of the server it
        // belongs to. A successful restore therefore has to sign in with this password.
        Json file = {{"auth.server", server.baseUrl().toStdString()}, {"auth.username", "ann"}, {"auth.password", "pw-ann"}};
        if (c.autoLoginDisabled) file["auth.autoLoginDisabled"] = true;
        old.loadFrom(QByteArray::fromStdString(file.dump()));
        MemoryCredentialStore store;
        store.available = c.storeAvailable;
        ApiSession s(old.store, store);
        EXPECT_EQ(runTask(s.restore()), c.restores);
        EXPECT_EQ(old.fileContent().contains("pw-ann"), c.fileKeepsThem);
        // The store holds the password only if it can be used and automatic sign-in is on. Where
        // no store exists the file keeps its copy, as otherwise the next start would have nothing
        // to sign in with.
        EXPECT_EQ(store.values.value("auth.password") == "pw-ann", c.storeAvailable && !c.autoLoginDisabled);
        // Wherever the password is kept, its server is recorded beside it in normalised form; when
        // the password is deleted, nothing is recorded.
        EXPECT_EQ(old.store.getString("auth.credentialServer"),
                  c.autoLoginDisabled ? std::nullopt : std::optional(normalizedServerUrl(server.baseUrl())));
    }
}

TEST(SessionBasics, ConfigureAddressesHeadersAndCover) {
    TempSettings settings;
    MemoryCredentialStore keychain;
    ApiSession s(settings.store, keychain);
    EXPECT_EQ(s.currentServerUrl(), "http://127.0.0.1:7788");
    s.configure("http://127.0.0.1:9/");
    EXPECT_EQ(s.baseUrl(), "http://127.0.0.1:9");
    EXPECT_EQ(s.client().baseUrl(), "http://127.0.0.1:9");
    // Exactly one trailing slash is taken off, so "9//" keeps one. The address is set again below,
    // because the cover path begins with a slash of its own.
    s.configure("http://127.0.0.1:9//");
    EXPECT_EQ(s.baseUrl(), "http://127.0.0.1:9/");
    EXPECT_TRUE(s.authHeaders().isEmpty());
    s.configure("http://127.0.0.1:9");
    EXPECT_EQ(s.coverUrl("a b"), "http://127.0.0.1:9/api/v1/music/cover?id=a%20b");
    // The id is encoded as a single query value: a bare "&" would end it and start another
    // parameter.
    EXPECT_EQ(s.coverUrl("x/y&z"), "http://127.0.0.1:9/api/v1/music/cover?id=x%2Fy%26z");
    EXPECT_EQ(EndpointHost::endpoint, CapabilityEndpoint::desktop);
}

TEST(SessionBasics, ExpiryOfToken) {
    struct Case {
        QString token;
        std::optional<qint64> expiry;
    };
    // Only an object with a whole-number `exp` gives an expiry. Text, a fraction, an array, broken
    // JSON, a wrong number of parts and undecodable base64 all give none. So does the largest
    // 64-bit number, which would overflow when turned into milliseconds.
    const Case cases[] = {
        {tokenExpiringAt(1700000000), 1700000000000},
        {tokenWithPayload(R"({"exp":"1700000000"})"), std::nullopt},
        {tokenWithPayload(R"({"exp":1.5})"), std::nullopt},
        {tokenWithPayload(R"([1])"), std::nullopt},
        {tokenWithPayload("\xff{"), std::nullopt},
        {tokenWithPayload(R"({"exp":9223372036854775807})"), std::nullopt},
        {"a.b", std::nullopt},
        {"a.!!!.c", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ApiSession::expiryOf(c.token), c.expiry) << c.token.toStdString();
}

TEST(ServerAddress, ComparesNormalisedForms) {
    // Letter case in scheme and host, a closing slash and the scheme's default port (80 for http,
    // 443 for https) make no difference.
    EXPECT_TRUE(sameServer("HTTP://NAS.local", "http://nas.local:80/"));
    EXPECT_TRUE(sameServer("https://nas.local:443", "https://nas.local"));
    // Another scheme or port means another server, even on the same host.
    EXPECT_FALSE(sameServer("http://nas.local", "https://nas.local"));
    EXPECT_FALSE(sameServer("http://nas.local:7788", "http://nas.local:7789"));
    // Hosts are compared whole, so sharing a beginning is not enough.
    EXPECT_FALSE(sameServer("http://nas.local.evil", "http://nas.local"));
}

}  // namespace
