// Pictures of the player page: wide and narrow with controls, the overlays and sheets, and (under Xvfb) a real frame.
#include "features/video/player_page_fixture.h"

#include "core/player/surface/video_surface_choice.h"

#include <QLineEdit>
#include <QOpenGLContext>

namespace nas::test {
namespace {

// Brings the player page into chosen states and saves a picture of it in them. The tests build the
// page by hand inside the fixture's window, with a hide delay long enough to keep the controls in
// view, then poll with waitFor until the state they need is reached and only then take the
// picture. The first test works from stills and deletes a page before opening the next; the second
// asks the engine for libmpv output and waits for drawn frames.
class PlayerScreenshots : public PlayerPageTest {
protected:
    // An hour outlasts any wait in these tests, so the controls cannot hide between reaching a
    // state and saving its picture.
    PlayerEnvironment longTimers() {
        PlayerEnvironment env = environment();
        env.timings.hideControls = std::chrono::hours(1);
        return env;
    }

    // The window is the page's parent and so its owner: a page that a test does not delete goes
    // with the window.
    PlayerPage* openStill(PlayerPageArgs args, QSize size) {
        window->resize(size);
        auto* page = new PlayerPage(std::move(args), longTimers(), window.get());
        page->setGeometry(QRect(QPoint(0, 0), size));
        page->show();
        return page;
    }
};

TEST_F(PlayerScreenshots, ControlsOverlaysAndSheets) {
    for (QSize size : {QSize(1280, 720), QSize(700, 480)}) {
        PlayerPage* page = openStill(directArgs(QStringLiteral("m8")), size);
        ASSERT_TRUE(waitFor([&] { return playing(page) && page->state().cueLayerOn() && page->state().hasPlaylist(); }));
        page->state().player()->seek(4);
        ASSERT_TRUE(waitFor([&] { return !page->activeSubtitleShown().isEmpty(); }));
        // The pause comes after the cue has appeared; pausing straight after the seek could stop
        // playback before the subtitle is shown.
        page->state().player()->pause();
        // The layout changes at a width of 720: 1280 gives the wide one, 700 the narrow one.
        EXPECT_EQ(page->wideLayout(), size.width() >= 720);
        saveScreenshot(*page, size.width() >= 720 ? QStringLiteral("player_wide") : QStringLiteral("player_narrow"));
        delete page;
    }

    PlayerPage* page = openStill(directArgs(QStringLiteral("m8")), QSize(1280, 720));
    ASSERT_TRUE(waitFor([&] { return playing(page) && page->state().cueLayerOn(); }));
    page->state().player()->pause();
    if (QWidget* info = page->showInfo()) saveScreenshot(*info, QStringLiteral("player_info_sheet"));
    if (QWidget* search = page->showSubtitleSearch()) {
        search->findChild<QLineEdit*>(QStringLiteral("subtitleSearchField"))->setText(QStringLiteral("caption 1"));
        saveScreenshot(*search, QStringLiteral("player_subtitle_search"));
        search->close();
    }
    QWidget* volume = page->showVolume();
    ASSERT_NE(volume, nullptr);
    saveScreenshot(*volume, QStringLiteral("player_volume_panel"));
    volume->close();

    server.addKnob({.pathRegex = "/api/v1/player/sessions", .method = "POST", .latencyMs = 3000});
    // The delayed POST holds the switch open for three seconds. The task is kept in a variable
    // because running it to its end would leave switching() false before the picture is taken.
    auto switching = page->state().switchQuality(QStringLiteral("480p_1m"));
    ASSERT_TRUE(waitFor([&] { return page->state().switching(); }));
    saveScreenshot(*page, QStringLiteral("player_switching"));
    delete page;

    PlayerPage* preparing = openStill(directArgs(QStringLiteral("m7")), QSize(1280, 720));
    ASSERT_TRUE(waitFor([&] { return preparing->state().preparing(); }));
    saveScreenshot(*preparing, QStringLiteral("player_preparing"));
    delete preparing;

    PlayerPageArgs bad = directArgs(QStringLiteral("m8"));
    // Only the address is replaced, so the error comes from the ftp scheme and not from a missing
    // item.
    bad.url = QStringLiteral("ftp://127.0.0.1/film.mp4");
    PlayerPage* failed = openStill(bad, QSize(1280, 720));
    ASSERT_TRUE(waitFor([&] { return failed->state().error().has_value(); }));
    saveScreenshot(*failed, QStringLiteral("player_error"));
}

TEST_F(PlayerScreenshots, ARealFrame) {
    QOpenGLContext probe;
    if (!probe.create()) {
        // With the variable set, a missing context fails the test, so a run meant to have OpenGL
        // cannot pass by skipping.
        if (qEnvironmentVariableIsSet("VIDIZOVOS_REQUIRE_GL")) FAIL() << "no OpenGL context";
        GTEST_SKIP() << "no OpenGL on this platform; runs under Xvfb";
    }
    PlayerEnvironment env = longTimers();
    env.engine.videoOutput = QStringLiteral("libmpv");
    window->resize(1280, 720);
    auto* page = new PlayerPage(directArgs(QStringLiteral("m8")), env, window.get());
    page->setGeometry(0, 0, 1280, 720);
    page->show();
    QWidget* surface = findVideoSurface(page);
    ASSERT_NE(surface, nullptr);
    // Both conditions count: the position can advance without a picture being drawn, and the first
    // frames may come before the film is under way.
    ASSERT_TRUE(waitFor([&] { return framesDrawnBy(surface) > 10 && page->state().player()->position() > 5; }));
    saveScreenshot(*window, QStringLiteral("player_real_frame"));
}

}  // namespace
}  // namespace nas::test
