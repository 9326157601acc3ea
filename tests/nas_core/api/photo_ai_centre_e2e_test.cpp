/*
 * Runs the photo AI operations against a live test server with two accounts: client is the
 * ordinary user and admin the administrator. Each test changes something and then reads it back,
 * often through the other account, to show that the setting belongs to the server and not to the
 * caller. Refusals are checked by HTTP status through failure: 403 for a missing right, 400 for a
 * bad value and 404 for an unknown user.
 */
#include "nas_core/api/models/photo_ai.h"
#include "photo_ai_server_fixture.h"

namespace nas {
namespace {

using AiCentreServer = test::PhotoAiServerTest;

TEST_F(AiCentreServer, SettingsQueueScanAndReset) {
    const auto settings = run(client->photoAiConfig());
    // Pet detection has to start switched off, or the change below would prove nothing.
    EXPECT_FALSE(settings.config.petEnabled);
    EXPECT_FALSE(settings.queue.jobs.empty());

    const auto changed = run(client->photoAiConfigSet({.petEnabled = true, .faceMinShowCount = 5}));
    EXPECT_TRUE(changed.petEnabled);
    EXPECT_EQ(changed.faceMinShowCount, 5);
    EXPECT_EQ(failure(client->photoAiConfigSet({.faceMinShowCount = -1})), 400);
    EXPECT_TRUE(run(client->photoAiQueuePause({.paused = true})).paused);
    // Reads the pause back through the settings, as the answer to the pause call alone would not
    // show that it was kept.
    EXPECT_TRUE(run(client->photoAiConfig()).queue.paused);

    // A second scan request joins the job of the first instead of starting another, hence the same
    // jobId.
    const auto first = run(client->photoAiScan());
    const auto second = run(client->photoAiScan());
    EXPECT_FALSE(first.reused);
    EXPECT_TRUE(second.reused);
    EXPECT_EQ(second.jobId, first.jobId);

    // The same valid kind is refused for the user and accepted for the administrator, so the 403
    // can only come from the account. An unknown kind from the administrator gives 400 instead.
    EXPECT_EQ(failure(client->photoAiReset({.kind = "place"})), 403);
    const auto reset = run(admin->photoAiReset({.kind = "place"}));
    EXPECT_TRUE(reset.ok);
    EXPECT_GT(reset.count, 0);
    EXPECT_EQ(failure(admin->photoAiReset({.kind = "everything"})), 400);
    EXPECT_TRUE(run(client->photoModels()).exists);
}

TEST_F(AiCentreServer, ModelKeyIsStoredButNeverSentBack) {
    // The last four characters are what keyTail must show, so changing the key means changing the
    // "wxyz" checks as well.
    const QString key = QStringLiteral("sk-test-0123456789-wxyz");
    EXPECT_EQ(failure(client->photoAiModelApiSet({.baseUrl = "http://127.0.0.1:9/v1", .model = "m", .apiKey = key, .enabled = true})), 403);
    const auto saved = run(admin->photoAiModelApiSet({.baseUrl = "http://127.0.0.1:9/v1", .model = "gpt-4o-mini", .apiKey = key, .enabled = true}));
    EXPECT_TRUE(saved.hasKey);
    EXPECT_EQ(saved.keyTail, "wxyz");
    // Saving without a key keeps the stored one.
    const auto kept = run(admin->photoAiModelApiSet({.baseUrl = "http://127.0.0.1:9/v1", .model = "gpt-4o-mini", .enabled = false}));
    EXPECT_TRUE(kept.hasKey);
    EXPECT_FALSE(run(client->photoAiModelApi()).enabled);

    const auto tested = run(admin->photoAiModelApiTest({.baseUrl = "http://127.0.0.1:9/v1", .model = "gpt-4o-mini"}));
    EXPECT_TRUE(tested.ok);
    EXPECT_TRUE(tested.modelExists);
    EXPECT_FALSE(tested.models.isEmpty());
    // A base address that can't be used is reported as ok = false in a normal answer, not as an
    // HTTP error.
    EXPECT_FALSE(run(admin->photoAiModelApiTest({.baseUrl = "ftp://x", .model = "m", .apiKey = "k"})).ok);

    // The raw answer, not only the record, must be free of the key.
    const auto raw = run(HttpTransport::create(std::chrono::seconds(5))
                             ->send("GET", QUrl(server.baseUrl() + "/api/v1/photo/ai/model-api"),
                                    {{"authorization", "Bearer " + server.tokenFor("ann")}}));
    // Without this check an error answer, which would not hold the key either, could let the next
    // line pass.
    EXPECT_EQ(raw.status(), 200);
    EXPECT_FALSE(raw.body().contains(key.toUtf8()));
    EXPECT_TRUE(raw.body().contains("wxyz"));
}

TEST_F(AiCentreServer, McpTokenRotatesAndOnlyItsMaskComesBack) {
    EXPECT_EQ(failure(client->photoMcpConfigSet({.enabled = true})), 403);
    const auto enabled = run(admin->photoMcpConfigSet({.enabled = true}));
    EXPECT_TRUE(enabled.enabled);
    EXPECT_EQ(failure(admin->photoMcpConfigSet({.uid = "nobody"})), 404);
    EXPECT_EQ(run(admin->photoMcpConfigSet({.uid = "ann"})).uid, "ann");

    const auto rotated = run(admin->photoMcpTokenRotate());
    // Must come after the rotation, because the mask is compared with the first four characters of
    // the new token.
    const auto status = run(client->photoMcpStatus());
    EXPECT_NE(status.tokenMasked, rotated.token);
    EXPECT_TRUE(status.tokenMasked.startsWith(rotated.token.left(4)));
    EXPECT_TRUE(status.baseUrl.startsWith(server.baseUrl()));
    EXPECT_FALSE(status.tools.toVector().empty());
}

TEST_F(AiCentreServer, AssistantAnswersByRuleOrSaysItHasNoModel) {
    const auto byRule = run(client->photoAiAsk({.question = "how many beach photos?"}));
    EXPECT_EQ(byRule.mode, Json("rule"));
    EXPECT_FALSE(byRule.answer.isEmpty());
    const auto none = run(client->photoAiAsk({.question = "what is the meaning of it all"}));
    // No rule fits this question, so mode stays unset and the reason tells why.
    EXPECT_FALSE(none.mode);
    EXPECT_EQ(none.reason, "no_model");
    EXPECT_EQ(failure(client->photoAiAsk({.question = ""})), 400);
}

}  // namespace
}  // namespace nas
