// The playback core over a scripted engine: previous, the end of a track, stall recovery, quick jumps, failures.
#include "features/music/playback/playback_controller.h"
#include "scripted_engine.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

#include <memory>

namespace nas::music {
namespace {

using namespace std::chrono_literals;
using test::runTask;
using test::spinUntil;

Track trackNamed(const QString& id, std::optional<Micros> duration = 10s) { return Track{id, Track::uriOf(id), id, duration, nullptr}; }

PlaybackQueue::TrackList threeTracks() { return {trackNamed("a"), trackNamed("b"), trackNamed("c")}; }

QCoro::Task<std::optional<QString>> resolveToSelf(Track track) { co_return "http://127.0.0.1/" + track.id; }

class PlaybackCoreTest : public ::testing::Test {
protected:
    ScriptedEngine engine;
    PlaybackController core{&engine};

    void SetUp() override {
        core.setResolveUri([](Track track) { return resolveToSelf(std::move(track)); });
    }
    QString currentId() const { return core.currentTrack() ? core.currentTrack()->id : QString(); }
    // Plays the queue from `index`, the engine reporting playback at `position`.
    void playingAt(int index, Micros position, PlaybackLoop loop = PlaybackLoop::none) {
        runTask(core.playAll(threeTracks(), loop, index));
        emit engine.playingChanged(true);
        emit engine.positionChanged(position);
        ASSERT_TRUE(core.isPlaying());
    }
};

TEST_F(PlaybackCoreTest, PreviousGoesBackUntilThreeSecondsThenRestarts) {
    struct Case {
        const char* name;
        int index;
        Micros position;
        QString openedNext;  // the track opened by previous, or "" when it seeks to 0 instead
    };
    const Case cases[] = {
        {"3.0 s: the previous track", 1, 3'000'000us, "a"},
        {"3.1 s: the current track from its start", 1, 3'100'000us, ""},
        {"first track, 1 s: restarts it", 0, 1s, ""},
    };
    for (const auto& c : cases) {
        playingAt(c.index, c.position);
        const std::size_t opensBefore = engine.opens.size();
        engine.seeks.clear();
        runTask(core.previous());
        if (c.openedNext.isEmpty()) {
            EXPECT_EQ(engine.opens.size(), opensBefore) << c.name;
            EXPECT_EQ(engine.seeks, std::vector<Micros>({0us})) << c.name;
        } else {
            ASSERT_EQ(engine.opens.size(), opensBefore + 1) << c.name;
            EXPECT_EQ(engine.opens.back().uri, "http://127.0.0.1/" + c.openedNext) << c.name;
            EXPECT_EQ(currentId(), c.openedNext) << c.name;
        }
    }
}

TEST_F(PlaybackCoreTest, TheEndOfATrackOpensTheNextOrAsksForMore) {
    playingAt(1, 9s);
    emit engine.completed();
    ASSERT_TRUE(spinUntil([&] { return currentId() == "c"; }));
    EXPECT_EQ(engine.opens.back().uri, "http://127.0.0.1/c");

    // At the end of the queue the owner is asked for more; what it adds plays.
    int asked = 0;
    core.setLoadMore([&]() -> QCoro::Task<bool> {
        ++asked;
        core.appendToQueue({trackNamed("d")});
        co_return true;
    });
    emit engine.playingChanged(true);
    emit engine.completed();
    ASSERT_TRUE(spinUntil([&] { return currentId() == "d"; }));
    EXPECT_EQ(asked, 1);

    // Nothing more: the state stays completed and nothing is opened.
    core.setLoadMore([]() -> QCoro::Task<bool> { co_return false; });
    const std::size_t opens = engine.opens.size();
    emit engine.playingChanged(true);
    emit engine.completed();
    test::spinFor(50ms);
    EXPECT_TRUE(std::holds_alternative<PlaybackCompleted>(core.state()));
    EXPECT_EQ(engine.opens.size(), opens);
    EXPECT_EQ(core.queue().count(), 4);

    // Looping one track: the track is opened again (the engine's copy at its end may not be read again).
    playingAt(0, 9s, PlaybackLoop::one);
    const std::size_t looped = engine.opens.size();
    emit engine.completed();
    ASSERT_TRUE(spinUntil([&] { return engine.opens.size() == looped + 1; }));
    EXPECT_EQ(engine.opens.back().uri, "http://127.0.0.1/a");
    EXPECT_EQ(currentId(), "a");
}

// Play, or a jump to the same track, once it has played to its end opens it anew rather than starting the engine's
// copy at its end: the open plays it, or fails and says why, and nothing shows playing over silence.
TEST_F(PlaybackCoreTest, PlayOrAJumpAtTheEndOfATrackOpensItAgain) {
    struct Case {
        const char* name;
        bool jump;
        bool opens;
    };
    for (const Case c : {Case{"play", false, true}, Case{"play, the open fails", false, false}, Case{"jump", true, true},
                         Case{"jump, the open fails", true, false}}) {
        SCOPED_TRACE(c.name);
        playingAt(2, 9s);
        emit engine.playingChanged(false);
        emit engine.completed();
        ASSERT_TRUE(std::holds_alternative<PlaybackCompleted>(core.state()));
        const std::size_t opens = engine.opens.size();
        engine.seeks.clear();
        if (!c.opens) engine.failing.insert("http://127.0.0.1/c");
        int told = 0;
        const QMetaObject::Connection counting = QObject::connect(&core, &PlaybackController::failed, [&] { ++told; });
        runTask(c.jump ? core.jumpTo(2) : core.togglePlayPause());
        QObject::disconnect(counting);
        engine.failing.clear();
        ASSERT_EQ(engine.opens.size(), opens + 1);
        EXPECT_EQ(engine.opens.back().uri, "http://127.0.0.1/c");
        EXPECT_EQ(engine.opens.back().start, 0us);
        EXPECT_TRUE(engine.seeks.empty());
        EXPECT_EQ(core.isPlaying(), c.opens);
        EXPECT_EQ(told, c.opens ? 0 : 1);
    }
}

TEST_F(PlaybackCoreTest, AStallReloadsTheTrackWhereItStood) {
    core.setStallTimeout(30ms);
    playingAt(0, 4s);
    const std::size_t opens = engine.opens.size();
    // Buffering that ends in time changes nothing.
    emit engine.bufferingChanged(true);
    EXPECT_TRUE(core.stallWatchdogRunning());
    emit engine.bufferingChanged(false);
    EXPECT_FALSE(core.stallWatchdogRunning());
    test::spinFor(60ms);
    EXPECT_EQ(engine.opens.size(), opens);

    emit engine.bufferingChanged(true);
    ASSERT_TRUE(spinUntil([&] { return engine.opens.size() == opens + 1; }));
    EXPECT_EQ(engine.opens.back().uri, "http://127.0.0.1/a");
    EXPECT_EQ(engine.opens.back().start, 4s);
}

TEST_F(PlaybackCoreTest, OnlyTheLatestOfQuickJumpsEndsReady) {
    runTask(core.playAll(threeTracks(), PlaybackLoop::none, 0));
    engine.holdOpens = true;
    auto first = core.jumpTo(1);
    auto second = core.jumpTo(2);
    ASSERT_EQ(engine.gates.size(), 2u);
    engine.gates[1]->release();
    runTask(std::move(second));
    engine.gates[0]->release();  // the older open finishes last
    runTask(std::move(first));
    EXPECT_TRUE(std::holds_alternative<PlaybackReady>(core.state()));
    EXPECT_EQ(currentId(), "c");
    EXPECT_EQ(core.loadedUri(), Track::uriOf("c"));
}

TEST_F(PlaybackCoreTest, ABadStreamFailsTheTrackAndKeepsTheQueue) {
    engine.failing.insert("http://127.0.0.1/b");
    runTask(core.playAll(threeTracks(), PlaybackLoop::none, 1));
    EXPECT_TRUE(std::holds_alternative<PlaybackFailed>(core.state()));
    EXPECT_EQ(core.queue().count(), 3);
    EXPECT_EQ(core.queue().index(), 1);

    // Play after a failure loads the track again.
    engine.failing.clear();
    runTask(core.togglePlayPause());
    EXPECT_TRUE(std::holds_alternative<PlaybackReady>(core.state()));
    EXPECT_EQ(engine.opens.size(), 2u);

    // A benign network error is left to the watchdog; any other error fails the track.
    emit engine.errorOccurred(PlaybackError::fromEngine("tcp: ffurl_read returned 0xdfb9b0bb (EOF)"));
    EXPECT_TRUE(std::holds_alternative<PlaybackReady>(core.state()));
    emit engine.errorOccurred(PlaybackError::fromEngine("audio decoder failed"));
    EXPECT_TRUE(std::holds_alternative<PlaybackFailed>(core.state()));
}

TEST_F(PlaybackCoreTest, ATrackThatFailsOnceLoadedStaysFailed) {
    // The engine starts the file, then loses it (no sound output) before the open has come back as done.
    engine.holdOpens = true;
    auto playing = core.playAll(threeTracks(), PlaybackLoop::none, 1);
    ASSERT_EQ(engine.gates.size(), 1u);
    emit engine.playingChanged(true);
    emit engine.errorOccurred(PlaybackError::fromEngine("audio output initialization failed"));
    engine.gates[0]->release();
    runTask(std::move(playing));
    EXPECT_TRUE(std::holds_alternative<PlaybackFailed>(core.state()));
    EXPECT_FALSE(core.isPlaying());

    // Play opens it again rather than resuming a file that is gone.
    engine.holdOpens = false;
    runTask(core.togglePlayPause());
    EXPECT_EQ(engine.opens.size(), 2u);
    EXPECT_TRUE(std::holds_alternative<PlaybackReady>(core.state()));
}

TEST_F(PlaybackCoreTest, AJumpToTheHeldTrackRestartsItWithoutLoading) {
    playingAt(0, 5s);
    engine.seeks.clear();
    runTask(core.jumpTo(0));
    EXPECT_EQ(engine.opens.size(), 1u);
    EXPECT_EQ(engine.seeks, std::vector<Micros>({0us}));
    core.stop();
    EXPECT_TRUE(std::holds_alternative<PlaybackIdle>(core.state()));
    EXPECT_TRUE(core.queue().isEmpty());
}

}  // namespace
}  // namespace nas::music
