/*
 * Runs a music player controller on a scripted engine, so a test decides by emitting the engine's
 * signals what the player believes is playing. SetUp builds the audio cache, hands it to the
 * controller and then lists the songs that play() and renamedSong() work from. A test calls play()
 * first, since that is what checks for an engine and reports a duration and the playing flag.
 * TearDown drops the player before the window fixture beneath it.
 */
#pragma once

#include "features/music/shell/list/service/music_list_api_service.h"
#include "features/music/shell/list/service/music_list_records.h"
#include "features/music/shell/play_service/controller/music_play_service_controller.h"
#include "../music_fixture.h"
#include "../scripted_engine.h"

#include <algorithm>

namespace nas::test {

// The area's player over a scripted engine, with the stand-in's songs, in a shown music window.
class MusicPlayerViewsTest : public MusicWindowTest {
protected:
    // Borrowed pointer, set by the factory in SetUp when the controller asks for an engine; play()
    // asserts it before emitting through it.
    music::ScriptedEngine* engine = nullptr;
    std::unique_ptr<music::MusicPlayServiceController> player;
    std::vector<music::MusicListItem> songs;

    void SetUp() override {
        MusicWindowTest::SetUp();
        auto cache = std::make_unique<music::MusicAudioCacheService>(nullptr, folder.path());
        // Initialised here because the cache is moved into the controller just below and is out of
        // the fixture's reach afterwards.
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
        // Guarantees that songs[0] to songs[3] exist, so tests may index that far.
        ASSERT_GE(songs.size(), 4u);
    }
    void TearDown() override {
        player.reset();
        MusicWindowTest::TearDown();
    }
    // Plays `list` from `index`; the engine reports a playing song of `seconds`.
    void play(std::vector<music::MusicListItem> list, std::size_t index, int seconds = 200) {
        runTask(player->playFromList(list, list[index]));
        // A failed assertion here leaves only play(), not the calling test.
        ASSERT_TRUE(engine);
        emit engine->durationChanged(std::chrono::seconds(seconds));
        emit engine->playingChanged(true);
    }
    void play(std::size_t index) { play(songs, index); }
    // The stand-in's first song renamed to `filename` and without an artist, as the server now lists it.
    music::MusicListItem renamedSong(const QString& filename) {
        withLibrary([&](auto& library) {
            for (auto& track : library.tracks)
                if (track.id == songs[0].id) {
                    track.filename = filename.toStdString();
                    track.artist.clear();
                }
        });
        // SetUp has already listed this same page, so the cache is emptied to keep the old name
        // from being answered again.
        music::CacheManager::instance().clear();
        const std::vector<music::MusicListItem> listed = runTask(music::MusicListApiService::instance()->listPaged(1, 12)).items;
        const auto renamed = std::find_if(listed.begin(), listed.end(), [&](const music::MusicListItem& item) { return item.id == songs[0].id; });
        // ASSERT_NE needs a void function, so a missing song is only recorded and the next line
        // returns songs[0] rather than dereference end().
        EXPECT_NE(renamed, listed.end());
        return renamed == listed.end() ? songs[0] : *renamed;
    }
};

}  // namespace nas::test
