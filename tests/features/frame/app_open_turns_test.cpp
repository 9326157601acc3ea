// Opening an app in the started window: its page takes the place of the one on screen on a later turn, with a
// page on screen in every turn between, and it comes with its first section built inside it.
#include "music_window_fixture.h"
#include "shell/app_nav_shell.h"
#include "shell/app_shell.h"

#include <QTimer>

namespace nas::frame_test {
namespace {

using AppOpenTurnsTest = MusicWindowFixture;

TEST_F(AppOpenTurnsTest, AnAppComesOnScreenAfterTheShownPageWithItsFirstSection) {
    AppShell* shell = startSignedIn();
    ASSERT_TRUE(shell);
    bool alwaysAPage = true;
    QTimer everyTurn;
    everyTurn.setInterval(0);
    QObject::connect(&everyTurn, &QTimer::timeout, [&] {
        if (!shell->visiblePage() || !shell->visiblePage()->isVisible()) alwaysAPage = false;
    });
    everyTurn.start();

    struct Case {
        const char* app;
        const char* firstSection;
    };
    const Case cases[] = {{"discover", "discoverTab"}, {"music", "shell-music-page-playlists"}, {"blog", "aiNewsPage"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.app);
        QWidget* before = shell->visiblePage();
        ASSERT_TRUE(before && before->isVisible());
        shell->open(QString::fromLatin1(c.app));
        QWidget* page = shell->pageFor(QString::fromLatin1(c.app));
        ASSERT_TRUE(page);
        EXPECT_EQ(shell->visiblePage(), before);
        ASSERT_TRUE(spinUntil([&] { return page->isVisible() && shell->updatesEnabled(); }));
        EXPECT_EQ(shell->visiblePage(), page);
        EXPECT_FALSE(before->isVisible());
        auto* nav = page->findChild<AppNavShell*>();
        ASSERT_TRUE(nav);
        ASSERT_TRUE(spinUntil([&] { return nav->page() && nav->page()->isVisible(); }));
        EXPECT_EQ(nav->page()->objectName(), QString::fromLatin1(c.firstSection));
    }
    EXPECT_TRUE(alwaysAPage);
}

}  // namespace
}  // namespace nas::frame_test
