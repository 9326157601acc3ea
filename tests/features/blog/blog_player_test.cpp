#include "core/audio_focus.h"
#include "features/blog/blog_player.h"
#include "support/scripted_audio_player.h"
#include "nas_core/api/errors.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

namespace nas::blog {
namespace {

using nas::test::ScriptedAudioPlayer;
using nas::test::runTask;
using nas::test::spinUntil;
using nas::test::spinUntil;

BlogEpisodeItem ep(const char* id, const char* status = "done") { return {.id = QString::fromLatin1(id), .title = QString::fromLatin1(id), .durationSec = 61.4, .status = QString::fromLatin1(status)}; }

QStringList ids(const std::vector<BlogEpisodeItem>& list) {
    QStringList out;
    for (const auto& e : list) out << e.id;
    return out;
}

// A player over a scripted engine, with an audio focus of its own and addresses that name the episode.
class BlogPlayerTest : public ::testing::Test {
protected:
    AudioFocus focus;
    ScriptedAudioPlayer* backend = nullptr;
    bool failAddress = false;
    // What a failed address fetch throws: a failure to reach the server, or none of the server's.
    bool serverAway = false;
    BlogPlayer player{[this] {
                          auto b = std::make_unique<ScriptedAudioPlayer>();
                          backend = b.get();
                          return std::unique_ptr<SimpleAudioPlayer>(std::move(b));
                      },
                      &focus};

    void SetUp() override {
        player.setAudioAddress([this](QString id) -> QCoro::Task<QString> {
            if (failAddress && serverAway) throw TransportError(TransportError::Kind::ConnectionFailed, "cannot connect");
            if (failAddress) throw std::runtime_error("no link");
            co_return QStringLiteral("http://127.0.0.1:9/audio/") + id;
        });
    }
    QString current() const { return player.episode() ? player.episode()->id : QString(); }
    void queueOf(std::initializer_list<const char*> names, int currentIndex) {
        std::vector<BlogEpisodeItem> list;
        for (const char* n : names) list.push_back(ep(n));
        runTask(player.play(list[std::size_t(currentIndex)], list));
    }
};

TEST_F(BlogPlayerTest, PlayQueuesOnlyFinishedEpisodesAndStartsAtTheChosenOne) {
    runTask(player.play(ep("b"), {ep("a"), ep("x", "failed"), ep("b"), ep("y", "running")}));
    EXPECT_EQ(ids(player.queue()), (QStringList{"a", "b"}));
    EXPECT_EQ(ids(player.source()), (QStringList{"a", "b"}));
    EXPECT_EQ(current(), "b");
    EXPECT_TRUE(player.playing());
    EXPECT_EQ(backend->opened.last(), QStringLiteral("http://127.0.0.1:9/audio/b"));
    EXPECT_EQ(player.durationMs(), 61'000);  // the stored length, rounded, until the engine tells

    runTask(player.play(ep("x", "failed"), {ep("x", "failed"), ep("c"), ep("d")}));
    EXPECT_EQ(current(), "c");  // a chosen episode that cannot play starts the first playable one

    const auto before = ids(player.source());
    runTask(player.play(ep("x", "failed"), {ep("x", "failed")}));
    EXPECT_EQ(ids(player.source()), before);  // nothing playable: nothing changes
}

TEST_F(BlogPlayerTest, EnqueueKeepsOneEntryPerEpisodeAndStartsAnEmptyQueue) {
    int changes = 0;
    QObject::connect(&player, &BlogPlayer::changed, [&] { ++changes; });
    runTask(player.enqueue(ep("a")));
    EXPECT_EQ(current(), "a");
    EXPECT_TRUE(player.playing());
    runTask(player.enqueue(ep("b")));
    EXPECT_EQ(ids(player.queue()), (QStringList{"a", "b"}));
    EXPECT_EQ(backend->opened.size(), 1);  // appending leaves playback alone
    const int seen = changes;
    runTask(player.enqueue(ep("a")));
    runTask(player.enqueue(ep("z", "pending")));
    EXPECT_EQ(changes, seen);
    EXPECT_EQ(ids(player.queue()), (QStringList{"a", "b"}));
}

TEST_F(BlogPlayerTest, PlayNextMovesTheEpisodeBehindTheCurrentOne) {
    struct Case {
        const char* episode;
        QStringList queue;
    };
    const Case cases[] = {
        {"A", {"B", "C", "A", "D"}},
        {"D", {"A", "B", "C", "D"}},
        {"E", {"A", "B", "C", "E", "D"}},
        {"C", {"A", "B", "C", "D"}},  // the playing episode stays where it is
    };
    for (const auto& c : cases) {
        queueOf({"A", "B", "C", "D"}, 2);
        runTask(player.enqueueNext(ep(c.episode)));
        EXPECT_EQ(ids(player.queue()), c.queue) << c.episode;
        EXPECT_EQ(current(), "C") << c.episode;
    }
}

TEST_F(BlogPlayerTest, MovesWrapAroundAndRemovingFollowsTheCurrentEpisode) {
    queueOf({"A", "B", "C"}, 2);
    runTask(player.next());
    EXPECT_EQ(current(), "A");
    runTask(player.prev());
    EXPECT_EQ(current(), "C");
    backend->finish();  // the end of the last episode starts the queue again
    EXPECT_TRUE(spinUntil([&] { return current() == "A"; }));

    runTask(player.jumpTo(7));
    EXPECT_EQ(current(), "A");
    runTask(player.removeAt(1));  // behind the current one
    EXPECT_EQ(ids(player.queue()), (QStringList{"A", "C"}));
    runTask(player.jumpTo(1));
    runTask(player.removeAt(1));  // the current and last one: the new last plays
    EXPECT_EQ(current(), "A");
    EXPECT_EQ(backend->opened.last(), QStringLiteral("http://127.0.0.1:9/audio/A"));
    runTask(player.removeAt(0));  // the only one: empty and stopped, the focus given back
    EXPECT_TRUE(player.queue().empty());
    EXPECT_EQ(player.index(), -1);
    EXPECT_FALSE(player.playing());
    EXPECT_FALSE(focus.holds(&player));
}

TEST_F(BlogPlayerTest, RateStaysWithinHalfAndDouble) {
    runTask(player.setRate(3.0));
    EXPECT_EQ(player.rate(), 2.0);
    runTask(player.setRate(0.25));
    EXPECT_EQ(player.rate(), 0.5);
    queueOf({"A"}, 0);
    EXPECT_EQ(backend->rate, 0.5);  // every load sets it again
}

TEST_F(BlogPlayerTest, ToggleOpensAgainWhenNothingIsOpenAndOtherwiseOnlySwitches) {
    failAddress = true;
    queueOf({"A", "B"}, 0);
    ASSERT_TRUE(player.error().has_value());
    EXPECT_EQ(current(), "A");
    failAddress = false;
    runTask(player.toggle());  // the failed open is tried again
    EXPECT_FALSE(player.error().has_value());
    EXPECT_TRUE(player.playing());

    runTask(player.toggle());
    EXPECT_EQ(backend->toggles, 1);  // open: only play/pause
    runTask(player.stop());
    EXPECT_FALSE(focus.holds(&player));
    const auto opens = backend->opened.size();
    runTask(player.toggle());  // stopped: the current episode opens again
    EXPECT_EQ(backend->opened.size(), opens + 1);
    EXPECT_TRUE(player.playing());
    EXPECT_TRUE(focus.holds(&player));
}

// An episode played to its end, whose next open failed before it reached the engine (the server gone): Play opens
// it again rather than switching the ended file the engine still holds, which would show playing over silence.
TEST_F(BlogPlayerTest, PlayAfterAnOpenThatFailedBeforeTheEngineOpensAgain) {
    queueOf({"A"}, 0);
    failAddress = true;
    backend->finish();
    ASSERT_TRUE(spinUntil([&] { return player.error().has_value() && !player.loading(); }));
    runTask(player.toggle());
    EXPECT_EQ(backend->toggles, 0) << "the ended file was switched";
    EXPECT_TRUE(player.error().has_value());
    EXPECT_FALSE(player.playing());
    failAddress = false;
    const auto opens = backend->opened.size();
    runTask(player.toggle());
    EXPECT_EQ(backend->opened.size(), opens + 1);
    EXPECT_TRUE(player.playing());
    EXPECT_FALSE(player.error().has_value());
}

// The engine opened the episode but found no sound output: Play makes a new attempt rather than switching the
// engine's play state.
TEST_F(BlogPlayerTest, PlayAfterTheEngineFoundNoSoundOutputTriesAgain) {
    queueOf({"A"}, 0);
    emit backend->audioOutputMissing();
    ASSERT_TRUE(player.error().has_value());
    const auto opens = backend->opened.size();
    runTask(player.toggle());
    EXPECT_EQ(backend->opened.size(), opens + 1);
    EXPECT_EQ(backend->toggles, 0);
    EXPECT_FALSE(player.error().has_value()) << "the new attempt went through";
}

// An error whose cause is gone goes: a failure to reach the server once the server answers again; another failure
// stays until a new attempt.
TEST_F(BlogPlayerTest, AFailureToReachTheServerGoesWhenItAnswersAgain) {
    for (const bool away : {true, false}) {
        SCOPED_TRACE(away ? "server away" : "other failure");
        failAddress = true;
        serverAway = away;
        queueOf({"A"}, 0);
        ASSERT_TRUE(player.error().has_value());
        player.serverAnswered();
        EXPECT_EQ(player.error().has_value(), !away);
        failAddress = false;
        runTask(player.stop());
    }
}

TEST_F(BlogPlayerTest, OnlyTheNewestChoiceOpensAudio) {
    queueOf({"A", "B", "C"}, 0);
    backend->holdOpens = true;
    runDetached(player.next());
    runDetached(player.next());
    backend->holdOpens = false;
    EXPECT_TRUE(spinUntil([&] { return !player.loading(); }));
    EXPECT_EQ(current(), "C");
    EXPECT_TRUE(player.playing());
    EXPECT_FALSE(player.error().has_value());
}

TEST_F(BlogPlayerTest, AnotherFocusOwnerPausesAndToggleTakesTheFocusBack) {
    queueOf({"A"}, 0);
    int otherStops = 0;
    AudioFocus::Stop other = [&]() -> QCoro::Task<void> {
        ++otherStops;
        co_return;
    };
    runTask(focus.request(&otherStops, other));
    EXPECT_FALSE(player.playing());
    EXPECT_EQ(backend->pauses, 1);
    EXPECT_EQ(current(), "A");  // paused, not stopped
    runTask(player.toggle());
    EXPECT_TRUE(focus.holds(&player));
    EXPECT_EQ(otherStops, 1);
}

TEST_F(BlogPlayerTest, ForgettingADeletedEpisodeStartsNothing) {
    queueOf({"A", "B", "C"}, 1);
    runTask(player.stop());
    player.forget(QStringLiteral("B"));
    EXPECT_EQ(ids(player.queue()), (QStringList{"A", "C"}));
    EXPECT_EQ(current(), "C");
    EXPECT_FALSE(player.playing());
    player.forget(QStringLiteral("A"));
    EXPECT_EQ(current(), "C");
}

TEST_F(BlogPlayerTest, EngineTroubleIsToldInWordsNeverInTheEnginesOwnText) {
    const QString raw = QStringLiteral("[ao/pulse] Init failed: Connection refused");
    const struct {
        const char* name;
        std::function<void()> trouble;
        const char* shownKey;
    } cases[] = {
        {"an open that fails", [this] {
             backend->failOpens = true;
             runTask(player.next());
         }, "player.cannotPlay"},
        {"a broken stream", [this] { emit backend->errorOccurred(QStringLiteral("tcp: Connection reset by peer")); }, "error.connectionLost"},
        {"a sound server that refuses", [this, &raw] { emit backend->errorOccurred(raw); }, "player.noSoundOutput"},
        // The end that follows a missing sound output keeps its reason, whatever the engine's words for it.
        {"no sound output", [this] {
             emit backend->audioOutputMissing();
             emit backend->errorOccurred(QStringLiteral("no audio or video data played"));
         }, "player.noSoundOutput"},
        {"no sound output found while the open goes on, then the open fails", [this] {
             backend->holdOpens = true;
             backend->failOpens = true;
             const auto opens = backend->opened.size();
             QCoro::Task<void> opening = player.next();
             ASSERT_TRUE(spinUntil([&] { return backend->opened.size() > opens; }));
             emit backend->audioOutputMissing();
             backend->holdOpens = false;
             runTask(std::move(opening));
         }, "player.noSoundOutput"},
    };
    I18n::instance().setLoader(loadLocaleAsset);
    runTask(I18n::instance().load(QStringLiteral("en-US")));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        queueOf({"A", "B"}, 0);
        ASSERT_FALSE(player.error().has_value());
        c.trouble();
        ASSERT_TRUE(player.error().has_value());
        EXPECT_EQ(*player.error(), nas::tr(QLatin1String(c.shownKey)));
        // The reason is kept, not its words: they follow the language.
        runTask(I18n::instance().load(QStringLiteral("zh-CN")));
        EXPECT_EQ(*player.error(), nas::tr(QLatin1String(c.shownKey)));
        runTask(I18n::instance().load(QStringLiteral("en-US")));
        EXPECT_EQ(*player.error(), nas::tr(QLatin1String(c.shownKey)));
        EXPECT_NE(*player.error(), QLatin1String(c.shownKey)) << "a translated text";
        backend->failOpens = false;
    }
    I18n::instance().reset();
}

}  // namespace
}  // namespace nas::blog
