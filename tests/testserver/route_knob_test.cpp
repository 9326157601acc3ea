// Knobs that act a limited number of times: a request sent after an earlier one was seen never takes the earlier
// one's knob, which is what tests of "the newest request wins" rely on.
#include "support/live_server.h"

namespace nas::test {
namespace {

TEST(RouteKnob, ARequestSeenFirstKeepsItsKnobWhileItIsHeld) {
    LiveServer live;
    ASSERT_TRUE(live.started);
    live.server.addKnob({.pathRegex = "^/api/v1/auth/bootstrap$", .latencyMs = 400, .status = 503, .body = "{}", .times = 1});
    const QUrl url(live.server.baseUrl() + QStringLiteral("/api/v1/auth/bootstrap"));
    QCoro::Task<ApiResponse> held = live.transport->send(QStringLiteral("GET"), url, {});
    ASSERT_TRUE(spinUntil([&] { return !live.server.requests().empty(); }));

    const ApiResponse later = runTask(live.transport->send(QStringLiteral("GET"), url, {}));
    EXPECT_EQ(later.status(), 200) << "the later request is answered by the route";
    EXPECT_EQ(runTask(std::move(held)).status(), 503) << "the first one by its knob";
}

}  // namespace
}  // namespace nas::test
