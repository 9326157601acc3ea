// Reading a deletion task's start, progress and end, and waiting for it.
#include "features/video/duplicates/video_delete_task.h"
#include "nas_core/api/client.h"
#include "nas_core/api/errors.h"
#include "nas_core/api/models/video_series.h"
#include "support/page_fixture.h"
#include "video_test_messages.h"

#include <gtest/gtest.h>

namespace nas {
namespace {

// Follows a deletion task from the server's first answer to its result. The start answer gives the
// task id and total, the wait polls that task and publishes each progress, and the final task JSON
// is turned into counts and a message. The first tests feed fixed JSON to the readers; the later
// ones run the wait against the server. The total passed along is the fallback when the server
// reports none.
TEST(VideoDeleteTask, StartNeedsATaskIdAndFallsBackToTheIdCount) {
    const auto start = readDeleteTaskStart(Json::parse(R"({"taskId":"t-1","total":7})"), 3);
    EXPECT_EQ(start.taskId, "t-1");
    EXPECT_EQ(start.total, 7);
    EXPECT_EQ(readDeleteTaskStart(Json::parse(R"({"taskId":42})"), 3).total, 3);
    // A numeric id is accepted and turned into text.
    EXPECT_EQ(readDeleteTaskStart(Json::parse(R"({"taskId":42})"), 3).taskId, "42");
    // A missing, empty or null id and an answer that is no object all end in the same error, since
    // without an id there is nothing to poll.
    for (const char* answer : {R"({})", R"({"taskId":""})", R"({"taskId":null})", R"([])"}) {
        try {
            readDeleteTaskStart(Json::parse(answer), 3);
            // Reached only when nothing was thrown. Any exception other than FormatError escapes
            // the catch and fails the test as well.
            ADD_FAILURE() << answer;
        } catch (const FormatError& error) {
            EXPECT_EQ(error.message(), "empty taskId") << answer;
        }
    }
}

TEST(VideoDeleteTask, ProgressBarAndCount) {
    struct Case {
        const char* task;
        std::optional<double> fraction;
        const char* count;
    };
    // A total of 0 counts as not reported, so the fallback 4 is used and 2 done gives 0.5. With 9
    // of 3 the bar stops at 1.0 while the text keeps the raw numbers. A task in state "done" fills
    // the bar even at 0/4.
    for (const Case& c : {Case{R"({"state":"pending"})", 0.0, "0/4"},
                          Case{R"({"state":"running","done_count":1,"total_count":2})", 0.5, "1/2"},
                          Case{R"({"state":"running","done_count":9,"total_count":3})", 1.0, "9/3"},
                          Case{R"({"state":"done","done_count":0,"total_count":0})", 1.0, "0/4"},
                          Case{R"({"state":"running","done_count":2,"total_count":0})", 0.5, "2/4"}}) {
        const DeleteProgress progress = readDeleteProgress(Json::parse(c.task), 4);
        EXPECT_EQ(deleteProgressFraction(progress), c.fraction) << c.task;
        EXPECT_EQ(deleteProgressCount(progress), c.count) << c.task;
    }
    // Here the fallback is 0 too, so there is nothing to divide by: the fraction stays empty and
    // the text shows the done count alone.
    const DeleteProgress unknown = readDeleteProgress(Json::parse(R"({"state":"running","done_count":2})"), 0);
    EXPECT_FALSE(deleteProgressFraction(unknown)) << "no total: an indeterminate bar";
    EXPECT_EQ(deleteProgressCount(unknown), "2");
    EXPECT_TRUE(deleteTaskEnded("canceled"));
    EXPECT_FALSE(deleteTaskEnded("running"));
}

TEST(VideoDeleteTask, OutcomeCountsAndMessages) {
    test::useMessages({{"video.dup.deleteTaskTimeout", "Too slow"}});
    struct Case {
        const char* task;
        qint64 done, failed;
        std::optional<QString> message;
    };
    // Without result lists, failed is the total minus the done count and never below zero: 4 - 3 =
    // 1, but 9 of 4 gives 0. A done list takes precedence over the count, so ["a"] means 1 done
    // and 3 failed, whereas "all" is not a list and the count stands. A failed task without an
    // error text shows its state, and a canceled one the timeout message.
    for (const Case& c : {Case{R"({"state":"done","done_count":4})", 4, 0, std::nullopt},
                          Case{R"({"state":"done","done_count":3})", 3, 1, std::nullopt},
                          Case{R"({"state":"done","done_count":9})", 9, 0, std::nullopt},
                          Case{R"({"state":"failed","done_count":1,"error":"disk <full>"})", 1, 3, QStringLiteral("disk <full>")},
                          Case{R"({"state":"failed"})", 0, 4, QStringLiteral("failed")},
                          Case{R"({"state":"canceled"})", 0, 4, QStringLiteral("Too slow")},
                          // Handled is not removed: the result's lists say what went.
                          Case{R"({"state":"done","done_count":4,"result":{"done":[],"failed":[{"id":"a"},{"id":"b"},{"id":"c"},{"id":"d"}]}})",
                               0, 4, std::nullopt},
                          Case{R"({"state":"done","done_count":4,"result":{"done":["a","b","c"],"failed":[{"id":"d"}]}})", 3, 1,
                               std::nullopt},
                          Case{R"({"state":"done","done_count":4,"result":{"done":["a"]}})", 1, 3, std::nullopt},
                          Case{R"({"state":"done","done_count":4,"result":{"done":"all"}})", 4, 0, std::nullopt}}) {
        const DeleteOutcome outcome = readDeleteOutcome(Json::parse(c.task), 4);
        EXPECT_EQ(outcome.done, c.done) << c.task;
        EXPECT_EQ(outcome.failed, c.failed) << c.task;
        EXPECT_EQ(outcome.message.text(), c.message) << c.task;
    }
    // This test has no fixture to clean up after it, so it removes its messages itself.
    I18n::instance().reset();
}

}  // namespace
}  // namespace nas

// The wait for a deletion task against the stand-in server.
namespace nas::test {
namespace {

using namespace std::chrono_literals;

class VideoDeleteTaskWait : public SignedInPageTest {
protected:
    // The first value is the pause between polls, the second the limit for the whole wait.
    static constexpr TaskWaitTiming kQuick{20ms, 20s};
    std::vector<DeleteProgress> published;

    // Asks the server for a real deletion, so the tests wait on a task it knows. One id is sent,
    // hence the fallback total of 1.
    DeleteTaskStart start() {
        const Json answer = runTask(session->client().videoItemsDeleteTask({.ids = {QStringLiteral("m8")}, .permanent = false}));
        return readDeleteTaskStart(answer, 1);
    }
    // The callback writes into this fixture, so it must not outlive the test. runTask finishes the
    // wait before the test ends.
    std::function<void(const DeleteProgress&)> publisher() {
        return [this](const DeleteProgress& p) { published.push_back(p); };
    }
};

TEST_F(VideoDeleteTaskWait, PublishesEachPollUntilTheTaskEnds) {
    const DeleteTaskStart task = start();
    const Json end = runTask(awaitDeleteTask(session->clientPtr(), task.taskId, task.total, publisher(), [] { return true; }, kQuick));
    EXPECT_EQ(end.value("state", ""), "done");
    ASSERT_FALSE(published.empty());
    // Only the last entry is checked, since the number of polls before it depends on timing.
    EXPECT_EQ(published.back().state, "done");
    EXPECT_EQ(published.back().done, 1);
    EXPECT_EQ(readDeleteOutcome(end, 1).failed, 0);
}

TEST_F(VideoDeleteTaskWait, AClosedPageOrTheLimitCancelsTheWait) {
    const DeleteTaskStart task = start();
    bool alive = true;
    // Acts like a page that closes while handling the first progress. The wait must ask whether
    // the page is alive before it publishes again, so exactly one entry is expected.
    auto closeAfterFirst = [&](const DeleteProgress& p) {
        published.push_back(p);
        alive = false;
    };
    // The wait makes up this canceled state itself instead of throwing, so callers can read it
    // like any other task end.
    const Json closed = runTask(awaitDeleteTask(session->clientPtr(), task.taskId, task.total, closeAfterFirst, [&] { return alive; }, kQuick));
    EXPECT_EQ(closed, Json({{"state", "canceled"}}));
    EXPECT_EQ(published.size(), 1u);

    // A limit of 0 ms is over at once, so the wait gives up although the page is still alive.
    const Json late = runTask(awaitDeleteTask(session->clientPtr(), task.taskId, task.total, publisher(), [] { return true; },
                                              TaskWaitTiming{20ms, 0ms}));
    EXPECT_EQ(late, Json({{"state", "canceled"}}));
}

TEST_F(VideoDeleteTaskWait, AFailedPollEndsTheWaitWithItsFailure) {
    const DeleteTaskStart task = start();
    // Added after start(), so that the task exists before polling begins to fail. It has no times
    // limit, and the pattern covers every task id.
    server.addKnob({.pathRegex = "/api/v1/tasks/.*", .status = 500, .body = R"({"error":"boom"})"});
    // A server error reaches the caller as an exception, unlike a closed page or a timeout, which
    // return a canceled task.
    EXPECT_ANY_THROW(runTask(awaitDeleteTask(session->clientPtr(), task.taskId, task.total, publisher(), [] { return true; }, kQuick)));
    EXPECT_TRUE(published.empty());
}

}  // namespace
}  // namespace nas::test
