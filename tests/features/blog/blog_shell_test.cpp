/*
 * Exercises the blog shell, in which the news page, player bar and player page share one player
 * with the queue sheet. Tests open the shell, act on the player or on widgets found by object
 * name, and read back what is visible. Most first finish the episode the seed data leaves in
 * progress; the screenshots keep it running to show its progress card. Sheets and dialogs are
 * created over the window by the tests themselves, which also delete them.
 */
#include "ai_news_page_fixture.h"
#include "features/blog/blog_player_views.h"
#include "features/blog/blog_queue_sheet.h"
#include "features/blog/blog_script_dialog.h"
#include "features/blog/blog_shell_page.h"
#include "nas_core/detached_task.h"
#include "nas_ui/controls/nas_button.h"
#include "shell/shell_back.h"
#include "support/language_switch.h"

#include <QLabel>
#include <QSlider>

namespace nas::blog::test {
namespace {

using nas::test::runTask;
using nas::test::spinUntil;

class BlogShellTest : public AiNewsPageTest {
protected:
    // Set by openShell. After window.reset() it must be set again by another openShell before it
    // is used.
    BlogShellPage* shell = nullptr;

    void openShell(QSize size = QSize(1200, 900), ui::NasBrightness brightness = ui::NasBrightness::light) {
        shell = new BlogShellPage(*session, settings.store, *player);
        window = hostPage(shell, brightness, size);
        ui::NasSnackHost::install(window.get());
        // The news page may not exist yet, so the pointer is tested before isLoading(). Loading
        // can end before the widgets show, hence the second wait for the generate button.
        ASSERT_TRUE(spinUntil([&] { return shell->newsPage() && !shell->newsPage()->isLoading(); }));
        page = shell->newsPage();
        ASSERT_TRUE(spinUntil([&] { return findVisible("blogGenerate") != nullptr; }));
    }
};

TEST_F(BlogShellTest, TheBarOpensThePlayerPageAndBackReturns) {
    finishRunningSeed();
    openShell();
    EXPECT_EQ(findVisible("blogPlayerBar"), nullptr);  // nothing current: no bar
    runTask(player->play(page->episodes()[1], page->episodes()));
    ASSERT_NE(findVisible("blogPlayerBar"), nullptr);
    EXPECT_EQ(textOf(findVisible("blogBarTitle")), page->episodes()[1].title);
    shell->openPlayer();
    ASSERT_NE(findVisible("blogPlayerPage"), nullptr);
    EXPECT_EQ(textOf(findVisible("blogPlayerTitle")), page->episodes()[1].title);
    // One click takes the starting rate 1.0 to the next step, 1.25, and the button is looked up
    // again to read its new text.
    findVisible<QAbstractButton>("blogPlayerSpeed")->click();
    EXPECT_EQ(player->rate(), 1.25);
    EXPECT_EQ(findVisible<QAbstractButton>("blogPlayerSpeed")->text(), QStringLiteral("1.25x"));
    // A drag that ends half way seeks to the middle of the stored length.
    shell->playerPage()->finishDrag(0.5);
    // Reading last() from an empty list is invalid, so a missing seek has to end the test here.
    ASSERT_FALSE(backend->seeks.isEmpty());
    // Half the stored length in milliseconds, rounded: an episode of 61.4 s would give 30,700.
    EXPECT_EQ(backend->seeks.last(), qint64(std::llround(page->episodes()[1].durationSec * 1000 / 2)));
    shell->closePlayer();
    EXPECT_EQ(findVisible("blogPlayerPage"), nullptr);
}

// The bar and the player page both say why the episode cannot play, in the player's words for the reason (no sound
// output here, whatever the engine's last words), and say it again in the language chosen later.
TEST_F(BlogShellTest, BothPlayerViewsShowThePlayersReasonInTheLanguageOnScreen) {
    finishRunningSeed();
    // Chinese is chosen before the shell is built, so its views start in that language and the
    // later switch has something to change.
    nas::test::useChinese();
    openShell();
    runTask(player->play(page->episodes()[1], page->episodes()));
    ASSERT_TRUE(backend);
    // The order matters: the general error comes second and must not replace the more exact reason
    // already kept.
    emit backend->audioOutputMissing();
    emit backend->errorOccurred(QStringLiteral("no audio or video data played"));
    const QString chinese = nas::tr(QStringLiteral("player.noSoundOutput"));
    // Guards the comparisons that follow: if the translation were missing, both sides could show
    // the same untranslated key and still match.
    ASSERT_TRUE(nas::test::holdsChinese(chinese));
    EXPECT_EQ(textOf(findVisible("blogBarError")), chinese);
    shell->openPlayer();
    EXPECT_EQ(textOf(findVisible("blogPlayerError")), chinese);

    nas::test::switchToEnglish(settings.store);
    const QString english = nas::tr(QStringLiteral("player.noSoundOutput"));
    // If both languages had the same words, a view that never changed its text would pass.
    ASSERT_NE(english, chinese);
    // The label is looked up afresh because a language change may rebuild the views, which would
    // leave an earlier pointer dangling.
    ASSERT_TRUE(spinUntil([&] { return findVisible("blogPlayerError") != nullptr; }));
    EXPECT_EQ(textOf(findVisible("blogPlayerError")), english);
    shell->closePlayer();
    ASSERT_TRUE(spinUntil([&] { return findVisible("blogBarError") != nullptr; }));
    EXPECT_EQ(textOf(findVisible("blogBarError")), english);
}

TEST_F(BlogShellTest, QueueSheetClearsAndStillOffersTheLastPlayedPage) {
    finishRunningSeed();
    openShell();
    runTask(player->play(page->episodes()[1], page->episodes()));
    auto* sheet = new BlogQueueSheet(*player, window.get());
    sheet->show();
    EXPECT_NE(sheet->findChild<QWidget*>(QStringLiteral("blogQueueRow0")), nullptr);
    EXPECT_EQ(sheet->findChild<QWidget*>(QStringLiteral("blogQueueNoMore")) != nullptr, true);  // the whole page is queued
    sheet->findChild<QAbstractButton*>(QStringLiteral("blogQueueClear"))->click();
    // The click starts the clearing but need not finish it, so the empty state is waited for
    // before the buttons are checked.
    ASSERT_TRUE(spinUntil([&] { return sheet->findChild<QWidget*>(QStringLiteral("blogQueueEmpty")) != nullptr; }));
    EXPECT_FALSE(sheet->findChild<QAbstractButton*>(QStringLiteral("blogQueueClear"))->isEnabled());
    EXPECT_TRUE(sheet->findChild<QAbstractButton*>(QStringLiteral("blogQueueAddAll"))->isEnabled());
    runTask(sheet->addAll());
    // Clearing empties the queue but keeps source(), the playable episodes of the last played
    // page, and addAll fills the queue from it again.
    EXPECT_EQ(player->queue().size(), player->source().size());
    EXPECT_EQ(player->index(), 0);  // the first added episode started
    delete sheet;
}

// What the player does while the sheet is open (the queue cleared, then filled again) lays it out anew: it grows or
// shrinks from the window's foot and never hangs below it.
TEST_F(BlogShellTest, QueueSheetStaysOnTheWindowsFootAsItsQueueChanges) {
    finishRunningSeed();
    openShell();
    runTask(player->play(page->episodes()[1], page->episodes()));
    auto* sheet = new BlogQueueSheet(*player, window.get());
    sheet->show();
    const auto onFoot = [&] {
        // Both rectangles are compared in the same coordinates. With a window 900 high at y = 0
        // the bottom is 899, so a sheet 400 high must start at y = 500. The check on the top edge
        // catches a sheet taller than the window.
        const QRect area = window->geometry();
        return sheet->geometry().bottom() == area.bottom() && sheet->geometry().top() >= area.top();
    };
    EXPECT_TRUE(onFoot()) << "at " << sheet->geometry().y() << " + " << sheet->height();
    // Read once the new rows show and the sheet took their height.
    const auto shownAndLaidOut = [&](const char* name) {
        // The widget is searched for on each pass because the row may not exist when the wait
        // begins.
        return spinUntil([&] {
            auto* w = sheet->findChild<QWidget*>(QLatin1String(name));
            return w && w->isVisible() && sheet->height() >= sheet->minimumSizeHint().height();
        });
    };
    runTask(player->clearQueue());
    ASSERT_TRUE(shownAndLaidOut("blogQueueEmpty"));
    EXPECT_TRUE(onFoot()) << "at " << sheet->geometry().y() << " + " << sheet->height();
    runTask(sheet->addAll());
    // Waits for the second row, not the first, so the position is checked with more than one
    // episode in the list.
    ASSERT_TRUE(shownAndLaidOut("blogQueueRow1"));
    EXPECT_TRUE(onFoot()) << "at " << sheet->geometry().y() << " + " << sheet->height();
    delete sheet;
}

TEST_F(BlogShellTest, Screenshots) {
    // Each look gives two page shots, wide and compact, and one each of the player, queue and
    // script: ten images in all.
    const std::pair<ui::NasBrightness, const char*> looks[] = {{ui::NasBrightness::light, "light"}, {ui::NasBrightness::dark, "dark"}};
    for (const auto& [brightness, look] : looks) {
        for (const auto& [size, width] : {std::pair{QSize(1280, 1000), "wide"}, std::pair{QSize(560, 1000), "compact"}}) {
            openShell(size, brightness);  // the seed still being made shows the progress card; both models are missing
            runTask(player->play(page->episodes()[1], page->episodes()));
            saveScreenshot(*window, QStringLiteral("blog_page_%1_%2").arg(QLatin1String(width), QLatin1String(look)));
            // Only the window is dropped here. The player belongs to the fixture and outlives it,
            // so each new shell is given its episode by another play call.
            window.reset();
        }
        openShell(QSize(900, 900), brightness);
        runTask(player->play(page->episodes()[1], page->episodes()));
        shell->openPlayer();
        saveScreenshot(*window, QStringLiteral("blog_player_%1").arg(QLatin1String(look)));
        auto* sheet = new BlogQueueSheet(*player, window.get());
        sheet->show();
        // The sheet is captured by itself, unlike the player page, which is part of the window's
        // picture.
        saveScreenshot(*sheet, QStringLiteral("blog_queue_%1").arg(QLatin1String(look)));
        delete sheet;
        auto* script = new BlogScriptDialog(*session, page->episodes()[1], window.get());
        script->show();
        // The script is loaded after the dialog opens; without the wait the picture could show it
        // unfinished.
        ASSERT_TRUE(spinUntil([&] { return script->isLoaded(); }));
        saveScreenshot(*script, QStringLiteral("blog_script_%1").arg(QLatin1String(look)));
        delete script;
        // The sheet and the dialog have this window as parent, so they are deleted before it; the
        // other way round, the window would destroy them and the explicit deletes would free them
        // twice.
        window.reset();
    }
}

}  // namespace
}  // namespace nas::blog::test
