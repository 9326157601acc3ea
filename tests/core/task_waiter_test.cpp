/*
 * Checks that waitTask polls a task until it reaches an end state or the time limit passes, with
 * scripted answers in place of a server.
 */
#include "core/task_waiter.h"
#include "support/feed_fixture.h"

#include <gtest/gtest.h>

using namespace nas;
using nas::test::FeedFixture;
using nas::test::runTask;
using namespace std::chrono_literals;

TEST(TaskWaiter, RetriesErrorsUntilTheTaskEnds) {
    FeedFixture f;
    f.transport->respond(200, R"({"id":"t 1","state":"running"})");
    f.transport->respond(503, R"({"code":"busy","message":"later"})");
    // An answer without a state does not end the wait, nor does the 503 before it; the canceled
    // state in the fourth answer does.
    f.transport->respond(200, R"({"id":"t 1"})");
    f.transport->respond(200, R"({"id":"t 1","state":"canceled","error":"by user"})");
    const auto task = runTask(waitTask(f.client, "t 1", {.interval = 2ms, .limit = 5s}));
    ASSERT_TRUE(task);
    EXPECT_EQ((*task)["error"], "by user");
    EXPECT_EQ(f.transport->calls.size(), 4u);
    // The id is percent-encoded into the path, so its space becomes %20.
    EXPECT_EQ(f.transport->calls[0].target(), "/api/v1/tasks/t%201");
}

TEST(TaskWaiter, GivesNoneWhenTheLimitPasses) {
    FeedFixture f;
    f.transport->fallback = ApiResponse(200, R"({"state":"running"})");
    EXPECT_FALSE(runTask(waitTask(f.client, "t", {.interval = 2ms, .limit = 30ms})));
    // How many polls fit in the limit depends on the machine; that a running task is polled again is shown above.
    EXPECT_GE(f.transport->calls.size(), 1u);
}
