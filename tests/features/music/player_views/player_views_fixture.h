#pragma once

#include "features/music/shell/list/service/music_list_api_service.h"
#include "features/music/shell/list/service/music_list_records.h"
#include "features/music/shell/play_service/controller/music_play_service_controller.h"
#include "../music_fixture.h"
#include "../scripted_engine.h"

namespace nas::test {

// The area's player over a scripted engine, with the stand-in's songs, in a shown music window.
class MusicPlayerViewsTest : public MusicWindowTest {
protected:
    music::ScriptedEngine* engine = nullptr;
    std::unique_ptr<music::MusicPlayServiceController> player;
    std::vector<music::MusicListItem> songs;

    void SetUp() override {
        MusicWindowTest::SetUp();
        auto cache = std::make_unique<music::MusicAudioCacheService>(nullptr, folder.path());
        runTask(cache->init());
        player = std::make_unique<music::MusicPlayServiceController>(
            [this](QObject* owner) {
                engine = new music::ScriptedEngine(owner);
                return engine;
            },
            std::move(cache));
        player->setAudioCacheEnabled(false);
        player->onInit();
        songs = runTask(music::MusicListApiService::instance()->listPaged(1, 12)).items;
        ASSERT_GE(songs.size(), 4u);
    }
    void TearDown() override {
        player.reset();
        MusicWindowTest::TearDown();
    }
    // Plays `list` from `index`; the engine reports a playing song of `seconds`.
    void play(std::vector<music::MusicListItem> list, std::size_t index, int seconds = 200) {
        runTask(player->playFromList(list, list[index]));
        ASSERT_TRUE(engine);
        emit engine->durationChanged(std::chrono::seconds(seconds));
        emit engine->playingChanged(true);
    }
    void play(std::size_t index) { play(songs, index); }
};

}  // namespace nas::test
