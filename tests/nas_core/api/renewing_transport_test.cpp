/*
 * Checks how RenewingTransport reacts to a 401: it passes the refused token to a callback and, if
 * a different token comes back, sends the same request once more. A fake transport plays back the
 * queued statuses and records the calls, so a table can fix for each case the number of sends, the
 * number of callback runs and the final status.
 */
#include "nas_core/api/renewing_transport.h"
#include "support/fake_transport.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

namespace nas {
namespace {

using test::FakeTransport;
using test::runTask;

struct Sent {
    std::shared_ptr<FakeTransport> inner = std::make_shared<FakeTransport>();
    std::vector<QString> refusals;
};

// Sends one POST through a renewing transport whose session answers a refusal with `renewed`.
ApiResponse sendThrough(Sent& sent, Headers headers, std::optional<QString> renewed) {
    // sent is captured by reference, which holds because runTask completes the send before this
    // function returns.
    RenewingTransport transport(sent.inner, [&sent, renewed](QString refused) -> QCoro::Task<std::optional<QString>> {
        sent.refusals.push_back(refused);
        co_return std::optional<QString>(renewed);
    });
    return runTask(transport.send("POST", QUrl("http://127.0.0.1:7788/api/v1/x"), std::move(headers), QByteArray("{\"a\":1}")));
}

// The callback is given the bare token: for the header value Bearer old it receives old.
const Headers kBearerOld{{"content-type", "application/json"}, {"authorization", "Bearer old"}};

TEST(RenewingTransport, ARefusedTokenIsRenewedAndTheRequestSentOnceMore) {
    // A renewal that returns the old token counts as none, so there is one send. After a second
    // 401 the answer is passed on without another renewal, which keeps the sends at two.
    const struct {
        const char* name;
        Headers headers;
        std::vector<qint64> answers;
        std::optional<QString> renewed;
        int sends;
        qint64 status;
        int refusals;
    } cases[] = {
        {"answered", kBearerOld, {200}, "new", 1, 200, 0},
        {"refused without a token", {{"content-type", "application/json"}}, {401}, "new", 1, 401, 0},
        {"refused and renewed", kBearerOld, {401, 200}, "new", 2, 200, 1},
        {"refused again after renewal", kBearerOld, {401, 401}, "new", 2, 401, 1},
        {"refused, no renewal", kBearerOld, {401}, std::nullopt, 1, 401, 1},
        {"refused, the same token", kBearerOld, {401}, "old", 1, 401, 1},
        {"another status", kBearerOld, {403}, "new", 1, 403, 0},
    };
    for (const auto& c : cases) {
        Sent sent;
        for (qint64 status : c.answers) sent.inner->respond(status, QByteArray("{}"));
        const ApiResponse answer = sendThrough(sent, c.headers, c.renewed);
        EXPECT_EQ(answer.status(), c.status) << c.name;
        // Stops the test on a wrong count, before calls.back() below is taken as the second
        // sending.
        ASSERT_EQ(int(sent.inner->calls.size()), c.sends) << c.name;
        EXPECT_EQ(int(sent.refusals.size()), c.refusals) << c.name;
        if (c.refusals > 0) EXPECT_EQ(sent.refusals.front(), "old") << c.name;
        if (c.sends < 2) continue;
        // The second sending is the same request under the new token.
        const auto& again = sent.inner->calls.back();
        EXPECT_EQ(again.method, "POST") << c.name;
        EXPECT_EQ(again.uri, sent.inner->calls.front().uri) << c.name;
        EXPECT_EQ(again.bodyText(), "{\"a\":1}") << c.name;
        EXPECT_EQ(again.header("authorization"), "Bearer new") << c.name;
        EXPECT_EQ(again.header("content-type"), "application/json") << c.name;
    }
}

}  // namespace
}  // namespace nas
