#include "features/feature_pages.h"
#include "features/home/home_page.h"
#include "features/music/standalone/music_mini_player_bar.h"
#include "features/music/standalone/music_page.h"
#include "features/startup/vidizov_startup.h"
#include "features/sync/sync_page.h"
#include "startup_fixture.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_ui/format/layout_mode.h"
#include "shell/app_page_table.h"
#include "shell/app_shell.h"

#include <QApplication>
#include <QCheckBox>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace nas::frame_test {
namespace {

class StartupTest : public StartupFixture {
protected:
    // A first start that signs in (remembering the account), then the next start of the program, not yet run.
    void signInThenStartAgain() {
        // StartupFixture makes no user, unlike AppWindowFixture, so each test here that signs in
        // has to create "ann" itself.
        server.createUser("ann", "pw-ann-123", true);
        start(testServices());
        signInThroughThePage();
        ASSERT_EQ(root->home(), Home::signedIn);
        // The window works on the session through a raw pointer, so it goes before the session is
        // restarted.
        root.reset();
        restartSession();
    }
};

TEST_F(StartupTest, FirstStartShowsSignInThenTheSignedInPage) {
    server.createUser("ann", "pw-ann-123", true);
    start(testServices());
    EXPECT_EQ(root->windowTitle(), "VidiZovOs");
    ASSERT_EQ(root->home(), Home::signIn);
    signInThroughThePage();
    EXPECT_EQ(root->home(), Home::signedIn);
}

TEST_F(StartupTest, NextStartRestoresTheSessionAndSignOutReturnsToAFreshSignInPage) {
    // An ASSERT inside a helper only leaves the helper; this wrapper makes its failure end the
    // test too.
    ASSERT_NO_FATAL_FAILURE(signInThenStartAgain());
    start(testServices());
    EXPECT_EQ(root->home(), Home::signedIn);
    EXPECT_FALSE(session->restoring());

    // A QPointer turns null when its widget is destroyed, which is what the last check reads.
    QPointer<QWidget> signedInPage = root->homePage();
    runTask(session->logout());
    spinFor(std::chrono::milliseconds(20));
    EXPECT_FALSE(session->loggedIn());
    EXPECT_EQ(root->home(), Home::signIn);
    EXPECT_TRUE(loginPage());
    // Deletions asked for with deleteLater() wait for the event loop; this carries them out now,
    // so the check below doesn't depend on timing.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(signedInPage);  // the signed-in tree went with its state
}

// Notes every widget painted while it lives.
class WindowPaints : public QObject {
public:
    // A filter on the application object sees the events of every widget in the GUI thread, so the
    // paints can be noted before the test has a pointer to the window. Qt drops the filter when
    // this object is destroyed.
    WindowPaints() { qApp->installEventFilter(this); }
    bool paintedIn(const QWidget* window) const {
        // Widgets destroyed since their paint are null here and are skipped. The window is looked
        // up at the time of asking, not at the time of the paint.
        return std::any_of(_painted.begin(), _painted.end(), [window](const QPointer<QWidget>& w) { return w && w->window() == window; });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) _painted.emplace_back(static_cast<QWidget*>(watched));
        // False lets the event go on to its widget; true would swallow it and nothing would be
        // painted.
        return false;
    }

private:
    std::vector<QPointer<QWidget>> _painted;
};

// Finds the window while start-up is still running: `root` is set only once startVidizovApp() has
// finished, so until then the window can be reached only through Qt's list of top-level widgets.
// Null while none is visible.
VidiZovApp* shownRootView() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* root = qobject_cast<VidiZovApp*>(w); root && root->isVisible()) return root;
    return nullptr;
}

TEST_F(StartupTest, TheWindowComesFirstAndASilentServerEndsOnTheSignInPageWithAMessage) {
    using namespace std::chrono_literals;
    // The first sign-in needs a server that answers, so it comes before the knob that stalls every
    // path.
    ASSERT_NO_FATAL_FAILURE(signInThenStartAgain());
    // Far shorter than the server's 60 s stall, so it is this wait that ends the restore, not a
    // late answer.
    session->setRestoreWait(300ms);
    server.addKnob({.pathRegex = ".*", .stallHeadMs = 60000});  // the server takes connections and says nothing
    bool finished = false;
    // The background preloading starts once the window has been painted (its threads would slow the first paint),
    // without waiting for the restore.
    int preloads = 0;
    bool paintedAtPreload = false;
    WindowPaints paints;
    StartupServices services = testServices();
    services.preloadInBackground = [&] {
        ++preloads;
        // Evaluated inside the callback: a paint that came after the preload began would leave
        // this false.
        paintedAtPreload = shownRootView() && paints.paintedIn(shownRootView());
    };
    // Everything reaches the coroutine as a parameter, because parameters are kept in its frame.
    // Captures would live in the temporary lambda, which is gone after this statement while the
    // coroutine still runs.
    runDetached([](auto* test, StartupServices services, bool* done) -> QCoro::Task<void> {
        test->root.reset(co_await startVidizovApp(std::move(services)));
        *done = true;
    }(this, std::move(services), &finished));
    // Up before the restore has ended, with the spinner and no sign-in page that would sign in beside it.
    ASSERT_TRUE(spinUntil([&] { return shownRootView() != nullptr; }));
    EXPECT_EQ(shownRootView()->home(), Home::spinner);
    ASSERT_TRUE(spinUntil([&] { return preloads > 0; }));
    EXPECT_FALSE(finished);
    EXPECT_EQ(preloads, 1);
    EXPECT_TRUE(paintedAtPreload);

    ASSERT_TRUE(spinUntil([&] { return finished; }));
    ASSERT_TRUE(root);
    EXPECT_EQ(root->home(), Home::signIn);
    LoginPage* page = loginPage();
    ASSERT_TRUE(page);
    // The message counts in whole seconds: the 300 ms wait is told as 1, not 0.
    EXPECT_EQ(page->serverError(), tr("startup.restoreTimeout", {{"server", server.baseUrl()}, {"seconds", "1"}}));
    EXPECT_EQ(page->serverField()->text(), server.baseUrl());
    EXPECT_EQ(page->userField()->text(), "ann");
    // A timeout says nothing about the password, so the stored one must still be there.
    EXPECT_EQ(keychain.values.value(kPasswordCredential), "pw-ann-123");
    EXPECT_FALSE(session->loggedIn());
}

TEST_F(StartupTest, SyncLaunchModeShowsTheSyncPageAloneAfterSignIn) {
    server.createUser("ann", "pw-ann-123", true);
    start(testServices(), AppLaunchMode::sync);
    ASSERT_EQ(root->home(), Home::signIn);
    signInThroughThePage();
    ASSERT_EQ(root->home(), Home::signedIn);
    QPointer<QWidget> first = root->homePage();
    EXPECT_TRUE(qobject_cast<SyncPage*>(first.data()));

    runTask(session->logout());
    spinFor(std::chrono::milliseconds(20));
    ASSERT_EQ(root->home(), Home::signIn);
    signInThroughThePage();
    ASSERT_EQ(root->home(), Home::signedIn);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(first);  // built afresh
    EXPECT_TRUE(qobject_cast<SyncPage*>(root->homePage()));
}

TEST_F(StartupTest, A401WhileSignedInReturnsToTheSignInPage) {
    server.createUser("ann", "pw-ann-123", true);
    start(testServices());
    // Without a remembered password, nothing signs back in by itself.
    signInThroughThePage(false);
    ASSERT_EQ(root->home(), Home::signedIn);
    {
        // The lock is held for the clearing alone and released at the end of the block, before the
        // next request goes out.
        std::lock_guard lock(server.state().mutex);
        server.state().tokens.clear();
    }
    EXPECT_THROW(runTask(session->client().healthCheck()), ApiError);
    spinFor(std::chrono::milliseconds(20));
    EXPECT_EQ(root->home(), Home::signIn);
    EXPECT_FALSE(session->token());
    ASSERT_TRUE(loginPage());
    // Gives the new sign-in page time to act on its own; the window must still be on it
    // afterwards.
    settle(*loginPage());
    EXPECT_EQ(root->home(), Home::signIn);
}

TEST_F(StartupTest, AServerThatDroppedTheSessionCostsTheUserNothingOrReturnsToTheAppAfterASignIn) {
    server.createUser("ann", "pw-ann-123", true);
    auto* shell = startSignedIn();
    ASSERT_TRUE(shell);
    shell->open(QStringLiteral("monitor"));
    const auto forgetTokens = [&] {
        std::lock_guard lock(server.state().mutex);
        server.state().tokens.clear();
    };

    // The server restarts and forgets its tokens: the remembered password signs back in, and the window stays.
    QPointer<QWidget> previous = root->homePage();
    forgetTokens();
    EXPECT_NO_THROW(runTask(session->client().healthCheck()));
    spinFor(std::chrono::milliseconds(20));
    EXPECT_EQ(root->home(), Home::signedIn);
    // The same widget as before: the session was renewed underneath the page, without building it
    // again.
    EXPECT_EQ(root->homePage(), previous.data());

    // When the password no longer works either, the sign-in page comes; signing in there returns to the same app.
    forgetTokens();
    {
        std::lock_guard lock(server.state().mutex);
        // Changed on the server only. The client still remembers "pw-ann-123", so this time its
        // own attempt to sign back in fails.
        server.state().setPassword(server.state().users.at("ann"), "pw-ann-456");
    }
    EXPECT_THROW(runTask(session->client().healthCheck()), ApiError);
    ASSERT_TRUE(spinUntil([&] { return root->home() == Home::signIn && loginPage(); }));
    settle(*loginPage());
    // signInThroughThePage() types the old password, so the new one is entered by hand.
    loginPage()->userField()->setText("ann");
    loginPage()->passwordField()->setText("pw-ann-456");
    runTask(loginPage()->submit());
    // `previous` is null once the old page is destroyed; the comparison then simply asks for a
    // page to be there.
    ASSERT_TRUE(spinUntil([&] { return root->home() == Home::signedIn && root->homePage() != previous; }));
    shell = qobject_cast<AppShell*>(root->homePage());
    ASSERT_TRUE(shell);
    EXPECT_EQ(shell->currentAppId(), QStringLiteral("monitor"));

    // Signing out oneself and in again starts at home.
    runTask(session->logout());
    ASSERT_EQ(root->home(), Home::signIn);
    settle(*loginPage());
    loginPage()->userField()->setText("ann");
    loginPage()->passwordField()->setText("pw-ann-456");
    runTask(loginPage()->submit());
    ASSERT_TRUE(spinUntil([&] { return root->home() == Home::signedIn && root->homePage(); }));
    shell = qobject_cast<AppShell*>(root->homePage());
    ASSERT_TRUE(shell);
    EXPECT_EQ(shell->currentAppId(), AppPageTable::kHome);
}

// A credential store that fails in a way nobody expects.
class BrokenCredentialStore final : public CredentialStore {
public:
    QCoro::Task<std::optional<QString>> read(QString) override {
        // The co_return after the throw makes this a coroutine, so the exception reaches whoever
        // awaits the task instead of leaving the call itself. The throwing steps in the test below
        // are built the same way.
        throw std::runtime_error("store exploded");
        co_return std::nullopt;
    }
    QCoro::Task<bool> write(QString, QString) override { co_return false; }
    QCoro::Task<void> remove(QString) override { co_return; }
};

TEST_F(StartupTest, FailingStepsAreReportedAndStartUpStillEndsWithTheSignInWindow) {
    BrokenCredentialStore broken;
    session = std::make_unique<ApiSession>(settings.store, broken);
    runTask(settings.store.setString("auth.username", "ann"));
    StartupServices s = testServices();
    s.initTranslation = []() -> QCoro::Task<void> {
        throw std::runtime_error("locale file unreadable");
        co_return;
    };
    s.initPlayback = []() -> QCoro::Task<void> {
        throw std::runtime_error("no audio device");
        co_return;
    };
    // Shows that the failures of the other two steps don't keep this one from running.
    bool trayReached = false;
    s.activateBackgroundAudio = [&trayReached]() -> QCoro::Task<void> {
        trayReached = true;
        co_return;
    };
    start(std::move(s));
    EXPECT_TRUE(trayReached);
    EXPECT_EQ(root->home(), Home::signIn);
    EXPECT_FALSE(session->loggedIn());
    EXPECT_FALSE(session->restoring());
    EXPECT_FALSE(session->token());
    // `broken` is a local that ends with this function, before TearDown(). The session refers to
    // it and the window to the session, so they are dropped in that order here.
    root.reset();
    session.reset();
}

TEST_F(StartupTest, TvModeScalesTextAndLaunchModeSetsTheTitle) {
    start(testServices(), AppLaunchMode::sync);
    EXPECT_EQ(root->windowTitle(), tr("ui.shell.hsync"));
    const double base = root->font().pointSizeF();
    runTask(appearance->setTvMode(true));
    EXPECT_DOUBLE_EQ(root->textScale(), VidiZovApp::kTvTextScale);
    // For example, a 10 pt font becomes 11.8 pt.
    EXPECT_NEAR(root->font().pointSizeF(), base * 1.18, 0.01);
    EXPECT_TRUE(ui::TvScope::of(root->homePage()));
    runTask(appearance->setTvMode(false));
    // Back at the starting size, so the factor is applied to the base font and not to the size
    // already scaled.
    EXPECT_NEAR(root->font().pointSizeF(), base, 0.01);
    EXPECT_FALSE(ui::TvScope::of(root->homePage()));
}

TEST_F(StartupTest, MusicLaunchModeShowsTheStandalonePageAndTheShellGetsItsMiniBar) {
    // Built directly, without a root window, so the test owns the page and has to delete it.
    std::unique_ptr<QWidget> page(signedInPage(AppLaunchMode::music));
    EXPECT_TRUE(page->findChild<music::MusicPage*>());
    // The launch mode's window has no shell: it carries the bar itself.
    auto* ownBar = page->findChild<music::MiniPlayerBar*>();
    ASSERT_TRUE(ownBar);
    EXPECT_TRUE(ownBar->isHidden());
    page.reset();

    // The page table is shared by the whole process and StartupFixture doesn't clear it, hence the
    // clear() at the end of the test.
    registerFeaturePages();
    const AppPageContext context{*session, settings.store, {}};
    std::unique_ptr<QWidget> bar(AppPageTable::buildMiniPlayer(context));
    EXPECT_TRUE(qobject_cast<music::MiniPlayerBar*>(bar.get()));
    EXPECT_TRUE(bar->isHidden());  // no current track: no space taken
    bar.reset();
    AppPageTable::clear();
}


class SignedInWindowTest : public AppWindowFixture {};

// The shell comes over several turns of the event loop after the sign-in; in none of them is the window left without
// a page, and it ends on the home page with its sections, painted.
TEST_F(SignedInWindowTest, SignInShowsTheHomePageWithNoEmptyWindowBetween) {
    start(servicesWithOwnShell());
    QPointer<QWidget> signIn = loginPage();
    ASSERT_TRUE(signIn);
    bool emptyWindowSeen = false;
    QTimer everyTurn;
    // A zero interval fires whenever the event loop has handled its pending events, so the check
    // runs between the steps of the page change.
    everyTurn.setInterval(0);
    QObject::connect(&everyTurn, &QTimer::timeout, [&] {
        const bool signInShown = signIn && signIn->isVisible();
        const bool homeShown = root->homePage() && root->homePage()->isVisible();
        if (!signInShown && !homeShown) emptyWindowSeen = true;
    });
    everyTurn.start();
    signInThroughThePage();
    auto* shell = qobject_cast<AppShell*>(root->homePage());
    ASSERT_TRUE(shell);
    // Waits until the shell may paint again and the sign-in page is destroyed, so the timer has
    // watched the whole change before it is stopped.
    ASSERT_TRUE(spinUntil([&] { return shell->isVisible() && shell->updatesEnabled() && !signIn; }));
    everyTurn.stop();
    EXPECT_FALSE(emptyWindowSeen);
    auto* home = shell->findChild<HomePage*>();
    ASSERT_TRUE(home);
    EXPECT_TRUE(home->isVisible());
    for (const char* section : {"homeGreeting", "homeApps", "homeStatus", "homeDisks"}) {
        auto* part = home->findChild<QWidget*>(section);
        EXPECT_TRUE(part && part->isVisible()) << section;
    }
    // The server's status lists its disks: one tile each.
    EXPECT_TRUE(spinUntil([&] { return home->findChildren<QWidget*>("diskTile").size() == 2; }));
}

}  // namespace
}  // namespace nas::frame_test
