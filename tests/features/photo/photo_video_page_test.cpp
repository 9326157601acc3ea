// The photo video page on a real player with null outputs: playing, pausing, seeking, ten seconds back, the
// error view, the audio focus and where the session's header goes.
#include "core/audio_focus.h"
#include "core/player/mpv_handle_reaper.h"
#include "core/player/mpv_player.h"
#include "features/photo/shared/photo_video_page.h"
#include "photo_page_fixture.h"
#include "support/no_sound_device.h"
#include "testserver/data/media_clips.h"

#include <QLabel>

namespace nas::test {
namespace {

// Upper limit handed to the waits on the engine, which opens, decodes and seeks asynchronously.
// Nothing about its state can be asserted right after a call.
constexpr auto kPlayerWait = 30s;

class PhotoVideoPageTest : public PhotoPageTest {
protected:
    // The clip is checked before the base fixture is built. A fatal assertion here returns from
    // SetUp and GoogleTest then skips the test body, so absent media is reported as such and not
    // as a playback timeout.
    void SetUp() override {
        ASSERT_NE(testserver::mediaClip("video.mp4"), nullptr) << "no media clips in " << testserver::mediaClipDir();
        PhotoPageTest::SetUp();
    }
    // The base teardown goes first, and only then are the mpv handles awaited, so that players
    // which end with their pages are counted. A handle that lives past the limit fails the test
    // that created it instead of disturbing the next one.
    void TearDown() override {
        PhotoPageTest::TearDown();
        EXPECT_TRUE(waitForMpvHandlesDestroyed(scaledWait(kPlayerWait)));
    }

    // Gives the download address of the first library entry whose kind is "video". With no such
    // entry the path is empty and the address is built from that.
    QString videoUrl() {
        const QString path = library([](testserver::PhotoLibrary& l) {
            for (const auto& e : l.items)
                if (e.mediaKind == "video") return QString::fromStdString(e.path);
            return QString();
        });
        return context().media().file(path);
    }
    // Null outputs let the engine decode and keep time without a screen or sound card. The options
    // belong to this page alone; the shared defaults stay untouched.
    PhotoVideoPage* open(const QString& url, std::optional<QString> subtitle = std::nullopt) {
        PhotoVideoPage::Options options;
        options.player.videoOutput = "null";
        options.player.audioOutput = "null";
        options.surface = false;
        return host(new PhotoVideoPage(context(), {url, QStringLiteral("clip.mp4"), std::move(subtitle)}, options));
    }
};

TEST_F(PhotoVideoPageTest, PlaysPausesSeeksAndStepsBack) {
    PhotoVideoPage* page = open(videoUrl(), QStringLiteral("0:04"));
    // No wait has run in this body yet, so these lines describe the page before playback:
    // buffering, with both clocks at zero.
    EXPECT_TRUE(page->buffering());
    EXPECT_EQ(page->positionText(), "00:00");
    EXPECT_EQ(page->durationText(), "00:00");
    // A position past 0.2 shows that time really advances, which the playing flag alone would not
    // prove.
    ASSERT_TRUE(spinUntil([&] { return page->playing() && page->position() > 0.2; }, kPlayerWait));
    EXPECT_FALSE(page->buffering());
    EXPECT_GT(page->duration(), 1.0);
    EXPECT_FALSE(page->findChild<QWidget*>("videoBigPlay")->isVisible());

    QTest::keyClick(page, Qt::Key_Space);
    ASSERT_TRUE(spinUntil([&] { return !page->playing(); }, kPlayerWait));
    EXPECT_TRUE(page->findChild<QWidget*>("videoBigPlay")->isVisible());

    // The argument is a share of the duration. For a clip of 4 seconds 0.75 means 3.0, and
    // anything between 2.7 and 3.3 passes. The page is paused, so the position does not run away
    // from the target.
    page->seekToShare(0.75);
    ASSERT_TRUE(spinUntil([&] { return std::abs(page->position() - page->duration() * 0.75) < 0.3; }, kPlayerWait));
    // The step is clamped at zero: from 3 seconds, ten back would be -7 and ends at 0.
    page->replayTenSeconds();
    ASSERT_TRUE(spinUntil([&] { return page->position() < 0.3; }, kPlayerWait)) << "ten seconds back from near the start is the start";

    click(page, "videoToggle");
    ASSERT_TRUE(spinUntil([&] { return page->playing(); }, kPlayerWait));
}

TEST_F(PhotoVideoPageTest, AVideoThatEndedPlaysAgainFromTheStartWithEitherPlayButton) {
    PhotoVideoPage* page = open(videoUrl());
    ASSERT_TRUE(spinUntil([&] { return page->playing() && page->duration() > 1.0; }, kPlayerWait));
    // Both rounds use the same page, so the second one also proves that a restarted video can
    // reach its end again.
    for (const char* button : {"videoToggle", "videoBigPlay"}) {
        SCOPED_TRACE(button);
        page->seekToShare(0.9);
        // The end of the file and the stopped state are awaited together, because the click below
        // must meet a page that has finished, not one still playing its last frames.
        ASSERT_TRUE(spinUntil([&] { return page->player()->isEofReached() && !page->playing(); }, kPlayerWait));
        ASSERT_TRUE(spinUntil([&] { return page->findChild<QWidget*>(button)->isVisible(); }, kPlayerWait));
        click(page, button);
        // The upper bound tells a restart from a resume: the seek went to 0.9, so a position below
        // 0.8 can only come from starting over. The lower bound shows that playback moves.
        ASSERT_TRUE(spinUntil([&] { return page->playing() && page->position() > 0.05 && page->position() < page->duration() * 0.8; }, kPlayerWait))
            << page->position();
    }
}

TEST_F(PhotoVideoPageTest, PlayingLeavesTheAudioFocusWithWhoeverHoldsIt) {
    AudioFocus& focus = AudioFocus::instance();
    int musicStopped = 0;
    // Only the address of this variable matters; it identifies the holder of the focus.
    const int music = 0;
    // Counts how often the holder is told to stop. The closure is a named variable because a
    // coroutine lambda reaches its captures through the closure object, which has to outlive the
    // running coroutine.
    AudioFocus::Stop stop = [&musicStopped]() -> QCoro::Task<void> {
        ++musicStopped;
        co_return;
    };
    runTask(focus.request(&music, stop));
    PhotoVideoPage* page = open(videoUrl());
    ASSERT_TRUE(spinUntil([&] { return page->playing(); }, kPlayerWait));
    // Pausing and resuming is covered as well as the first start, since a resume could also ask
    // for the focus.
    page->toggle();
    ASSERT_TRUE(spinUntil([&] { return !page->playing(); }, kPlayerWait));
    page->toggle();
    ASSERT_TRUE(spinUntil([&] { return page->playing(); }, kPlayerWait));
    EXPECT_EQ(musicStopped, 0);
    EXPECT_TRUE(focus.holds(&music));
    // The focus is one shared instance and knows the holder by the address of a local variable, so
    // it is given back before that variable goes out of scope.
    focus.release(&music);
}

TEST_F(PhotoVideoPageTest, AnUndecodableAddressShowsTheErrorViewWhileAudioErrorsAreIgnored) {
    PhotoVideoPage* page = open(videoUrl());
    // The signal is emitted by hand, so no real fault is needed. The text with a lower-case
    // "audio" and the empty one leave the page alone; the one with a capital "A" below becomes the
    // error.
    emit page->player()->errorOccurred(QStringLiteral("could not open audio device"));
    emit page->player()->errorOccurred(QString());
    EXPECT_FALSE(page->error());
    emit page->player()->errorOccurred(QStringLiteral("Audio decoder broke"));
    ASSERT_TRUE(page->error());
    EXPECT_EQ(*page->error(), QStringLiteral("Audio decoder broke")) << "the match is case-sensitive";

    // The transfer itself succeeds with status 200 and a video type. Only the bytes are no media,
    // so the failure has to come from the engine.
    server.addKnob({.pathRegex = "/api/v1/files/download", .status = 200, .body = std::string(4096, 'z'), .contentType = "video/mp4"});
    PhotoVideoPage* broken = open(videoUrl());
    ASSERT_TRUE(spinUntil([&] { return broken->error().has_value(); }, kPlayerWait));
    auto* text = broken->findChild<QLabel*>("videoErrorText");
    ASSERT_TRUE(text);
    // In words of the interface, never the engine's; and in the language chosen later.
    EXPECT_EQ(text->text(), tr(QStringLiteral("photo.video.failed"), {{QStringLiteral("error"), tr(QStringLiteral("player.notMedia"))}}));
    runTask(setLocale(QStringLiteral("zh-CN"), settings.store));
    EXPECT_EQ(text->text(), tr(QStringLiteral("photo.video.failed"), {{QStringLiteral("error"), tr(QStringLiteral("player.notMedia"))}}));
    // Both sides of the comparison above come from tr and would agree even if the language had not
    // changed; this literal proves that it did.
    EXPECT_TRUE(text->text().startsWith(QStringLiteral("播放失败")));
    EXPECT_FALSE(broken->findChild<QWidget*>("videoBigPlay")->isVisible());
}

// On a machine without a sound device the picture plays on, and a snack says why there is no sound.
TEST_F(PhotoVideoPageTest, WithoutASoundOutputThePicturePlaysAndSaysWhyItIsSilent) {
    NoSoundDevice noDevice;
    PhotoVideoPage::Options options;
    options.player.videoOutput = "null";
    // A real output is named here because the null output used by open() would never fail to
    // start.
    options.player.audioOutput = "alsa";
    options.surface = false;
    PhotoVideoPage* page = host(new PhotoVideoPage(context(), {videoUrl(), QStringLiteral("clip.mp4"), std::nullopt}, options));
    ASSERT_TRUE(spinUntil([&] { return page->playing() && page->position() > 0.2; }, kPlayerWait));
    EXPECT_TRUE(page->player()->hasNoAudioOutput());
    EXPECT_TRUE(waitSnack(tr(QStringLiteral("player.noAudioOutput"))));
    EXPECT_FALSE(page->error());
}

TEST_F(PhotoVideoPageTest, TheSessionHeaderGoesOnlyToTheSessionsServer) {
    PhotoVideoPage* page = open(videoUrl());
    ASSERT_TRUE(spinUntil([&] { return page->playing(); }, kPlayerWait));
    EXPECT_EQ(requestsMatching("/api/v1/files/download").front().header("Authorization"), "Bearer " + session->token()->toStdString());

    testserver::TestServer other;
    ASSERT_TRUE(other.start());
    // The second server delivers a playable clip, so the foreign page gets as far as playing and
    // its requests have certainly been made.
    other.addKnob({.pathRegex = "/clip.mp4", .status = 200, .body = *testserver::mediaClip("video.mp4"), .contentType = "video/mp4"});
    PhotoVideoPage* foreign = open(other.baseUrl() + "/clip.mp4");
    ASSERT_TRUE(spinUntil([&] { return foreign->playing(); }, kPlayerWait));
    // Without a recorded request the loop below would pass while checking nothing.
    ASSERT_FALSE(other.requests().empty());
    for (const auto& r : other.requests()) EXPECT_EQ(r.header("Authorization"), "");
}

TEST_F(PhotoVideoPageTest, ControlsHideAndShowOnATapAndIgnoreClicksWhileHidden) {
    PhotoVideoPage* page = open(videoUrl());
    EXPECT_TRUE(page->controlsVisible());
    QTest::mouseClick(page->findChild<QWidget*>("videoControls"), Qt::LeftButton, {}, QPoint(300, 300));
    EXPECT_FALSE(page->controlsVisible());
    EXPECT_TRUE(page->findChild<QWidget*>("videoClose")->testAttribute(Qt::WA_TransparentForMouseEvents));
    // Hidden controls let the mouse through, so this click goes to the page itself, while the one
    // that hid them went to the controls layer.
    QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(300, 300));
    EXPECT_TRUE(page->controlsVisible());
}

// The film's own subtitles, drawn by the engine at the foot of the picture, keep above the play bar while it shows
// (the engine counts 720 of its pixels to the surface's height) and go back to the foot while it is hidden.
TEST_F(PhotoVideoPageTest, SubtitlesKeepAboveThePlayBar) {
    for (const QSize size : {QSize(420, 800), QSize(1600, 1000), QSize(1200, 500)}) {
        SCOPED_TRACE(size.width());
        PhotoVideoPage::Options options;
        options.player.videoOutput = "null";
        options.player.audioOutput = "null";
        options.surface = false;
        PhotoVideoPage* page = host(new PhotoVideoPage(context(), {videoUrl(), QStringLiteral("clip.mp4"), std::nullopt}, options), size);
        // Lets pending layout work finish, so that the bar's position read below is the final one.
        QCoreApplication::processEvents();
        auto* toggle = page->findChild<QWidget*>("videoToggle");
        const int barTop = toggle->mapTo(page, QPoint()).y();
        // Turns the margin into a y coordinate of the page. With a margin of 90 on a page 800
        // high, 90 * 800 / 720 is 100 pixels, which puts the foot at y = 700.
        const double subtitleFoot = page->height() - page->player()->subtitleMargin() * page->height() / 720.0;
        EXPECT_LT(subtitleFoot, barTop) << "the subtitles' foot lies on the bar";
        QTest::mouseClick(page->findChild<QWidget*>("videoControls"), Qt::LeftButton, {}, QPoint(200, 200));
        ASSERT_FALSE(page->controlsVisible());
        EXPECT_EQ(page->player()->subtitleMargin(), MpvPlayer::kDefaultSubtitleMargin);
        QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(200, 200));
        EXPECT_LT(page->height() - page->player()->subtitleMargin() * page->height() / 720.0, barTop);
    }
}

TEST(PhotoVideoClock, MinutesAlwaysHaveTwoDigits) {
    // Fractions are cut, not rounded: 187.9 is 3 minutes and 7 seconds. Hours appear only when
    // needed and without padding, as 3729 = 3600 + 2 * 60 + 9 shows, and a negative time counts as
    // zero.
    const std::pair<double, const char*> cases[] = {{0, "00:00"}, {187.9, "03:07"}, {3599, "59:59"}, {3729, "1:02:09"}, {-4, "00:00"}};
    for (const auto& [seconds, text] : cases) EXPECT_EQ(photoVideoClock(seconds), QString::fromUtf8(text)) << seconds;
}

}  // namespace
}  // namespace nas::test
