// The music player service over a scripted engine and the stand-in: lists that play, continuation, volume,
// audio focus, track details and lyrics, and scrobbling.
#include "core/audio_focus.h"
#include "features/music/shell/list/service/music_list_api_service.h"
#include "features/music/shell/list/service/music_list_records.h"
#include "features/music/shell/play_service/controller/music_play_service_controller.h"
#include "features/music/shell/play_service/lastfm_scrobbler.h"
#include "music_fixture.h"
#include "scripted_engine.h"

#include <QTimeZone>
#include <QUrlQuery>

#include <limits>

namespace nas::test {
namespace {

using namespace std::chrono_literals;
using music::Micros;
using music::MusicListItem;
using music::MusicLoopMode;
using music::MusicPlayServiceController;
using music::ScriptedEngine;

// Finishes at once. The audio focus test hands it out as the stop of a player that has nothing to
// stop.
QCoro::Task<void> noStop() { co_return; }

class MusicPlayServiceTest : public MusicServerTest {
protected:
    // Null until the service calls the factory in SetUp, so playFrom asserts it and openedPath
    // checks it. It is made with the owner the service passes in; the fixture does not delete it.
    ScriptedEngine* engine = nullptr;
    std::unique_ptr<MusicPlayServiceController> service;
    std::vector<MusicListItem> songs;

    void SetUp() override {
        MusicServerTest::SetUp();
        auto cache = std::make_unique<music::MusicAudioCacheService>(nullptr, folder.path());
        // Initialised while the fixture still holds it: the service takes the cache over in the
        // next step.
        runTask(cache->init());
        service = std::make_unique<MusicPlayServiceController>(
            [this](QObject* owner) {
                engine = new ScriptedEngine(owner);
                return engine;
            },
            std::move(cache));
        service->setAudioCacheEnabled(false);  // these tests are about the player, not the cache
        songs = runTask(music::MusicListApiService::instance()->listPaged(1, 12)).items;
        // The tests reach up to songs[4]; fewer songs would put their indexes out of range.
        ASSERT_GE(songs.size(), 6u);
        // Forgets the list request made just above, so a test counts only its own.
        server.clearRequests();
    }
    void TearDown() override {
        // The service goes first, while what the base fixture set up is still there.
        service.reset();
        MusicServerTest::TearDown();
    }

    // Starts the list at `index`; the engine reports that it plays.
    void playFrom(std::size_t index, std::optional<music::MusicPlaylistPaging> paging = std::nullopt,
                  std::vector<MusicListItem> list = {}) {
        // An empty list stands for all the songs, so a truly empty list cannot be played through
        // this helper. The index counts in the list as given, before the service drops what cannot
        // play.
        if (list.empty()) list = songs;
        runTask(service->playFromList(list, list[index], std::move(paging)));
        // A failed assertion here leaves only this helper, not the test; it keeps the emit below
        // from using a null engine.
        ASSERT_TRUE(engine);
        emit engine->playingChanged(true);
    }
    // The server path of the song opened last, read back from its stream address; empty when
    // nothing was opened.
    QString openedPath() const {
        if (!engine || engine->opens.empty()) return {};
        // The query writes blanks as "+".
        QString query = QUrl(engine->opens.back().uri).query(QUrl::FullyEncoded);
        // Blanks are restored before decoding, because QUrlQuery keeps "+" as a plus sign.
        // Afterwards a plus that belongs to the name, sent as "%2B", could no longer be told from
        // a blank.
        return QUrlQuery(query.replace(u'+', QStringLiteral("%20"))).queryItemValue("path", QUrl::FullyDecoded);
    }
    std::size_t requestCount(const std::string& part) { return requestsTo(part).size(); }
};

TEST_F(MusicPlayServiceTest, AListPlaysFromTheClickedSongAndSkipsWhatCannotPlay) {
    std::vector<MusicListItem> list = songs;
    MusicListItem folderOnly;  // nothing to play
    folderOnly.id = 999;
    list.insert(list.begin() + 1, folderOnly);
    playFrom(3, std::nullopt, list);  // songs[2]
    // The list given was song 0, the folder, song 1, song 2 and so on, so the click on place 3
    // meant songs[2]. With the folder dropped, that song stands at place 2 and the count is that
    // of songs again.
    EXPECT_EQ(service->playlist().size(), songs.size());
    EXPECT_EQ(service->currentIndex(), 2);
    EXPECT_EQ(openedPath(), songs[2].filePath());
    EXPECT_TRUE(engine->opens.back().uri.startsWith(server.baseUrl() + "/api/v1/music/compat/stream?"));
    EXPECT_TRUE(service->isPlaying());
    // The played song goes into the server's history.
    ASSERT_TRUE(spinUntil([&] { return requestCount("/compat/history/refresh") == 1; }));

    runTask(service->playNext());
    EXPECT_EQ(service->currentIndex(), 3);
    EXPECT_EQ(openedPath(), songs[3].filePath());
    // One second is within the first three, in which previous goes back a track; later it would
    // restart songs[3] and the index would stay 3.
    emit engine->positionChanged(1s);
    runTask(service->playPrevious());
    EXPECT_EQ(service->currentIndex(), 2);
}

TEST_F(MusicPlayServiceTest, AListWithoutPlayableSongsEmptiesThePlayer) {
    // Something has to play first, or the empty playlist and the released focus below would prove
    // nothing.
    playFrom(0);
    MusicListItem nothing;
    nothing.id = 5;
    runTask(service->playFromList({nothing, nothing}, nothing));
    EXPECT_TRUE(service->playlist().empty());
    EXPECT_FALSE(service->isPlaying());
    EXPECT_EQ(service->position(), 0us);
    EXPECT_FALSE(AudioFocus::instance().holds(service.get()));
}

TEST_F(MusicPlayServiceTest, ContinuationOnlyInSequence) {
    int fetched = 0;
    // The second page holds songs[4] alone; the first list is songs 0 to 3.
    std::vector<MusicListItem> more(songs.begin() + 4, songs.begin() + 5);
    const std::vector<MusicListItem> first(songs.begin(), songs.begin() + 4);
    // Builds a new paging for each run. Both count into the same `fetched`, which is why it must
    // still be 0 after the looping run.
    const auto paging = [&] {
        return music::MusicPlaylistPaging{[&]() -> QCoro::Task<std::vector<MusicListItem>> {
            ++fetched;
            co_return more;
        }};
    };

    // Looping the list wraps to its first song and asks for nothing.
    service->setLoopMode(MusicLoopMode::listLoop);
    // Index 3 is the last of the four, so the end of this song is the end of the list.
    playFrom(3, paging(), first);
    emit engine->completed();
    ASSERT_TRUE(spinUntil([&] { return service->currentIndex() == 0; }));
    EXPECT_EQ(fetched, 0);

    // In sequence the end of the list fetches the next page, which plays on.
    service->setLoopMode(MusicLoopMode::sequence);
    playFrom(3, paging(), first);
    emit engine->completed();
    // Index 4 is the first place after the old end: the fetched song was appended and played, the
    // list not replaced.
    ASSERT_TRUE(spinUntil([&] { return service->currentIndex() == 4; }));
    EXPECT_EQ(fetched, 1);
    EXPECT_EQ(service->playlist().size(), 5u);
    EXPECT_EQ(openedPath(), songs[4].filePath());
}

TEST_F(MusicPlayServiceTest, MuteRemembersTheVolume) {
    playFrom(0);
    service->setVolume(0.6);
    service->toggleMute();
    EXPECT_EQ(service->volume(), 0.0);
    EXPECT_DOUBLE_EQ(service->volumeBeforeMute(), 0.6);
    service->toggleMute();
    EXPECT_DOUBLE_EQ(service->volume(), 0.6);
    // NaN compares false with every bound, so a plain clamp may let it through; the service must
    // turn it into silence.
    service->setVolume(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(service->volume(), 0.0);
    service->setVolume(7);
    EXPECT_EQ(service->volume(), 1.0);
    // The limited value is what gets stored, not the 7 asked for.
    EXPECT_EQ(music::CacheManager::instance().getDouble("music_volume"), 1.0);
}

TEST_F(MusicPlayServiceTest, MusicAndOtherPlayersPauseEachOther) {
    int otherStopped = 0;
    // Only its address matters: it is the key under which the other player holds the focus.
    int other = 0;
    AudioFocus::Stop stopOther = [&otherStopped]() -> QCoro::Task<void> {
        ++otherStopped;
        co_return;
    };
    runTask(AudioFocus::instance().request(&other, stopOther));
    // Starting to play takes the focus, which runs the other player's stop exactly once.
    playFrom(0);
    EXPECT_EQ(otherStopped, 1);
    EXPECT_TRUE(AudioFocus::instance().holds(service.get()));

    AudioFocus::Stop quiet = [] { return noStop(); };
    // Now the other way round: the request takes the focus from the service, which has to pause
    // its engine.
    runTask(AudioFocus::instance().request(&other, quiet));
    ASSERT_TRUE(spinUntil([&] { return !service->isPlaying(); }));
    EXPECT_GE(engine->pauses, 1);
    // The focus is shared by the whole process, and the key is the address of a local that ends
    // with this test.
    AudioFocus::instance().release(&other);
}

TEST_F(MusicPlayServiceTest, DetailsAndStoredLyricsOfTheCurrentSongOnly) {
    // Slows the detail answers so that the two plays below overlap.
    server.addKnob({.pathRegex = "/api/v1/music/compat/detail", .latencyMs = 150});
    // QCoro tasks run as soon as they are called, so both plays are under way before either is
    // waited for.
    auto older = service->playFromList(songs, songs[1]);
    auto newer = service->playFromList(songs, songs[0]);
    runTask(std::move(newer));
    runTask(std::move(older));
    EXPECT_EQ(service->currentIndex(), 0);
    EXPECT_EQ(openedPath(), songs[0].filePath());
    EXPECT_TRUE(service->lyricText().contains("line one")) << service->lyricText().toStdString();
    test::spinFor(100ms);
    // The answer about the song left behind changed nothing and started no lyric search for it.
    EXPECT_TRUE(service->lyricText().contains("line one"));
    // songs[1] has no stored lyric, so taking its late details for the current song would have
    // started a search.
    EXPECT_EQ(requestCount("/compat/lyric/search"), 0u);
}

TEST_F(MusicPlayServiceTest, AMissingLyricIsSearchedAndWrittenOnce) {
    playFrom(1);
    // The write to the server comes after the search, so one set request means the search has been
    // answered.
    ASSERT_TRUE(spinUntil([&] { return requestCount("/compat/lyric/set") == 1; }));
    const QString expected = "[00:00.00]" + songs[1].title + " (found)";
    ASSERT_TRUE(spinUntil([&] { return service->lyricText() == expected; })) << service->lyricText().toStdString();
    EXPECT_EQ(withLibrary([&](auto& lib) { return lib.lyrics[songs[1].filePath().toStdString()]; }), expected.toStdString());

    // The next song has no lyric either: it is searched for in its turn; back on the first, nothing is sent.
    runTask(service->playAt(2));
    ASSERT_TRUE(spinUntil([&] { return requestCount("/compat/lyric/set") == 2; }));
    runTask(service->playAt(1));
    // That nothing is sent cannot be waited for, so the test allows a fixed time for a wrong
    // request to appear.
    test::spinFor(100ms);
    EXPECT_EQ(requestCount("/compat/lyric/search"), 2u);
    EXPECT_EQ(requestCount("/compat/lyric/set"), 2u);
    EXPECT_EQ(service->lyricText(), expected);
}

TEST_F(MusicPlayServiceTest, ScrobblesOncePerPlayAfterHalfOrThirtySeconds) {
    struct Case {
        const char* name;
        Micros duration;  // what the engine reports (0: unknown)
        Micros before;    // a position that does not count yet
        Micros after;     // a position that counts
    };
    // The larger of the two limits counts. At 200 s half is 100 s, so 99 s is too early though
    // well past thirty; at 40 s half is only 20 s, so 29 s is still too early.
    const Case cases[] = {
        {"long song: half of it", 200s, 99s, 100s},
        {"short song: thirty seconds", 40s, 29s, 30s},
    };
    // A fixed clock lets the timestamp be compared exactly at the end.
    QDateTime now = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
    music::LastfmScrobbler scrobbler(*service, [&] { return now; });
    // Bound before the first song starts, so that it follows each play from the beginning.
    scrobbler._bind();
    std::size_t index = 0;
    for (const auto& c : cases) {
        // After the increment `index` is the number of songs played so far: index - 1 scrobbles
        // are expected before the limit and index after it.
        playFrom(index++);
        emit engine->durationChanged(c.duration);
        emit engine->positionChanged(c.before);
        test::spinFor(50ms);
        const std::size_t sent = withLibrary([](auto& lib) { return lib.scrobbles.size(); });
        EXPECT_EQ(sent, index - 1) << c.name;
        emit engine->positionChanged(c.after);
        emit engine->positionChanged(c.after + 5s);  // once per play
        ASSERT_TRUE(spinUntil([&] { return withLibrary([](auto& lib) { return lib.scrobbles.size(); }) == index; })) << c.name;
        test::spinFor(50ms);
        EXPECT_EQ(withLibrary([](auto& lib) { return lib.scrobbles.size(); }), index) << c.name;
    }
    const Json last = withLibrary([](auto& lib) { return lib.scrobbles.back(); });
    EXPECT_EQ(jsonString(last["track"]), songs[1].title);
    EXPECT_EQ(jsonString(last["artist"]), songs[1].artist);
    EXPECT_EQ(last["timestamp"].get<qint64>(), 1'800'000'000);
}

}  // namespace
}  // namespace nas::test
