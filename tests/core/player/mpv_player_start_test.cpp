// The engine starts on a thread of its own: what the player is told meanwhile reaches it in order, and a player
// closed while its engine starts, or with the started engine not yet handed over, leaves nothing behind.
#include "core/player/libmpv_on_demand.h"
#include "core/player/player_fixture.h"

#include <QSignalSpy>

#include <thread>

#include <dlfcn.h>

namespace nas::test {
namespace {

using MpvPlayerStartTest = PlayerTest;

// Before any test runs: a program that links libmpv has it loaded (with the two hundred libraries it needs) before
// `main`, and pays for that before its first window.
const bool g_libmpvOpenedBeforeMain = libmpvOpened() || dlopen("libmpv.so.2", RTLD_NOW | RTLD_NOLOAD) != nullptr;

TEST_F(MpvPlayerStartTest, LibmpvIsOpenedByTheFirstPlayerNotBeforeMain) {
    EXPECT_FALSE(g_libmpvOpenedBeforeMain);
    MpvPlayer* player = makePlayer();
    ASSERT_TRUE(waitFor([&] { return !player->isStarting(); }));
    EXPECT_TRUE(player->isValid());
    EXPECT_TRUE(libmpvOpened());
}

TEST_F(MpvPlayerStartTest, WhatIsToldWhileTheEngineStartsIsSentInOrder) {
    MpvPlayer* player = makePlayer();
    ASSERT_TRUE(player->isStarting()) << "the engine is handed over on a turn of the event loop, not in the constructor";
    QSignalSpy started(player, &MpvPlayer::engineStartFinished);
    player->setVolume(35);
    player->setMuted(true);
    const quint64 open = player->open(videoUrl(), {.startSeconds = 2.0, .paused = true});
    EXPECT_NE(open, 0u) << "an open while the engine starts is taken";
    player->setVolume(60);  // the later value wins

    ASSERT_TRUE(waitFor([&] { return player->isLoaded() && player->position() >= 1.9; }));
    EXPECT_EQ(started.count(), 1);
    EXPECT_FALSE(player->isStarting());
    EXPECT_TRUE(player->isValid());
    EXPECT_TRUE(player->isPaused());
    ASSERT_TRUE(waitFor([&] { return player->volume() == 60 && player->isMuted(); }));
}

TEST_F(MpvPlayerStartTest, ClosingWhileTheEngineStartsLeavesNothingBehind) {
    const int before = liveMpvHandles();
    // Closed at once (the engine still being made), and closed once the made engine waits to be handed over.
    for (const auto wait : {std::chrono::milliseconds(0), std::chrono::milliseconds(400)}) {
        auto player = std::make_unique<MpvPlayer>(quietOptions());
        bool replaced = false, done = false;
        auto waiting = [](MpvPlayer* p, QString address, bool* replaced, bool* done) -> QCoro::Task<void> {
            try {
                co_await p->load(address);
            } catch (const MpvOpenError& e) {
                *replaced = e.replaced;
            }
            *done = true;
        }(player.get(), videoUrl(), &replaced, &done);
        std::this_thread::sleep_for(wait);  // no turn of the event loop: the engine is not taken meanwhile
        EXPECT_TRUE(player->isStarting());
        player.reset();
        ASSERT_TRUE(waitFor([&] { return done; })) << wait.count();
        EXPECT_TRUE(replaced) << wait.count();
        EXPECT_TRUE(waitForMpvHandlesDestroyed(scaledWait(kPlayerWait))) << wait.count();
        EXPECT_EQ(liveMpvHandles(), before) << wait.count();
    }
}

TEST_F(MpvPlayerStartTest, AnEngineThatCannotStartFailsTheOpenGivenMeanwhile) {
    MpvPlayerOptions options = quietOptions();
    options.networkTimeoutSeconds = -1;  // out of the engine's range: it refuses to start
    MpvPlayer* player = makePlayer(options);
    QSignalSpy errors(player, &MpvPlayer::errorOccurred);
    QSignalSpy started(player, &MpvPlayer::engineStartFinished);
    try {
        runTask(player->load(videoUrl()), kPlayerWait);
        ADD_FAILURE() << "the open succeeded";
    } catch (const MpvOpenError& e) {
        EXPECT_FALSE(e.replaced);
    }
    EXPECT_EQ(started.count(), 1);
    EXPECT_FALSE(player->isValid());
    EXPECT_EQ(errors.count(), 1);
    // Refused at once from here on.
    EXPECT_EQ(player->open(videoUrl()), 0u);
}

}  // namespace
}  // namespace nas::test
