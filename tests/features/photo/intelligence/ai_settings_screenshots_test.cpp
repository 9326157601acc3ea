// Screenshots of the AI settings page in the light and the dark theme, with a busy queue, a stored model key and
// MCP access switched on, into "<test program dir>/screenshots".
#include "ai_settings_fixture.h"
#include "testserver/routes/accounts_book.h"

namespace nas::test {
namespace {

class AiSettingsScreenshots : public AiSettingsPageTest {};

TEST_F(AiSettingsScreenshots, ThePageInBothThemes) {
    // The lookup has a scope of its own so that the lock is released before ai() below takes the
    // same mutex.
    const std::string account = [&] {
        std::lock_guard lock(server.state().mutex);
        return testserver::accountIdOf(server.state(), kUser);
    }();
    ai([&](auto& state) {
        state.modelBaseUrl = "http://127.0.0.1:11434/v1";
        state.model = "qwen-vl-plus";
        state.modelKey = "sk-demo-not-real-7a1c";
        state.modelEnabled = true;
        state.mcpEnabled = true;
        state.mcpToken = "mcp_demo_token_0001";
        state.mcpUid = account;
    });
    // A fixed answer gives both pictures the same numbers, for example 1240 of 2000 faces as 62
    // percent, with running, idle and disabled jobs side by side.
    server.addKnob({.pathRegex = "/api/v1/photo/ai/config", .method = "GET", .status = 200, .body = R"({
        "config":{"faceEnabled":true,"placeEnabled":true,"activityEnabled":true,"ocrEnabled":true,"similarEnabled":true,"petEnabled":false,
                  "faceMinShowCount":3,"gpuPrefer":true,"paused":false,"tuning":{"matchSim":0.6,"minVotes":2,"threads":4}},
        "progress":{"face":62,"place":100,"activity":35,"ocr":0,"clip":35,"similarScan":48,"similarCompare":20},
        "queue":{"paused":false,"jobs":[
            {"key":"face","label":"Faces","detail":"1,240 of 2,000 photos","status":"running","pending":760,"done":1240,"total":2000,"percent":62},
            {"key":"place","label":"Places","detail":"","status":"idle","pending":0,"done":2000,"total":2000,"percent":100},
            {"key":"similar","label":"Similar photos","detail":"comparing","status":"running","pending":1040,"done":960,"total":2000,"percent":48},
            {"key":"ocr","label":"Text recognition","detail":"","status":"disabled","pending":0,"done":0,"total":0,"percent":0}]}})"});
    for (const auto& [name, brightness] : {std::pair{"light", ui::NasBrightness::light}, std::pair{"dark", ui::NasBrightness::dark}}) {
        auto* page = host(new PhotoAiSettingsPage(context()), QSize(900, 2250), brightness);
        // Stricter than the fixture's open(): a failed read of the model endpoint does not count
        // as finished here, so the stored model settings are on screen.
        ASSERT_TRUE(spinUntil([&] { return !page->loading() && page->modelApiRead(); }));
        spinFor(300ms);
        saveScreenshot(*window, QStringLiteral("photo_ai_settings_") + QLatin1String(name));
    }
}

}  // namespace
}  // namespace nas::test
