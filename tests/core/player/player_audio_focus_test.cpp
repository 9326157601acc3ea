// Players hand the sound over: the one that starts pauses the one that played.
#include "core/player/player_audio_focus.h"
#include "core/player/player_fixture.h"

namespace nas::test {
namespace {

using PlayerAudioFocusTest = PlayerTest;

TEST_F(PlayerAudioFocusTest, StartingOnePlayerPausesTheOther) {
    AudioFocus focus;
    MpvPlayer* music = makePlayer(quietOptions(false));
    MpvPlayer* video = makePlayer();
    PlayerAudioFocus musicFocus(music, focus), videoFocus(video, focus);

    runTask(musicFocus.request());
    load(music, trackUrl(3));
    ASSERT_TRUE(waitFor([&] { return music->position() > 0.2; }));
    EXPECT_TRUE(musicFocus.holds());

    runTask(videoFocus.request());
    load(video, videoUrl());
    ASSERT_TRUE(waitFor([&] { return music->isPaused(); })) << "the music goes on under the video";
    EXPECT_TRUE(videoFocus.holds());
    EXPECT_FALSE(musicFocus.holds());
    EXPECT_FALSE(video->isPaused());

    // Asking again while holding the focus stops nobody.
    runTask(videoFocus.request());
    spinFor(std::chrono::milliseconds(100));
    EXPECT_FALSE(video->isPaused());

    // Music back: the video pauses. A release by a player without the focus changes nothing.
    runTask(musicFocus.request());
    music->play();
    ASSERT_TRUE(waitFor([&] { return video->isPaused() && !music->isPaused(); }));
    videoFocus.release();
    EXPECT_TRUE(musicFocus.holds());
}

TEST_F(PlayerAudioFocusTest, AClosedPlayerGivesTheFocusUp) {
    AudioFocus focus;
    auto player = std::make_unique<MpvPlayer>(quietOptions(false));
    {
        PlayerAudioFocus held(player.get(), focus);
        runTask(held.request());
        EXPECT_EQ(focus.owner(), player.get());
    }
    EXPECT_EQ(focus.owner(), nullptr);

    // A player that is gone while another one asks is simply not paused.
    auto gone = std::make_unique<PlayerAudioFocus>(player.get(), focus);
    runTask(gone->request());
    player.reset();
    MpvPlayer* next = makePlayer(quietOptions(false));
    PlayerAudioFocus nextFocus(next, focus);
    runTask(nextFocus.request());
    EXPECT_TRUE(nextFocus.holds());
}

}  // namespace
}  // namespace nas::test
