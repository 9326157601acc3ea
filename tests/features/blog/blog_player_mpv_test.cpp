/*
 * Drives the episode player through playing, seeking, moving on, stopping, losing the audio focus
 * and failing, with mpv handling real streams from the test server. The fixture prepares the
 * server's episodes, builds the player and fetches the page that the tests pass in as the queue.
 * Playback advances in real time, so tests start an action with runTask and then wait with
 * spinUntil for its effect before checking the rest.
 */
#include "core/audio_focus.h"
#include "core/player/mpv_player.h"
#include "features/blog/blog_player.h"
#include "support/no_sound_device.h"
#include "support/page_fixture.h"
#include "testserver/data/news_podcast.h"

namespace nas::blog {
namespace {

using namespace std::chrono_literals;
using nas::test::runTask;
using nas::test::spinUntil;

// The episode player on real libmpv (no sound output) against the stand-in's long recordings.
class BlogPlayerMpvTest : public nas::test::SignedInPageTest {
protected:
    std::unique_ptr<BlogPlayer> player;
    std::vector<BlogEpisodeItem> page;

    void SetUp() override {
        SignedInPageTest::SetUp();
        initPlayback();
        {
            // The server's state is shared, so it is edited under its mutex; the block releases
            // the lock before the page is requested below.
            std::lock_guard lock(server.state().mutex);
            server.state().slot<testserver::NewsPodcast>().episodes.front().startMs = 0;
        }
        player = std::make_unique<BlogPlayer>([] { return makeMpvAudioPlayer(QStringLiteral("null")); });
        player->setAudioAddress(sessionAudioAddress(*session));
        page = runTask(session->client().blogEpisodes(20)).items;
    }
    void TearDown() override {
        // The player goes first because its address source was made from the session, which
        // belongs to the base fixture.
        player.reset();
        SignedInPageTest::TearDown();
    }
};

TEST_F(BlogPlayerMpvTest, PlaysSeeksToTheEndAndGoesOnToTheNextEpisode) {
    runTask(player->play(page[0], page));
    ASSERT_FALSE(player->error().has_value()) << player->error()->toStdString();
    // A position past 300 ms shows that audio really advances; the playing flag alone would not.
    ASSERT_TRUE(spinUntil([&] { return player->playing() && player->positionMs() > 300; }));
    EXPECT_NEAR(double(player->durationMs()), page[0].durationSec * 1000, 1000);

    // Seeking to 700 ms before the end lets the stream run out by itself, so the move to index 1
    // comes from the end of the file and not from a call to next().
    runTask(player->seek(player->durationMs() - 700));
    ASSERT_TRUE(spinUntil([&] { return player->index() == 1; }, 15s));
    EXPECT_TRUE(spinUntil([&] { return player->playing() && !player->loading(); }));
    EXPECT_EQ(player->episode()->id, page[1].id);
}

TEST_F(BlogPlayerMpvTest, StopThenPlayOpensTheEpisodeAgainAndAnotherOwnerPausesIt) {
    runTask(player->play(page[2], page));
    ASSERT_TRUE(spinUntil([&] { return player->playing(); }));
    runTask(player->stop());
    EXPECT_FALSE(player->playing());
    runTask(player->toggle());
    ASSERT_TRUE(spinUntil([&] { return player->playing() && player->positionMs() > 100; }));

    // The counter's address serves as the other owner's key. The focus is shared by the whole
    // process, so it must be released before this local and the callback that refers to it go
    // away.
    int stops = 0;
    AudioFocus::Stop other = [&]() -> QCoro::Task<void> {
        ++stops;
        co_return;
    };
    runTask(AudioFocus::instance().request(&stops, other));
    EXPECT_TRUE(spinUntil([&] { return !player->playing(); }));
    EXPECT_EQ(player->episode()->id, page[2].id);
    AudioFocus::instance().release(&stops);
}

TEST_F(BlogPlayerMpvTest, WithoutASoundOutputOrAServerThePlayerSaysWhyInTheLanguageOnScreen) {
    {
        // The player must be made and must fail while this object lives, hence the wait inside the
        // block.
        nas::test::NoSoundDevice noDevice;
        player = std::make_unique<BlogPlayer>([] { return makeMpvAudioPlayer(QStringLiteral("alsa")); });
        player->setAudioAddress(sessionAudioAddress(*session));
        runTask(player->play(page[0], page));
        ASSERT_TRUE(spinUntil([&] { return player->error().has_value(); }, 15s));
    }
    EXPECT_EQ(*player->error(), nas::tr(QStringLiteral("player.noSoundOutput")));
    runTask(I18n::instance().load(QStringLiteral("zh-CN")));
    EXPECT_EQ(*player->error(), nas::tr(QStringLiteral("player.noSoundOutput"))) << "the reason is kept, not its words";

    // The server gone: the episode's address cannot be asked for.
    server.stop();
    // The queue was filled before the server stopped, so entry 1 is still known and just its
    // address request can fail.
    runTask(player->jumpTo(1));
    ASSERT_TRUE(spinUntil([&] { return player->error().has_value() && !player->loading(); }, 15s));
    EXPECT_EQ(*player->error(), nas::tr(QStringLiteral("error.cannotConnect")));
}

}  // namespace
}  // namespace nas::blog
