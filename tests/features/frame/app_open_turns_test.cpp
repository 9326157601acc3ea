// Opening an app in the started window: its page takes the place of the one on screen on a later turn, with a
// page on screen in every turn between, and it comes with its first section built inside it.
#include "features/blog/ai_news_page.h"
#include "music_window_fixture.h"
#include "shell/app_nav_shell.h"
#include "shell/app_shell.h"

#include <QGridLayout>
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

// The podcasts page, opened in the started window, builds over its turns to its last part: every episode of the
// first page in a tile, in order, and below them the form with its actions.
TEST_F(AppOpenTurnsTest, ThePodcastsPageBuildsToItsFormInTheStartedWindow) {
    AppShell* shell = startSignedIn();
    ASSERT_TRUE(shell);
    shell->open(QStringLiteral("blog"));
    blog::AiNewsPage* news = nullptr;
    QWidget* generate = nullptr;
    ASSERT_TRUE(spinUntil([&] {
        news = shell->findChild<blog::AiNewsPage*>();
        generate = news ? news->findChild<QWidget*>(QStringLiteral("blogGenerate")) : nullptr;
        return generate && generate->isVisible() && shell->updatesEnabled();
    }));
    ASSERT_FALSE(news->episodes().empty());
    auto* grid = news->findChild<QWidget*>(QStringLiteral("blogEpisodeGrid"));
    ASSERT_TRUE(grid && grid->isVisible());
    auto* layout = qobject_cast<QGridLayout*>(grid->layout());
    ASSERT_TRUE(layout);
    ASSERT_EQ(layout->count(), int(news->episodes().size()));
    const int columns = layout->columnCount();
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAtPosition(i / columns, i % columns);
        ASSERT_TRUE(item && item->widget()) << i;
        EXPECT_EQ(item->widget()->objectName(), "blogTile_" + news->episodes()[std::size_t(i)].id) << i;
        EXPECT_TRUE(item->widget()->isVisible()) << i;
    }
    EXPECT_GT(generate->mapTo(news, QPoint()).y(), grid->mapTo(news, QPoint(0, grid->height())).y());
}

}  // namespace
}  // namespace nas::frame_test
