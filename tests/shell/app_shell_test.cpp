/*
 * Drives a real shell window through its life: building pages, switching between them, going back,
 * showing the guide and starting background chores. The fixture supplies the session, a settings
 * store and a count of page builds per id, which is how the tests tell a rebuilt page from a kept
 * one. Much of the shell's work lands on later turns of the event loop, so tests spin the loop
 * before they look at results that are not immediate. Back handlers, start chores and the loaded
 * language are held outside the shell, so a test that changes them puts them back before it ends.
 */
#include "nas_core/i18n.h"
#include "shell/app_shell.h"
#include "shell/shell_back.h"
#include "shell/shell_identity.h"
#include "shell_fixture.h"
#include "support/run_task.h"

#include <QCoreApplication>
#include <QDir>
#include <QSignalSpy>
#include <QTimer>
#include <QTest>
#include <gtest/gtest.h>

namespace nas {
namespace {

using namespace std::chrono_literals;
using shell_test::ShellFixture;
using test::runTask;
using test::spinFor;

class AppShellTest : public ShellFixture {};

// The registry's hidden "ai" is left out and "home", which is not a registered app, is put first,
// so the list again has fourteen ids. Each group keeps its entries in registry order.
TEST_F(AppShellTest, IdListAndNavigationGroupsFollowTheRegistry) {
    EXPECT_EQ(AppShell::shellIds(), (QStringList{"home", "photo", "files", "video", "discover", "music", "blog", "monitor",
                                                 "sync", "transfer", "transmission", "accounts", "terminal", "settings"}));
    const auto groups = AppShell::navGroups();
    std::vector<QStringList> ids;
    for (const auto& g : groups) {
        QStringList row;
        for (const auto& e : g.entries) row << e.id;
        ids.push_back(row);
    }
    const std::vector<QStringList> expected = {{"home"},
                                               {"photo", "video", "discover", "music", "blog"},
                                               {"files"},
                                               {"sync", "transfer", "transmission", "accounts", "terminal"},
                                               {"monitor", "settings"}};
    EXPECT_EQ(ids, expected);
    EXPECT_EQ(groups[0].title, "");
    EXPECT_EQ(groups[2].title, tr("nav.group.data"));
    // An unknown id is its own label, so a caller gets text and not an empty string.
    EXPECT_EQ(AppShell::appLabel("elsewhere"), "elsewhere");
}

// A 1200-pixel window is a desktop window: the side navigation shows every label whole, in both languages.
TEST_F(AppShellTest, SideNavigationShowsWholeLabelsInADesktopWindow) {
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(dir);
    for (const QString locale : {"en-US", "zh-CN"}) {
        // The translations live in one shared instance. It is emptied and given its loader before
        // each locale, so that no words of the previous pass can satisfy the checks.
        I18n::instance().reset();
        I18n::instance().setLoader(loadLocaleAsset);
        runTask(I18n::instance().load(locale));
        AppShell shell(*session, settings.store);
        shell.resize(1200, 800);
        shell.show();
        ASSERT_TRUE(test::spinUntil([&] { return shell.sideNav() != nullptr; }));
        test::spinFor(20ms);
        EXPECT_TRUE(shell.grab().save(QStringLiteral("%1/shell_side_nav_%2.png").arg(dir, locale)));
        for (const auto& group : AppShell::navGroups()) {
            for (const auto& entry : group.entries) {
                // A missing translation would show as its key, such as "app.photo", and the dot
                // gives it away.
                EXPECT_FALSE(entry.label.contains(u'.')) << "untranslated: " << entry.label.toStdString();
                EXPECT_EQ(shell.sideNav()->shownLabel(entry.id), entry.label) << locale.toStdString();
            }
        }
    }
    // Without this the shared instance would keep the last locale, zh-CN, after the test.
    I18n::instance().reset();
}

TEST_F(AppShellTest, PagesAreBuiltOnFirstOpenAndKeptAlive) {
    AppShell shell(*session, settings.store);
    shell.resize(1200, 800);
    shell.show();
    EXPECT_EQ(builds.value("home"), 1);
    EXPECT_EQ(builds.value("photo"), 0);
    EXPECT_EQ(shell.pageFor("photo"), nullptr);

    shell.open("photo");
    QWidget* photo = shell.pageFor("photo");
    ASSERT_NE(photo, nullptr);
    EXPECT_TRUE(test::spinUntil([&] { return shell.visiblePage() == photo; }));
    // The property is a marker on this very widget. A rebuilt page would not carry it, and toInt
    // would then give 0 instead of 42.
    photo->setProperty("scroll", 42);

    AppShell::openApp("music");
    EXPECT_EQ(shell.effectiveAppId(), "music");
    shell.open("photo");
    EXPECT_EQ(shell.pageFor("photo"), photo);
    EXPECT_EQ(photo->property("scroll").toInt(), 42);
    EXPECT_EQ(builds.value("photo"), 1);
    EXPECT_EQ(builds.value("music"), 1);

    // Narrow and back to wide: the pages survive the change of frame.
    shell.resize(400, 800);
    EXPECT_FALSE(shell.isWide());
    shell.resize(1200, 800);
    EXPECT_EQ(shell.pageFor("photo"), photo);
}

// In a shown window a page opened for the first time is built at once but takes the place of the page on screen
// on a later turn, and is painted on the turn after that: in every turn between, the page before stays on screen.
TEST_F(AppShellTest, ANewPageTakesThePlaceOfTheShownOneOnALaterTurn) {
    AppShell shell(*session, settings.store);
    shell.resize(1200, 800);
    shell.show();
    QWidget* home = shell.visiblePage();
    ASSERT_TRUE(home && home->isVisible());
    // The spy must be connected before open, so that an early signal would be caught by the count
    // of zero below.
    QSignalSpy changes(&shell, &AppShell::currentChanged);
    bool alwaysAPage = true;
    QTimer everyTurn;
    // A zero interval makes the timer fire whenever the loop has handled its waiting events, so
    // the check runs between the steps of the switch. A single bad turn clears the flag for good.
    everyTurn.setInterval(0);
    QObject::connect(&everyTurn, &QTimer::timeout, [&] {
        if (!shell.visiblePage() || !shell.visiblePage()->isVisible()) alwaysAPage = false;
    });
    everyTurn.start();

    shell.open("photo");
    QWidget* photo = shell.pageFor("photo");
    ASSERT_NE(photo, nullptr);
    EXPECT_EQ(builds.value("photo"), 1);
    EXPECT_EQ(shell.visiblePage(), home);
    EXPECT_TRUE(home->isVisible());
    EXPECT_EQ(changes.count(), 0);
    // Waiting for the page alone is not enough: the shell must also have its updates enabled again
    // before the switch counts as finished.
    ASSERT_TRUE(test::spinUntil([&] { return shell.visiblePage() == photo && shell.updatesEnabled(); }));
    EXPECT_TRUE(photo->isVisible());
    EXPECT_FALSE(home->isVisible());
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.front().front().toString(), "photo");
    EXPECT_TRUE(alwaysAPage);

    // A page opened before comes back at once; it also overtakes a new page still waiting for its turn.
    shell.open("home");
    EXPECT_EQ(shell.visiblePage(), home);
    // "music" is new and has to wait, while "photo" is already built and shows at once. The 50 ms
    // that follow give the overtaken page time to push in wrongly; it is built but must stay
    // hidden.
    shell.open("music");
    shell.open("photo");
    EXPECT_EQ(shell.visiblePage(), photo);
    spinFor(50ms);
    EXPECT_EQ(shell.visiblePage(), photo);
    EXPECT_EQ(shell.effectiveAppId(), "photo");
    EXPECT_FALSE(shell.pageFor("music")->isVisible());
    EXPECT_TRUE(alwaysAPage);
}

// The shell keeps two ids here: currentAppId is what was asked for, "ai", and effectiveAppId is
// what is really shown, "home". Code that needs the page on screen must use the second.
TEST_F(AppShellTest, AnIdWithoutAPageShowsHomeAndSelectsIt) {
    AppShell shell(*session, settings.store);
    shell.resize(1200, 800);
    shell.open("ai");
    EXPECT_EQ(shell.currentAppId(), "ai");
    EXPECT_EQ(shell.effectiveAppId(), "home");
    EXPECT_EQ(shell.visiblePage()->objectName(), "built:home");
    ASSERT_NE(shell.sideNav(), nullptr);
    EXPECT_NE(shell.sideNav()->rowFor("home"), nullptr);
    EXPECT_EQ(builds.value("ai"), 0);
}

TEST_F(AppShellTest, OpenAndGoHomeReachOnlyALiveShell) {
    EXPECT_FALSE(AppShell::goHome());
    AppShell::openApp("photo");  // no shell: nothing happens
    {
        AppShell shell(*session, settings.store);
        // goHome returns a callable, which is empty while no shell lives. It has to be tested
        // before it is called, as the second pair of brackets below does the actual going home.
        ASSERT_TRUE(AppShell::goHome());
        AppShell::openApp("files");
        EXPECT_EQ(shell.effectiveAppId(), "files");
        AppShell::goHome()();
        EXPECT_EQ(shell.effectiveAppId(), "home");
    }
    EXPECT_FALSE(AppShell::goHome());
    AppShell::openApp("photo");
}

// Handlers are registered per app id. Opening "photo" takes the arrow away although the handler of
// "video" is still registered.
TEST_F(AppShellTest, WideBackArrowShowsWhileTheAppHasABackHandler) {
    AppShell shell(*session, settings.store);
    shell.resize(1200, 800);
    shell.open("video");
    EXPECT_EQ(shell.backAction(), nullptr);
    int calls = 0;
    auto token = ShellBack::push("video", [&] { ++calls; });
    ASSERT_NE(shell.backAction(), nullptr);
    QTest::mouseClick(shell.backAction(), Qt::LeftButton);
    EXPECT_EQ(calls, 1);
    shell.open("photo");
    EXPECT_EQ(shell.backAction(), nullptr);
    // The handler refers to the local counter, so it must be removed before that counter goes out
    // of scope.
    ShellBack::remove("video", token);
}

// Back is settled in steps: a handler of the current app takes it and the app stays; without one,
// an app other than home returns to home; at home without a handler the call gives false. A
// handler on home turns that into true.
TEST_F(AppShellTest, NarrowSystemBackRunsTheHandlerOrReturnsHome) {
    AppShell shell(*session, settings.store);
    shell.resize(400, 800);
    shell.show();
    ASSERT_FALSE(shell.isWide());
    EXPECT_FALSE(shell.handleSystemBack());  // home with nothing registered: the shell may be left

    shell.open("music");
    int calls = 0;
    auto token = ShellBack::push("music", [&] { ++calls; });
    EXPECT_TRUE(shell.handleSystemBack());
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(shell.effectiveAppId(), "music");
    ShellBack::remove("music", token);

    // Sends the key itself, so the path from the key event to the back logic is covered along with
    // the direct call.
    QTest::keyClick(&shell, Qt::Key_Back);
    EXPECT_EQ(shell.effectiveAppId(), "home");

    auto homeToken = ShellBack::push("home", [&] { ++calls; });
    EXPECT_TRUE(shell.handleSystemBack());
    EXPECT_EQ(calls, 2);
    ShellBack::remove("home", homeToken);
}

TEST_F(AppShellTest, AccountCardShowsTheLetterAndTheDialogSignsOutOnlyByItsButton) {
    // An empty name falls back to "B", and a lower-case first letter is raised, so "ann" gives
    // "A".
    EXPECT_EQ(avatarLetter(""), "B");
    EXPECT_EQ(avatarLetter("ann"), "A");
    // The https scheme is cut off and the port stays. An address with the ftp scheme is left as it
    // is.
    EXPECT_EQ(serverAddressLabel("https://nas.local:7788"), "nas.local:7788");
    EXPECT_EQ(serverAddressLabel("ftp://x"), "ftp://x");

    AppShell shell(*session, settings.store);
    shell.resize(1200, 800);
    shell.show();
    auto* card = qobject_cast<ShellAccountCard*>(shell.accountCard());
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->avatar()->letter(), "B");
    QTest::mouseClick(card, Qt::LeftButton);
    ASSERT_NE(shell.accountDialog(), nullptr);
    shell.accountDialog()->reject();
    spinFor(10ms);
    EXPECT_EQ(shell.accountDialog(), nullptr);
}

TEST_F(AppShellTest, GuideIsShownOnceAndMarkedSeenHoweverItCloses) {
    // The guide depends on this stored flag, so it is cleared to make the guide due.
    runTask(settings.store.remove("guide.seen.v1"));
    {
        AppShell shell(*session, settings.store);
        shell.show();
        ASSERT_TRUE(test::spinUntil([&] { return shell.guideDialog() != nullptr; }));
        shell.guideDialog()->reject();
        // Waits for the flag to be stored before the shell is destroyed, because the second shell
        // reads the same store.
        ASSERT_TRUE(test::spinUntil([&] { return settings.store.getBool("guide.seen.v1") == true; }));
    }
    AppShell again(*session, settings.store);
    again.show();
    // Absence gives no signal to wait for, so the loop runs for a while to let a wrongly shown
    // guide appear.
    spinFor(20ms);
    EXPECT_EQ(again.guideDialog(), nullptr);
}

// Three shells are built with the setting absent, then a text, then the boolean true. The tray
// refresh runs for each, giving 3, and the scheduler only for the last, giving 1. Constructing the
// shell is enough; it is not shown.
TEST_F(AppShellTest, StartChoresRunTheSchedulerOnlyWithAutomaticSync) {
    int started = 0;
    int refreshed = 0;
    ShellStartChores::startSyncScheduler() = [&] { ++started; };
    ShellStartChores::refreshSyncTray() = [&] { ++refreshed; };
    { AppShell shell(*session, settings.store); }
    runTask(settings.store.setString("sync.auto", "true"));  // a text is not the boolean true
    { AppShell shell(*session, settings.store); }
    runTask(settings.store.setBool("sync.auto", true));
    { AppShell shell(*session, settings.store); }
    EXPECT_EQ(started, 1);
    EXPECT_EQ(refreshed, 3);
    // The hooks outlive this test but their lambdas refer to its local counters, so they are
    // emptied before a later shell could call them.
    ShellStartChores::startSyncScheduler() = {};
    ShellStartChores::refreshSyncTray() = {};
}

}  // namespace
}  // namespace nas
