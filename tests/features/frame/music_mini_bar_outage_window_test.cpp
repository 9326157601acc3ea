// The standalone player's mini bar in the started window with the server gone while its last track stands at its
// end: Play opens the track anew, and the window's snack says why it cannot play, in the language on screen.
#include "core/audio_focus.h"
#include "core/display_labels.h"
#include "features/music/standalone/music_cache.h"
#include "features/music/standalone/music_mini_player_bar.h"
#include "features/music/standalone/music_playback_service.h"
#include "nas_core/api/errors.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/feedback/nas_snack.h"
#include "startup_fixture.h"
#include "support/language_switch.h"
#include "support/scripted_audio_player.h"

#include <QTemporaryDir>

namespace nas::frame_test {
namespace {

using namespace std::chrono_literals;

// A player of the standalone kind over the fixture's session, an engine that plays nothing, and its bar at the
// foot of the started window.
class MusicMiniBarOutageWindowTest : public AppWindowFixture {
protected:
    QTemporaryDir copies;
    std::unique_ptr<music::MusicCache> cache;
    AudioFocus focus;
    test::ScriptedAudioPlayer* engine = nullptr;
    std::unique_ptr<music::MusicPlaybackService> player;

    void TearDown() override {
        root.reset();
        player.reset();
        AppWindowFixture::TearDown();
        I18n::instance().reset();
    }

    void makePlayer() {
        cache = std::make_unique<music::MusicCache>(copies.path());
        player = std::make_unique<music::MusicPlaybackService>(music::MusicPlaybackService::Services{
            .session = session.get(), .settings = &settings.store, .cache = cache.get(), .focus = &focus,
            .makePlayer = [this] {
                auto made = std::make_unique<test::ScriptedAudioPlayer>();
                engine = made.get();
                return std::unique_ptr<SimpleAudioPlayer>(std::move(made));
            },
            .random = {}});
    }
};

TEST_F(MusicMiniBarOutageWindowTest, PlayOnTheLastTrackAtItsEndWithTheServerGoneOpensItAgainAndSaysWhy) {
    ASSERT_TRUE(startSignedIn(true));
    makePlayer();
    const MusicListResponse list = runTask(session->clientPtr()->musicList(QStringLiteral("asc"), QStringLiteral("title")));
    ASSERT_FALSE(list.items.empty());
    runTask(player->playQueue({list.items.front()}, 0));
    ASSERT_TRUE(engine);
    ASSERT_EQ(engine->opened.size(), 1);
    ASSERT_FALSE(player->error());
    auto* bar = new music::MiniPlayerBar(*player, nullptr, root.get());
    bar->setGeometry(0, root->height() - 60, root->width(), 60);
    bar->show();

    // The last track ends; then the server goes.
    emit engine->playingChanged(false);
    engine->finish();
    spinFor(20ms);
    EXPECT_FALSE(player->playing());
    EXPECT_TRUE(engine->seeks.isEmpty()) << "the ended copy was moved instead of opened anew";
    server.stop();

    bar->playButton()->click();
    ui::NasSnackHost* host = ui::NasSnackHost::of(bar);
    ASSERT_TRUE(host);
    EXPECT_EQ(host->window(), root.get());
    ASSERT_TRUE(spinUntil([&] { return player->error().has_value() && host->isShowing(); }, 20s)) << "no word on why the track does not play";
    EXPECT_EQ(host->currentText(), *player->error());
    EXPECT_EQ(engine->plays, 0) << "the ended copy was started again";
    EXPECT_EQ(engine->toggles, 0);
    EXPECT_FALSE(player->playing());
    EXPECT_TRUE(player->error()->contains(errorMessageOf(TransportError(TransportError::Kind::ConnectionFailed, {}))))
        << player->error()->toStdString();
    // The window opens in Chinese; the snack on show follows a switch to English.
    const QString chinese = host->currentText();
    test::switchToEnglish(settings.store);
    EXPECT_NE(host->currentText(), chinese) << "the snack kept the old language";
    EXPECT_EQ(host->currentText(), player->error().value_or(QString()));
}

}  // namespace
}  // namespace nas::frame_test
