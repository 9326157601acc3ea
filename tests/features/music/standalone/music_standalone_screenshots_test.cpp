/*
 * Puts the music page, the player page with its sheets and the shell with a mini player on screen
 * in light and in dark, and saves an image of each state. A round builds a window, runs the event
 * loop until the content has settled, saves, and drops the window before the next one is built.
 * The look is part of every image name, so the dark round does not write over the light one. The
 * few assertions only guard the steps that follow them; the images are the result.
 */
#include "features/music/standalone/music_mini_player_bar.h"
#include "features/music/standalone/music_queue_sheet.h"
#include "features/music/standalone/music_track_grid.h"
#include "music_page_fixture.h"
#include "music_player_views_fixture.h"
#include "nas_ui/menus/nas_action_sheet.h"
#include "shell/app_page_table.h"
#include "shell/app_shell.h"

namespace nas::music::test {
namespace {

struct Look {
    ui::NasBrightness brightness;
    const char* name;
};
constexpr Look kLooks[] = {{ui::NasBrightness::light, "light"}, {ui::NasBrightness::dark, "dark"}};

class MusicStandaloneScreenshots : public MusicPageTest {};

TEST_F(MusicStandaloneScreenshots, PageWideCompactEmptyAndError) {
    for (const Look& look : kLooks) {
        for (const auto& [size, width] : {std::pair{QSize(1200, 800), "wide"}, std::pair{QSize(480, 800), "compact"}}) {
            makePage(size, look.brightness);
            // One held thumbnail shows that covers have begun to arrive; the fixed wait after it
            // gives the others time to load and paint.
            ASSERT_TRUE(spinUntil([&] { return page->grid()->heldThumbnails() > 0; }));
            spinFor(std::chrono::milliseconds(150));
            saveScreenshot(*window, QStringLiteral("music_standalone_page_%1_%2").arg(QLatin1String(width), QLatin1String(look.name)));
            // The page pointer is cleared together with the window, so nothing can reach the page
            // of the last round before makePage sets it again.
            window.reset();
            page = nullptr;
        }
        makePage(QSize(1000, 700), look.brightness);
        page->submitSearch(QStringLiteral("no such words"));
        ASSERT_TRUE(spinUntil([&] { return !page->loading(); }));
        saveScreenshot(*window, QStringLiteral("music_standalone_empty_%1").arg(QLatin1String(look.name)));
        window.reset();
        page = nullptr;
        // Must be in place before the page is made, because the page asks for its list on opening.
        // With times at 1 the refusal is used up here and the dark round starts with a working
        // list.
        server.addKnob({.pathRegex = "/api/v1/music/list", .status = 503, .body = R"({"error":{"code":"busy","message":"library busy"}})", .times = 1});
        makePage(QSize(1000, 700), look.brightness);
        saveScreenshot(*window, QStringLiteral("music_standalone_error_%1").arg(QLatin1String(look.name)));
        window.reset();
        page = nullptr;
    }
}

class MusicPlayerScreenshots : public MusicPlayerViewsTest {};

TEST_F(MusicPlayerScreenshots, PlayerPagesSheetsAndTheShellWithTheMiniBar) {
    makeService();
    for (const Look& look : kLooks) {
        for (const auto& [size, width] : {std::pair{QSize(1000, 700), "two_pane"}, std::pair{QSize(480, 820), "compact"}}) {
            auto* page = openPage(firstTracks(4), 0, size, look.brightness);
            // The test plays the engine's part: 1100 of 3000 puts the progress a little over a
            // third of the way along.
            emit engine->durationChanged(3000);
            emit engine->positionChanged(1100);
            spinFor(std::chrono::milliseconds(300));
            saveScreenshot(*window, QStringLiteral("music_player_%1_%2").arg(QLatin1String(width), QLatin1String(look.name)));
            // The sheet images are named by look alone, so taking them in the compact size too
            // would write the same names twice.
            if (QLatin1String(width) == QLatin1String("two_pane")) {
                page->openEqualizer();
                auto* sheet = page->findChild<ui::NasActionSheet*>(QStringLiteral("musicEqualizerSheet"));
                ASSERT_TRUE(sheet);
                spinFor(std::chrono::milliseconds(50));
                saveScreenshot(*sheet, QStringLiteral("music_equalizer_sheet_%1").arg(QLatin1String(look.name)));
                sheet->close();
                auto* queue = new MusicQueueSheet(*service, page);
                queue->show();
                spinFor(std::chrono::milliseconds(50));
                saveScreenshot(*queue, QStringLiteral("music_queue_sheet_%1").arg(QLatin1String(look.name)));
                queue->close();
            }
            window.reset();
        }
        // Set before the shell is built, so the shell can find it. The table is static and the
        // lambda holds this fixture, hence the clear at the end of the round, after the window is
        // gone.
        AppPageTable::setMiniPlayerFactory([this](const AppPageContext&) -> QWidget* { return new MiniPlayerBar(*service, &images); });
        show(new AppShell(*session, settings.store), QSize(1100, 720), look.brightness);
        spinFor(std::chrono::milliseconds(300));
        saveScreenshot(*window, QStringLiteral("music_shell_mini_bar_%1").arg(QLatin1String(look.name)));
        window.reset();
        AppPageTable::clear();
    }
}

}  // namespace
}  // namespace nas::music::test
