// The music area in the started window with the server gone while a song stands at its end: Play plays the cache's
// copy or says why it cannot play, and the play button shows what the player does.
#include "features/music/playback/mpv_playback_engine.h"
#include "features/music/shell/compat/music_registry.h"
#include "features/music/shell/compat/music_session.h"
#include "features/music/shell/compat/ui/toast_util.h"
#include "features/music/shell/play_service/cache/music_audio_cache_service.h"
#include "features/music/shell/play_service/controller/music_play_service_controller.h"
#include "nas_core/api/errors.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "support/language_switch.h"
#include "features/music/player_views/view_text.h"
#include "core/display_labels.h"
#include "music_window_fixture.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTemporaryDir>

namespace nas::frame_test {
namespace {

using namespace std::chrono_literals;

// The area's player plays through libmpv without a sound device, its cache in a folder of the test's own. The
// parameter: whether the cache keeps a whole copy of what plays.
class MusicReplayOutageWindowTest : public MusicWindowFixture, public testing::WithParamInterface<bool> {
protected:
    QTemporaryDir cacheRoot;
    std::shared_ptr<music::MusicPlayServiceController> player;
    music::MusicAudioCacheService* cacheService = nullptr;

    void SetUp() override {
        MusicWindowFixture::SetUp();
        auto cache = std::make_unique<music::MusicAudioCacheService>(nullptr, cacheRoot.path());
        cacheService = cache.get();
        const QString folder = cache->folder();
        player = std::make_shared<music::MusicPlayServiceController>(
            [folder](QObject* owner) {
                music::MpvPlaybackEngine::Options options;
                options.audioOutput = QStringLiteral("null");
                options.cacheFolders = {folder};
                options.serverOrigin = [] { return music::musicBaseUrl(); };
                return new music::MpvPlaybackEngine(std::move(options), owner);
            },
            std::move(cache));
        music::MusicRegistry::instance().put(player, {}, true);
        player->onInit();
    }
    void TearDown() override {
        MusicWindowFixture::TearDown();
        I18n::instance().reset();
        music::MusicRegistry::instance().remove<music::MusicPlayServiceController>({}, true);
        player.reset();
    }
};

// A song played to its end in the dock, then the server stops and Play is pressed. Where the song's whole copy is
// in the music cache it plays again from there; without one, a toast says why in the language on screen (also
// after a switch while it shows) and the button offers Play again: it never shows Pause over silence.
TEST_P(MusicReplayOutageWindowTest, PlayOnASongAtItsEndWithTheServerGonePlaysItsCopyOrSaysWhy) {
    const bool copyKept = GetParam();
    music::MusicShellView* musicView = openMusicArea();
    ASSERT_TRUE(musicView);
    cacheService->options.enabled = copyKept;
    music::MusicListPage* songs = openSongsPage(musicView);
    ASSERT_TRUE(songs);
    const auto row = std::find_if(songs->controller().rows().begin(), songs->controller().rows().end(),
                                  [](const music::MusicListItem& r) { return !r.isSeries(); });
    ASSERT_NE(row, songs->controller().rows().end());
    // The song alone in the queue, so that its end ends the queue; its copy is whole once the cache says so.
    runDetached(player->setPlaylist({*row}, std::nullopt, 0));
    music::PlaybackController& core = player->core();
    ASSERT_TRUE(spinUntil([&] { return core.isPlaying() && core.duration() > music::Micros(0); }, 20s));
    core.seek(core.duration() - music::Micros(200000));
    ASSERT_TRUE(spinUntil([&] { return std::holds_alternative<music::PlaybackCompleted>(core.state()); }, 20s));
    if (copyKept) ASSERT_TRUE(spinUntil([&] { return cacheService->getStats().count > 0; }, 20s));

    server.stop();
    auto* playPause = shownIn<QAbstractButton>(musicView, QStringLiteral("musicBarPlayPause"));
    ASSERT_TRUE(playPause);
    playPause->click();

    if (copyKept) {
        // The copy plays: the engine's clock moves on from the start.
        EXPECT_TRUE(spinUntil([&] {
            const auto* ready = std::get_if<music::PlaybackReady>(&core.state());
            return ready && ready->position > music::Micros(0) && ready->track.uri == core.loadedUri();
        }, 20s)) << "the kept copy does not play";
        EXPECT_EQ(music::ToastUtil::current(), nullptr);
    } else {
        QLabel* text = nullptr;
        ASSERT_TRUE(spinUntil([&] { return (text = shownIn<QLabel>(root.get(), QStringLiteral("musicToastText"))) != nullptr; }, 20s))
            << "no word on why the song does not play";
        const auto why = [] { return errorMessageOf(TransportError(TransportError::Kind::ConnectionFailed, {})); };
        EXPECT_EQ(text->text(), why()) << text->text().toStdString();
        // The button tells what the player does: nothing plays, so it offers Play.
        EXPECT_TRUE(spinUntil([&] { return std::holds_alternative<music::PlaybackFailed>(core.state()); }));
        EXPECT_FALSE(player->isPlaying());
        EXPECT_EQ(playPause->toolTip(), music::musicText("play"));
        // The window opens in Chinese; the switch to English rewords the toast on show.
        const QString chinese = text->text();
        test::switchToEnglish(settings.store);
        EXPECT_EQ(text->text(), why());
        EXPECT_NE(text->text(), chinese) << "the toast kept the old language";
        EXPECT_EQ(playPause->toolTip(), music::musicText("play"));
    }
    player->pause();
}

// A song chosen while the server was away fails; the server comes back having forgotten every sign-in (a restart).
// Play then plays the song at the first try: the refused stream has the session sign in anew and is opened again,
// with nothing told.
using MusicServerRestartWindowTest = MusicReplayOutageWindowTest;
TEST_F(MusicServerRestartWindowTest, PlayOnASongChosenDuringAnOutagePlaysAtTheFirstTryAfterARestart) {
    music::MusicShellView* musicView = openMusicArea();
    ASSERT_TRUE(musicView);
    cacheService->options.enabled = false;
    music::MusicListPage* songs = openSongsPage(musicView);
    ASSERT_TRUE(songs);
    const auto row = std::find_if(songs->controller().rows().begin(), songs->controller().rows().end(),
                                  [](const music::MusicListItem& r) { return !r.isSeries(); });
    ASSERT_NE(row, songs->controller().rows().end());
    server.stop();
    runDetached(player->setPlaylist({*row}, std::nullopt, 0));
    music::PlaybackController& core = player->core();
    ASSERT_TRUE(spinUntil([&] { return std::holds_alternative<music::PlaybackFailed>(core.state()); }, 20s));
    {
        std::lock_guard lock(server.state().mutex);
        server.state().tokens.clear();
    }
    ASSERT_TRUE(server.restart());
    music::ToastUtil::dismiss();
    const QString before = music::musicRawToken();

    auto* playPause = shownIn<QAbstractButton>(musicView, QStringLiteral("musicBarPlayPause"));
    ASSERT_TRUE(playPause);
    playPause->click();
    EXPECT_TRUE(spinUntil([&] {
        const auto* ready = std::get_if<music::PlaybackReady>(&core.state());
        return ready && ready->position > music::Micros(0);
    }, 20s)) << "the first Play after the restart does not play: state " << core.state().index() << ", told \""
             << (music::ToastUtil::current() ? music::ToastUtil::current()->findChild<QLabel*>(QStringLiteral("musicToastText"))->text().toStdString()
                                             : std::string()) << "\"";
    EXPECT_EQ(music::ToastUtil::current(), nullptr) << "a failure was told: " << music::ToastUtil::current();
    EXPECT_NE(music::musicRawToken(), before) << "the session did not sign in anew";
    player->pause();
}

INSTANTIATE_TEST_SUITE_P(Cache, MusicReplayOutageWindowTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "CopyKept" : "NoCopy"; });

}  // namespace
}  // namespace nas::frame_test
