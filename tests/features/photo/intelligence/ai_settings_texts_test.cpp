// What the AI settings page derives from the server's records: queue rows, progress texts, the MCP user choice,
// the client configuration, the connection test summary and the masking of secrets.
#include "features/photo/intelligence/settings/ai_settings_texts.h"
#include "nas_core/i18n.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

namespace nas::test {
namespace {

using namespace ai_settings;

// Feeds hand-built records to the text functions of the settings page and compares the results
// word for word, without a window or a server. The expected texts are English, so en-US is loaded
// before each test, after the loader that supplies it has been set. I18n is one shared instance,
// which is why TearDown resets it; the test of job names even leaves it in Chinese.
class AiSettingsTextsTest : public ::testing::Test {
protected:
    void SetUp() override {
        I18n::instance().setLoader(loadLocaleAsset);
        runTask(I18n::instance().load(QStringLiteral("en-US")));
    }
    void TearDown() override { I18n::instance().reset(); }
};

// The values follow the field order of the record. The last four are all qint64, so swapping two
// of them compiles without a word. The label is always "label", which lets a test tell the
// server's own label from a translated name.
PhotoAiQueueJob job(const char* key, const char* status, qint64 pending, qint64 done, qint64 total, qint64 percent) {
    return {QLatin1String(key), QStringLiteral("label"), QString(), QLatin1String(status), pending, done, total, percent};
}

TEST_F(AiSettingsTextsTest, QueueRowsCountByTotalOrPercentAndClampTheBar) {
    struct Case {
        const char* what;
        PhotoAiQueueJob job;
        JobStatus status;
        const char* label;
        const char* count;
        double bar;
    };
    // Only the bar is clamped, never the text: 12 of 10 would be 1.2 and becomes 1.0, -3 of 10
    // becomes 0.0, yet both counts are shown as they came. Without a total the percent stands in,
    // so 40 gives "40%" and 0.4, except for a disabled job, whose 40 is ignored.
    for (const Case& c : {Case{"no total: the percent", job("face", "running", 3, 0, 0, 40), JobStatus::running, "Running", "40%", 0.4},
                          Case{"disabled without total: nothing", job("ocr", "disabled", 0, 0, 0, 40), JobStatus::disabled, "Off", "0%", 0.0},
                          Case{"more done than total: full bar", job("place", "idle", 0, 12, 10, 100), JobStatus::idle, "Idle", "12 / 10", 1.0},
                          Case{"a status of its own counts as idle", job("x", "paused", 5, 5, 10, 50), JobStatus::idle, "Idle", "5 / 10", 0.5},
                          Case{"negative done stays at an empty bar", job("x", "running", 1, -3, 10, 0), JobStatus::running, "Running", "-3 / 10", 0.0}}) {
        const JobRow row = jobRow(c.job);
        EXPECT_EQ(row.status, c.status) << c.what;
        EXPECT_EQ(row.statusLabel, c.label) << c.what;
        EXPECT_EQ(row.countText, c.count) << c.what;
        EXPECT_DOUBLE_EQ(row.bar, c.bar) << c.what;
    }
}

// A job this program knows is named in the language on screen, beside the status in that language; another keeps
// the server's label.
TEST_F(AiSettingsTextsTest, JobsAreNamedInTheLanguageOnScreen) {
    struct Case {
        const char* key;
        const char* english;
        const char* chinese;
    };
    for (const Case& c : {Case{"face", "Face recognition", "人脸识别"}, Case{"ocr", "Text recognition", "文字识别"},
                          Case{"similar", "Similar photos", "相似照片分析"}, Case{"x", "label", "label"}}) {
        // The language changes inside the loop, so the same job is named twice. This holds only as
        // long as jobRow() looks the name up on each call and keeps no earlier translation.
        runTask(I18n::instance().load(QStringLiteral("en-US")));
        EXPECT_EQ(jobRow(job(c.key, "idle", 0, 1, 1, 100)).name, QString::fromUtf8(c.english)) << c.key;
        runTask(I18n::instance().load(QStringLiteral("zh-CN")));
        EXPECT_EQ(jobRow(job(c.key, "idle", 0, 1, 1, 100)).name, QString::fromUtf8(c.chinese)) << c.key;
    }
}

TEST_F(AiSettingsTextsTest, CountsComeFromTheFirstJobOfTheKindAndTheSuffixNeedsATotal) {
    // Two jobs share the key "similar": the counts must be the 4 of 8 from the first, neither the
    // 9 of 9 from the second nor a sum.
    const PhotoAiQueue queue{false, {job("similar", "running", 1, 4, 8, 50), job("similar", "idle", 0, 9, 9, 100), job("face", "idle", 0, 0, 0, 0)}};
    EXPECT_EQ(jobCounts(queue, "similar").done, 4);
    EXPECT_EQ(jobCounts(queue, "similar").total, 8);
    // A kind that is not in the queue gives zero counts instead of an error, and the zero total
    // then makes its suffix empty below.
    EXPECT_EQ(jobCounts(queue, "pet").total, 0);
    EXPECT_EQ(progressSuffix(50, jobCounts(queue, "similar")), " (4 / 8, 50%)");
    // The face job is in the queue but has a total of 0, so the 70 percent passed in is not shown
    // either.
    EXPECT_EQ(progressSuffix(70, jobCounts(queue, "face")), "");
    EXPECT_EQ(progressSuffix(70, jobCounts(queue, "pet")), "");

    EXPECT_FALSE(allJobsDone(queue));
    EXPECT_TRUE(allJobsDone({}));
    // The flag in front of the jobs is true here and has no say: one job with 3 of 3 done is
    // enough.
    EXPECT_TRUE(allJobsDone({true, {job("face", "idle", 0, 3, 3, 100)}}));
}

TEST_F(AiSettingsTextsTest, TheMasterSwitchNeedsAllFourBaseModules) {
    PhotoAiConfig config;
    config.faceEnabled = config.placeEnabled = config.activityEnabled = config.ocrEnabled = true;
    EXPECT_TRUE(baseModulesOn(config));
    // Each round copies the full configuration and switches off a single module through its member
    // pointer, so a module left out of baseModulesOn() shows up on its own.
    for (bool PhotoAiConfig::*module : {&PhotoAiConfig::faceEnabled, &PhotoAiConfig::placeEnabled, &PhotoAiConfig::activityEnabled, &PhotoAiConfig::ocrEnabled}) {
        PhotoAiConfig three = config;
        three.*module = false;
        EXPECT_FALSE(baseModulesOn(three));
    }
}

TEST_F(AiSettingsTextsTest, UserChoicesTakeIdsAndLabelsInOrderAndKeepABoundIdNoAccountCarries) {
    // One user for each way a record can be filled. The number 7 becomes the text "7", "uid"
    // serves where "id" is missing, and the label is the name, else the username, else the id.
    const std::vector<Json> users = {Json{{"id", 7}, {"username", "nora"}},
                                     Json{{"uid", "u-2"}, {"name", "Pell"}, {"username", "pell"}},
                                     Json{{"id", "u-3"}},
                                     Json{{"username", "orphan"}}};
    struct Case {
        const char* uid;
        std::vector<std::pair<QString, QString>> expected;
    };
    const std::vector<std::pair<QString, QString>> listed = {{"7", "nora"}, {"u-2", "Pell"}, {"u-3", "u-3"}, {"", "orphan"}};
    auto withExtra = listed;
    // Only an id that no user carries adds an entry, at the end and with the id as its own label.
    // "7" is already listed, so that case expects no second one.
    withExtra.emplace_back("u-9", "u-9");
    for (const Case& c : {Case{"", listed}, Case{"7", listed}, Case{"u-9", withExtra}}) {
        std::vector<std::pair<QString, QString>> got;
        for (const UserChoice& choice : mcpUserChoices(users, QLatin1String(c.uid))) got.emplace_back(choice.id, choice.label);
        EXPECT_EQ(got, c.expected) << c.uid;
    }
    // A failed account list leaves the bound account alone.
    ASSERT_EQ(mcpUserChoices({}, "u-9").size(), 1u);
    EXPECT_TRUE(mcpUserChoices({}, "").empty());
}

TEST_F(AiSettingsTextsTest, TheClientConfigurationIsCompactNamesTheEndpointAndCarriesOnlyThePlaceholder) {
    const QString config = mcpClientConfig("http://127.0.0.1:8080/api/v1/photo/mcp", "<your token>");
    // The text is compared as a whole, so key order counts: type, url, headers. A writer that
    // sorts its keys would put headers first and fail here.
    EXPECT_EQ(config, R"({"mcpServers":{"ridivuz-idezo":{"type":"http","url":"http://127.0.0.1:8080/api/v1/photo/mcp","headers":{"Authorization":"Bearer <your token>"}}}})");
    EXPECT_EQ(config, mcpClientConfig("http://127.0.0.1:8080/api/v1/photo/mcp", "<your token>"));
    // An endpoint with quotes stays valid JSON.
    EXPECT_EQ(Json::parse(mcpClientConfig(R"(http://127.0.0.1/"x")", "t").toStdString())["mcpServers"]["ridivuz-idezo"]["url"], R"(http://127.0.0.1/"x")");
}

TEST_F(AiSettingsTextsTest, TheTestSummaryShowsLatencyAndModelsOrTheServersMessage) {
    struct Case {
        bool ok;
        qint64 latency;
        std::vector<QString> models;
        const char* message;
        const char* expected;
    };
    // The number of models is added only after a success that has some: three names give "models:
    // 3". A failure shows neither latency nor models, even though the third case carries one, and
    // quotes the server only when it sent a message.
    for (const Case& c : {Case{true, 42, {}, "", "Connected · 42ms"},
                          Case{true, 7, {"a", "b", "c"}, "", "Connected · 7ms · models: 3"},
                          Case{false, 0, {"a"}, "bad key", "Connection failed. The server said: bad key"},
                          Case{false, 0, {}, "", "Connection failed"}}) {
        PhotoModelApiTestResult result;
        result.ok = c.ok;
        result.latencyMs = c.latency;
        result.models = LazyList<QString>::of(c.models);
        result.message = QLatin1String(c.message);
        EXPECT_EQ(modelTestSummary(result), c.expected);
    }
}

TEST_F(AiSettingsTextsTest, SecretsAreMaskedWhereverTheyStand) {
    // There are two kinds of masking. A secret passed in is replaced by dots wherever it occurs.
    EXPECT_EQ(withoutSecrets("key sk-live-0042 was refused", {"sk-live-0042"}), "key •••• was refused");
    // Here no secret is passed in, so the token is recognised by the word Bearer before it.
    EXPECT_EQ(withoutSecrets("echo: Bearer abc.def", {}), "echo: Bearer [redacted]");
    // The masking stops at the ampersand, so the parameter after the key stays readable.
    EXPECT_EQ(withoutSecrets("url?api_key=zzz&x=1", {""}), "url?api_key=[redacted]&x=1");
    EXPECT_EQ(withoutSecrets("nothing here", {""}), "nothing here");
}

}  // namespace
}  // namespace nas::test
