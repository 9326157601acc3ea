// Why a song stopped, as the music area tells it (toast and the player's reason), when the engine's reports come in
// the orders a real player sends them.
#include "features/music/shell/music_shell_view.h"
#include "player_views/player_views_fixture.h"

#include <QLayout>

namespace nas::test {
namespace {

class MusicStopReasonTest : public MusicPlayerViewsTest {
protected:
    int failures = 0;

    void SetUp() override {
        MusicPlayerViewsTest::SetUp();
        QObject::connect(player.get(), &music::MusicPlayServiceController::playbackFailed, [this] { ++failures; });
        window->layout()->addWidget(new music::MusicShellView({.openApp = [](const QString&) {}, .player = player.get()}));
        music::ToastUtil::setDuration(std::chrono::minutes(1));
    }
    void TearDown() override {
        delete window->findChild<music::MusicShellView*>();
        music::ToastUtil::setDuration(music::ToastUtil::kDuration);
        MusicPlayerViewsTest::TearDown();
    }
};

struct StopScript {
    const char* name;
    // What the engine reports after the first song of the list was opened.
    std::function<void(music::ScriptedEngine&, music::MusicPlayServiceController&)> reports;
    const char* expectedKey;  // the words both the toast and the player's reason end on
};

TEST_F(MusicStopReasonTest, TheReasonIsTheFailingOpensOwn) {
    const StopScript scripts[] = {
        {"the player shows playing for a moment before the missing output ends the song",
         [](music::ScriptedEngine& e, music::MusicPlayServiceController&) {
             emit e.audioOutputMissing();
             emit e.playingChanged(false);
             emit e.playingChanged(true);
             emit e.playingChanged(false);
             emit e.errorOccurred(music::PlaybackError{QStringLiteral("audio output initialization failed"), false});
         },
         "music.noAudioOutput"},
        {"the output missing for the song before says nothing of the next one's failure",
         [](music::ScriptedEngine& e, music::MusicPlayServiceController& s) {
             emit e.audioOutputMissing();
             runTask(s.playNext());
             emit e.errorOccurred(music::PlaybackError{QStringLiteral("Failed to recognize file format."), false});
         },
         "player.notMedia"},
    };
    for (const StopScript& script : scripts) {
        SCOPED_TRACE(script.name);
        failures = 0;
        runTask(player->playFromList(songs, songs[0]));
        ASSERT_TRUE(engine);
        script.reports(*engine, *player);
        ASSERT_TRUE(spinUntil([&] { return failures == 1; }));
        const QString expected = tr(QString::fromLatin1(script.expectedKey));
        EXPECT_EQ(player->stopReason().toStdString(), expected.toStdString());
        EXPECT_EQ(toastText().toStdString(), expected.toStdString());
        music::ToastUtil::dismiss();
    }
}

}  // namespace
}  // namespace nas::test
