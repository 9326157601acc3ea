/*
 * Drives the event feed against a scripted transport and checks what it requests, what it delivers
 * and how long it waits before the next poll. Tests queue answers, start the feed and spin the
 * event loop until a condition holds, because polling runs asynchronously. The first successful
 * answer only sets the cursor, so tests that expect an event queue an answer with just nextSeq
 * ahead of it. When the queue is used up, a fallback answer keeps the feed polling.
 */
#include "nas_core/api/client.h"
#include "nas_core/event_poller.h"
#include "support/feed_fixture.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

using namespace nas;
using namespace std::chrono_literals;
using nas::test::FeedFixture;
using nas::test::spinUntil;

namespace {

// Event 50 in the first answer is not delivered; its nextSeq becomes the cursor. The second answer
// mixes good and bad items: seq 50 is dropped as already seen, the item without a seq is delivered
// with an empty object in place of its unusable data, and the numeric topic and the bare string
// are skipped without losing the rest.
TEST(EventPoller, FirstAnswerOnlyPrimesTheCursor) {
    FeedFixture f;
    f.answer({{"items", {{{"seq", 50}, {"topic", "scan.done"}}}}, {"nextSeq", 50}});
    f.answer({{"items",
               {{{"seq", 50}, {"topic", "old"}},
                {{"seq", 51}, {"topic", "scan.done"}, {"data", {{"domain", "music"}}}},
                {{"topic", "no.seq"}, {"data", "not an object"}},
                {{"seq", 53}, {"topic", 7}},
                "not an object"}},
              {"nextSeq", 53}});
    f.answer({{"items", {{{"seq", 54}, {"topic", "after.cursor.kept"}}}}});  // no nextSeq: cursor stays
    f.feed->start();
    // Three answers are queued but four polls awaited, as only the fourth request shows the cursor
    // left by the third answer.
    ASSERT_TRUE(f.polled(4));
    EXPECT_EQ(f.transport->calls[0].target(), "/api/v1/events/recent?since=0&limit=64");
    EXPECT_EQ(f.transport->calls[1].target(), "/api/v1/events/recent?since=50&limit=64");
    // Event 54 was delivered, yet the cursor is still 53: it follows nextSeq, not the highest seq
    // among the items.
    EXPECT_EQ(f.transport->calls[3].target(), "/api/v1/events/recent?since=53&limit=64");
    ASSERT_EQ(f.delivered.size(), 3u);
    EXPECT_EQ(f.delivered[0].first, "scan.done");
    EXPECT_EQ(f.delivered[0].second, Json({{"domain", "music"}}));
    EXPECT_EQ(f.delivered[1].first, "no.seq");
    EXPECT_EQ(f.delivered[1].second, Json::object());
    EXPECT_EQ(f.delivered[2].first, "after.cursor.kept");
}

TEST(EventPoller, ThrowingListenerDoesNotStarveOthers) {
    FeedFixture f;
    f.feed->addListener([](const QString&, const Json&) { throw std::runtime_error("listener bug"); });
    int later = 0;
    // Added after the throwing listener, so it would miss both events if the exception ended the
    // delivery round.
    f.feed->addListener([&](const QString&, const Json&) { ++later; });
    f.answer({{"nextSeq", 0}});
    f.answer({{"items", {{{"seq", 1}, {"topic", "a"}}, {{"seq", 2}, {"topic", "b"}}}}, {"nextSeq", 2}});
    f.feed->start();
    ASSERT_TRUE(f.polled(3));
    EXPECT_EQ(f.delivered.size(), 2u);
    EXPECT_EQ(later, 2);
}

TEST(EventPoller, FailuresBackOffToTheCeilingAndSuccessResets) {
    FeedFixture f;
    for (int i = 0; i < 5; ++i) f.transport->respond(500, R"({"code":"boom","message":"x"})");
    f.feed->start();
    // The 4ms interval doubles with each failure: 8, 16, 32, and then 64 is cut to the 60ms
    // ceiling.
    const std::chrono::milliseconds expected[] = {8ms, 16ms, 32ms, 60ms, 60ms};
    for (size_t i = 0; i < std::size(expected); ++i) {
        // The failure count stops at 4, so from there on only the number of calls tells the fourth
        // failure from the fifth.
        ASSERT_TRUE(spinUntil([&] { return f.feed->failures() == std::min<int>(i + 1, 4) && f.transport->calls.size() == i + 1; }, 2s));
        EXPECT_EQ(f.feed->pendingDelay(), expected[i]) << i;
    }
    ASSERT_TRUE(f.polled(6));  // the fallback answer succeeds
    EXPECT_EQ(f.feed->failures(), 0);
    EXPECT_EQ(f.feed->pendingDelay(), 4ms);
}

// Status 200 alone is not success: a body that is not the feed's JSON counts as a failure, and two
// of them give 16ms, as two server errors would.
TEST(EventPoller, AWebPageInsteadOfTheFeedBacksOffLikeAFailure) {
    FeedFixture f;
    f.transport->respond(200, "<html><body>Router login</body></html>");
    f.transport->respond(200, "<html><body>Router login</body></html>");
    f.feed->start();
    ASSERT_TRUE(spinUntil([&] { return f.feed->failures() == 2; }, 2s));
    EXPECT_EQ(f.feed->pendingDelay(), 16ms);
    EXPECT_TRUE(f.delivered.empty());
}

TEST(EventPoller, ForbiddenOrUnauthorizedStopsPolling) {
    for (int status : {401, 403}) {
        FeedFixture f;
        f.transport->respond(status, R"({"code":"no","message":"no"})");
        f.feed->start();
        ASSERT_TRUE(f.polled(1));
        EXPECT_FALSE(f.feed->isRunning());
        EXPECT_FALSE(f.feed->pendingDelay());
        // Several 4ms intervals long, so a poll that was still scheduled would show up as a second
        // call.
        nas::test::spinFor(30ms);
        EXPECT_EQ(f.transport->calls.size(), 1u);
        f.feed->start();  // begins again from sequence 0
        ASSERT_TRUE(f.polled(2));
        EXPECT_EQ(f.transport->calls[1].target(), "/api/v1/events/recent?since=0&limit=64");
        f.feed->stop();
    }
}

// At namespace scope because a plain function cannot capture a local counter. The test sets it to
// zero first, so running it again in the same process starts fresh.
int freeListenerCalls = 0;
void countingListener(const QString&, const Json&) { ++freeListenerCalls; }

TEST(EventPoller, AListenerAlreadyRegisteredIsNotAddedAgain) {
    FeedFixture f;
    freeListenerCalls = 0;
    int sharedCalls = 0, separateCalls = 0;
    const EventListener shared = [&](const QString&, const Json&) { ++sharedCalls; };
    const auto sharedId = f.feed->addListener(shared);
    EXPECT_EQ(f.feed->addListener(EventListener(shared)), sharedId);  // a copy is the same listener
    // The function's name and its address give the same pointer, so both calls register one
    // listener and return one id.
    const auto freeId = f.feed->addListener(countingListener);
    EXPECT_EQ(f.feed->addListener(&countingListener), freeId);
    // Two lambdas are two listeners, even when they read alike.
    EXPECT_NE(f.feed->addListener([&](const QString&, const Json&) { ++separateCalls; }),
              f.feed->addListener([&](const QString&, const Json&) { ++separateCalls; }));

    f.answer({{"nextSeq", 0}});
    f.answer({{"items", {{{"seq", 1}, {"topic", "a"}}}}, {"nextSeq", 1}});
    f.feed->start();
    ASSERT_TRUE(spinUntil([&] { return f.delivered.size() == 1; }));
    EXPECT_EQ(sharedCalls, 1);
    EXPECT_EQ(freeListenerCalls, 1);
    // One event, two calls: each of the two look-alike lambdas ran once.
    EXPECT_EQ(separateCalls, 2);

    // Removing by the listener itself works as removing by id.
    f.feed->removeListener(shared);
    f.feed->removeListener(countingListener);
    // Queued while the feed is already polling. Its seq of 2 lies above the cursor of 1, so it is
    // delivered to the listeners that remain.
    f.answer({{"items", {{{"seq", 2}, {"topic", "b"}}}}, {"nextSeq", 2}});
    ASSERT_TRUE(spinUntil([&] { return f.delivered.size() == 2; }));
    EXPECT_EQ(sharedCalls, 1);
    EXPECT_EQ(freeListenerCalls, 1);
    // Two more calls from the second event, while the counters of the removed listeners stay at 1.
    EXPECT_EQ(separateCalls, 4);
    f.feed->stop();
}

TEST(EventPoller, ListenerRemovedIsNotCalled) {
    FeedFixture f;
    int calls = 0;
    const auto id = f.feed->addListener([&](const QString&, const Json&) { ++calls; });
    f.feed->removeListener(id);
    f.answer({{"nextSeq", 0}});
    f.answer({{"items", {{{"seq", 1}, {"topic", "a"}}}}, {"nextSeq", 1}});
    f.feed->start();
    ASSERT_TRUE(f.polled(3));
    EXPECT_EQ(calls, 0);
    // The event did arrive, so zero calls above come from the removal and not from a silent feed.
    EXPECT_EQ(f.delivered.size(), 1u);
}

// With no one listening the feed only keeps the session's sign-in checked, seldom. The first listener brings a poll
// at once, then the usual interval follows, and the feed slows down again once the last listener is gone.
TEST(EventPoller, PollsSeldomWhileNoOneListensAndAtOnceForTheFirstListener) {
    // Built by hand instead of with FeedFixture, which has a listener of its own; this test has to
    // start with none.
    auto transport = std::make_shared<nas::test::FakeTransport>();
    const auto client = std::make_shared<ApiClient>("http://127.0.0.1:7788", transport,
                                                    []() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; });
    // An hour is far beyond the 2s waits, so a second request within the test can only come from
    // adding a listener, not from the timer.
    EventPoller feed(client, EventPollerTiming{.interval = 4ms, .ceiling = 60ms, .unheard = 1h});
    const auto answer = [&](const Json& body) { transport->respond(200, QByteArray::fromStdString(body.dump())); };
    // Waits for the delay as well as the call count, since a request is counted before its answer
    // has been handled and the next poll scheduled.
    const auto afterCall = [&](size_t calls, std::chrono::milliseconds delay) {
        return spinUntil([&] { return transport->calls.size() == calls && feed.pendingDelay() == delay; }, 2s);
    };
    answer({{"nextSeq", 5}});
    answer({{"items", {{{"seq", 6}, {"topic", "while.unheard"}}}}, {"nextSeq", 6}});
    answer({{"items", {{{"seq", 7}, {"topic", "heard"}}}}, {"nextSeq", 7}});
    answer({{"nextSeq", 7}});
    feed.start();
    ASSERT_TRUE(afterCall(1, 1h));

    std::vector<QString> delivered;
    const auto id = feed.addListener([&](const QString& topic, const Json&) { delivered.push_back(topic); });
    // The cursor was set to 5 while no one listened, so the poll brought on by the new listener
    // asks from there and delivers event 6 instead of priming again.
    ASSERT_TRUE(afterCall(2, 4ms));
    EXPECT_EQ(transport->calls[1].target(), "/api/v1/events/recent?since=5&limit=64");
    EXPECT_EQ(delivered, std::vector<QString>{"while.unheard"});
    ASSERT_TRUE(spinUntil([&] { return transport->calls.size() == 3 && delivered.size() == 2; }, 2s));
    EXPECT_EQ(transport->calls[2].target(), "/api/v1/events/recent?since=6&limit=64");
    EXPECT_EQ(delivered, (std::vector<QString>{"while.unheard", "heard"}));

    feed.removeListener(id);
    // The fourth request still goes out after the removal, and the wait that follows it is the
    // long one again.
    ASSERT_TRUE(afterCall(4, 1h));
    feed.stop();
}

}  // namespace
