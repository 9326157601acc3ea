// The display's OpenGL is probed off the UI thread's turn and answered on the UI thread: a surface asked for before the answer is a black holder that takes
// the surface the answer calls for, askers gone by then are skipped, and once known the answer comes at once.
#include "core/player/player_fixture.h"
#include "core/player/surface/mpv_threaded_video_surface.h"
#include "core/player/surface/mpv_video_surface.h"
#include "core/player/surface/video_surface_choice.h"

#include <QThread>
#include <QWidget>

#include <optional>

namespace nas::test {
namespace {

using VideoSurfaceChoiceTest = PlayerTest;

TEST_F(VideoSurfaceChoiceTest, ASurfaceAskedForBeforeTheAnswerIsPlacedOnceItComes) {
    MpvPlayerOptions options = quietOptions();
    options.videoOutput = QStringLiteral("libmpv");
    MpvPlayer* player = makePlayer(options);
    QWidget page;
    page.resize(320, 180);

    std::optional<bool> software;
    int goneAsked = 0;
    {
        QObject gone;
        whenOpenGlKnown(&gone, [&](bool) { ++goneAsked; });
    }
    bool toldOnTheUiThread = false;
    whenOpenGlKnown(&page, [&](bool answer) {
        software = answer;
        toldOnTheUiThread = QThread::currentThread() == page.thread();
    });
    if (software) GTEST_SKIP() << "the display's OpenGL was probed before this test";

    QWidget* holder = makeVideoSurface(player, &page);
    holder->setGeometry(page.rect());
    page.show();
    EXPECT_EQ(findVideoSurface(&page), holder);
    EXPECT_EQ(page.findChild<MpvVideoSurface*>(), nullptr);
    EXPECT_EQ(page.findChild<MpvThreadedVideoSurface*>(), nullptr);
    EXPECT_EQ(framesDrawnBy(holder), 0);

    ASSERT_TRUE(waitFor([&] { return software.has_value(); }));
    EXPECT_TRUE(toldOnTheUiThread);
    EXPECT_EQ(goneAsked, 0) << "an asker gone before the answer is not told";
    QWidget* surface = *software ? static_cast<QWidget*>(holder->findChild<MpvThreadedVideoSurface*>())
                                 : static_cast<QWidget*>(holder->findChild<MpvVideoSurface*>());
    ASSERT_NE(surface, nullptr) << "the holder has the surface the answer calls for";
    EXPECT_EQ(surface->geometry(), holder->rect());
    EXPECT_TRUE(surface->isVisible());
    holder->resize(200, 100);
    EXPECT_EQ(surface->size(), QSize(200, 100)) << "the surface covers its holder";

    // The holder counts the frames of its surface.
    load(player, videoUrl());
    ASSERT_TRUE(waitFor([&] { return framesDrawnBy(holder) > 0; }));

    // Known now: told at once, and the next surface is made directly.
    std::optional<bool> again;
    whenOpenGlKnown(&page, [&](bool answer) { again = answer; });
    EXPECT_EQ(again, software);
    QWidget* direct = makeVideoSurface(player, &page);
    EXPECT_NE(direct->objectName(), holder->objectName());
    EXPECT_EQ(framesDrawnBy(direct), 0);
}

}  // namespace
}  // namespace nas::test
