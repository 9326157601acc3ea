// The photo app's video page in the started window, opened from the photo viewer as the app opens it, on the
// program's own player.
#include "core/player/mpv_handle_reaper.h"
#include "core/player/mpv_player.h"
#include "features/photo/shared/photo_context.h"
#include "features/photo/shared/photo_video_page.h"
#include "features/photo/shared/photo_viewer_page.h"
#include "features/photo/shared/viewer_photo.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "shell/app_shell.h"
#include "startup_fixture.h"
#include "testserver/data/media_clips.h"
#include "testserver/data/photo_library.h"

namespace nas::frame_test {
namespace {

using namespace std::chrono_literals;

// Longer than the default wait, for the steps that depend on real playback.
constexpr auto kPlayWait = 30s;

class PhotoVideoWindowTest : public AppWindowFixture {
protected:
    void SetUp() override {
        AppWindowFixture::SetUp();
        // A fatal failure here makes GoogleTest skip the test body, so a missing clip is reported
        // as such and not as a playback timeout.
        ASSERT_NE(testserver::mediaClip("video.mp4"), nullptr) << "no media clips in " << testserver::mediaClipDir();
    }
    void TearDown() override {
        AppWindowFixture::TearDown();
        // Comes after the fixture's own teardown, since a player still in use would keep its mpv
        // handle and the wait could run out.
        EXPECT_TRUE(waitForMpvHandlesDestroyed(test::scaledWait(kPlayWait)));
    }

    // The stand-in's first video (not a live photo) as the viewer gets it.
    ViewerPhoto firstVideo() {
        // The server's state is shared, so the lock is held for the whole scan; the result carries
        // its own strings and stays valid after the unlock.
        std::lock_guard lock(server.state().mutex);
        for (const auto& e : server.state().slot<testserver::PhotoLibrary>().items)
            if (e.mediaKind == "video" && e.liveKind.empty())
                return {.id = QString::fromStdString(e.id), .path = QString::fromStdString(e.path), .mediaKind = QStringLiteral("video"),
                        .durationMs = e.durationMs};
        // With no match the id is empty, which the test checks before it opens the viewer.
        return {};
    }
};

// Once the video has ended, each of its two play buttons plays it again from the start.
TEST_F(PhotoVideoWindowTest, AVideoThatEndedPlaysAgainFromTheStartWithEitherPlayButton) {
    AppShell* shell = startSignedIn(true);
    ASSERT_TRUE(shell);
    root->window()->resize(1200, 800);
    shell->open(QStringLiteral("photo"));
    QWidget* photoApp = shell->pageFor(QStringLiteral("photo"));
    ASSERT_TRUE(photoApp);
    const ViewerPhoto video = firstVideo();
    ASSERT_FALSE(video.id.isEmpty());
    openPhotoViewer(photoApp, PhotoContext(*session), 0, {video});
    PhotoViewerPage* viewer = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (viewer = root->findChild<PhotoViewerPage*>()) && viewer->isVisible(); }));
    viewer->play();
    PhotoVideoPage* page = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (page = root->findChild<PhotoVideoPage*>()) && page->isVisible(); }));
    // The later steps work in shares of the duration, so it has to be known and long enough for
    // them to be told apart.
    ASSERT_TRUE(spinUntil([&] { return page->playing() && page->duration() > 1.0; }, kPlayWait)) << page->error().value_or(QString()).toStdString();

    // The second round starts with the video replaying from the first, and so has to bring it to
    // its end again.
    for (const char* name : {"videoToggle", "videoBigPlay"}) {
        SCOPED_TRACE(name);
        // Skips most of the clip but still lets it run out by itself: in one of 10 s, playback
        // goes on from 9 s.
        page->seekToShare(0.9);
        ASSERT_TRUE(spinUntil([&] { return page->player()->isEofReached() && !page->playing(); }, kPlayWait));
        auto* button = page->findChild<ui::NasIconButton*>(QLatin1String(name));
        ASSERT_TRUE(button);
        ASSERT_TRUE(spinUntil([&] { return button->isVisible(); }, kPlayWait));
        button->click();
        // For a 10 s clip the position must lie between 0.05 s and 8 s: above the lower bound it
        // has moved on from the start, and below the upper one it has not resumed at the 9 s seek
        // point or the end.
        ASSERT_TRUE(spinUntil([&] { return page->playing() && page->position() > 0.05 && page->position() < page->duration() * 0.8; }, kPlayWait))
            << "at " << page->position() << " of " << page->duration() << ", playing " << page->playing();
        EXPECT_FALSE(page->error());
    }
}

}  // namespace
}  // namespace nas::frame_test
