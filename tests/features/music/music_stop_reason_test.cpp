// Why a song stopped, as the music area tells it (toast and the player's reason), when the engine's reports come in
// the orders a real player sends them.
#include "features/music/shell/list/service/music_list_api_service.h"
#include "features/music/shell/music_shell_view.h"
#include "features/music/shell/play_service/controller/music_play_service_controller.h"
#include "music_fixture.h"
#include "scripted_engine.h"

#include <QLayout>

namespace nas::test {
namespace {

class MusicStopReasonTest : public MusicWindowTest {
protected:
    music::ScriptedEngine* engine = nullptr;
    std::unique_ptr<music::MusicPlayServiceController> service;
    int failures = 0;

    void SetUp() override {
        MusicWindowTest::SetUp();
        auto cache = std::make_unique<music::MusicAudioCacheService>(nullptr, folder.path());
        runTask(cache->init());
        service = std::make_unique<music::MusicPlayServiceController>(
            [this](QObject* owner) {
                engine = new music::ScriptedEngine(owner);
                return engine;
            },
            std::move(cache));
        service->setAudioCacheEnabled(false);
        QObject::connect(service.get(), &music::MusicPlayServiceController::playbackFailed, [this] { ++failures; });
        window->layout()->addWidget(new music::MusicShellView({.openApp = [](const QString&) {}, .player = service.get()}));
        music::ToastUtil::setDuration(std::chrono::minutes(1));
    }
    void TearDown() override {
        delete window->findChild<music::MusicShellView*>();
        service.reset();
        music::ToastUtil::setDuration(music::ToastUtil::kDuration);
        MusicWindowTest::TearDown();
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
    const auto songs = runTask(music::MusicListApiService::instance()->listPaged(1, 4)).items;
    ASSERT_GE(songs.size(), 2u);
    for (const StopScript& script : scripts) {
        SCOPED_TRACE(script.name);
        failures = 0;
        runTask(service->playFromList(songs, songs[0]));
        ASSERT_TRUE(engine);
        script.reports(*engine, *service);
        ASSERT_TRUE(spinUntil([&] { return failures == 1; }));
        const QString expected = tr(QString::fromLatin1(script.expectedKey));
        EXPECT_EQ(service->stopReason().toStdString(), expected.toStdString());
        EXPECT_EQ(toastText().toStdString(), expected.toStdString());
        music::ToastUtil::dismiss();
    }
}

}  // namespace
}  // namespace nas::test
