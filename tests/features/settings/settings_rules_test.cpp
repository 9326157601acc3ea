/*
 * Checks the rules behind the settings page as plain functions, without a window or a server: the
 * opening section, the body that is saved, log levels and times, the preview columns, and the text
 * for a refusal. Most tests run a small table of inputs and expected results, with the input
 * printed when a row fails. The last test also loads the English texts into the shared I18n
 * instance and resets it at the end.
 */
#include "features/settings/settings_rules.h"
#include "nas_core/api/api_error.h"
#include "nas_core/api/json/json_writer.h"
#include "nas_core/i18n.h"
#include "support/run_task.h"
#include "support/server_words.h"

#include <gtest/gtest.h>

namespace nas {
namespace {

TEST(SettingsRules, InitialTabIsTheStoredOneWhenKnown) {
    EXPECT_EQ(settingsInitialTab(std::nullopt), "server");
    for (const char* tab : {"server", "appearance", "logs", "other"}) EXPECT_EQ(settingsInitialTab(QString(tab)), tab);
    // Names are compared exactly: another case, a leading space or an empty string falls back to
    // "server".
    for (const char* tab : {"", "Logs", "accounts", " logs"}) EXPECT_EQ(settingsInitialTab(QString(tab)), "server") << tab;
}

TEST(SettingsRules, SaveBodyTakesWholeNumbersTrimmedTextsAndTheProxyOnlyWhenOn) {
    ServerSettingsForm form;
    form.httpPort = " 8080 ";
    form.httpsPort = "abc";
    form.concurrency = "";
    form.hostname = "  nas-a  ";
    form.welcome = " hello ";
    form.proxy = "http://127.0.0.1:7890";
    form.proxyEnabled = false;
    form.llmOn = false;
    form.llmProvider = "custom";
    form.llmBaseUrl = " https://model.example/v1 ";
    form.llmModel = " m1 ";
    form.llmKey = "  sk-typed  ";
    form.llmWebSearch = true;
    // The unreadable port "abc" and the blank concurrency are left out of the body, while " 8080 "
    // is trimmed and sent as a number. The proxy is sent as "" because its switch is off, although
    // an address was typed.
    EXPECT_EQ(writeJson(serverSettingsBody(form).toJson()),
              R"({"httpPort":8080,"httpsEnabled":false,"hostname":"nas-a","welcome":"hello","proxy":"",)"
              R"("llm":{"enabled":false,"provider":"custom","baseUrl":"https://model.example/v1","model":"m1","apiKey":"sk-typed","webSearch":true}})");

    // The proxy switch decides: on with a blank field still sends "".
    form.proxyEnabled = true;
    EXPECT_EQ(serverSettingsBody(form).proxy, "http://127.0.0.1:7890");
    form.proxy = "   ";
    EXPECT_EQ(serverSettingsBody(form).proxy, "");

    // Signs and surrounding spaces are accepted, but not a fraction, a hex prefix or a space
    // inside. The 20-digit number is beyond the qint64 maximum of 9223372036854775807 and gives no
    // value. -1 passes, so the range is not checked here.
    const std::pair<const char*, std::optional<qint64>> numbers[] = {
        {"8443", 8443}, {" -1 ", -1}, {"+7", 7}, {"8080.0", std::nullopt}, {"0x1F", std::nullopt}, {"", std::nullopt},
        {"99999999999999999999", std::nullopt}, {"12 34", std::nullopt}};
    for (const auto& [text, value] : numbers) EXPECT_EQ(typedInteger(text), value) << text;
}

TEST(SettingsRules, LogFilterLevelsAndTimes) {
    // "errorWarn" and "warn" lead to the same level, so the two choices send the same request.
    EXPECT_EQ(logLevelFor("errorWarn"), "warn");
    EXPECT_EQ(logLevelFor("error"), "error");
    EXPECT_EQ(logLevelFor("warn"), "warn");
    EXPECT_EQ(logLevelFor("info"), "info");
    QStringList ids;
    for (const LogFilterChoice& c : logFilterChoices()) ids << c.id;
    EXPECT_EQ(ids, (QStringList{"errorWarn", "error", "warn", "info"}));

    // A fixed offset of 28800 seconds makes the results independent of the machine's zone. For
    // example, 23:59:59-05:00 is 04:59:59 UTC on the next day, which is 12:59:59 here. Texts
    // without a full date and time give an empty string.
    const QTimeZone plus8(8 * 3600);
    const std::pair<const char*, const char*> times[] = {
        {"2024-01-01T00:00:00Z", "08:00:00"},
        {"2024-01-01T00:00:00.250Z", "08:00:00"},
        {"2024-01-01T07:05:09+08:00", "07:05:09"},
        {"2024-01-01T23:59:59-05:00", "12:59:59"},
        {"2024-01-01T00:00:00.123456789Z", "08:00:00"},  // nanoseconds, as some loggers write
        {"yesterday", ""},
        {"", ""},
        {"12:00", ""},
    };
    for (const auto& [text, shown] : times) EXPECT_EQ(formatLogTime(text, plus8), shown) << text;
}

TEST(SettingsRules, PreviewColumnsFollowTheWidth) {
    // Two columns start at 720 and three at 1080, with gaps of 16 between cards. A width of 720
    // leaves (720 - 16) / 2 = 352 for each card, and 1080 leaves (1080 - 2 * 16) / 3.
    const std::tuple<double, int, double> cases[] = {
        {719, 1, 719}, {720, 2, 352}, {800, 2, 392}, {1079, 2, 531.5}, {1080, 3, (1080 - 32) / 3.0}, {1600, 3, (1600 - 32) / 3.0}};
    for (const auto& [width, columns, cardWidth] : cases) {
        EXPECT_EQ(stylePreviewColumns(width), columns) << width;
        EXPECT_DOUBLE_EQ(stylePreviewCardWidth(width, columns), cardWidth) << width;
    }
}

TEST(SettingsRules, OnlyARefusalByStatusReadsAsNeedingAnAdministrator) {
    I18n::instance().setLoader(loadLocaleAsset);
    // The hints are translated texts, so the locale has to be loaded before they are compared.
    test::runTask(I18n::instance().load(QStringLiteral("en-US")));
    // The errors are wrapped in an exception_ptr, the form in which settingsHint() takes them.
    const auto hintOf = [](auto error) { return settingsHint(std::make_exception_ptr(error)); };
    EXPECT_EQ(hintOf(ApiError(403, "forbidden", "administrator rights are needed")), "Administrator rights are needed for this");
    // "403" in a message is no refusal.
    EXPECT_EQ(hintOf(ApiError(500, "internal", "upstream said 403")), toldByServer(500, "upstream said 403"));
    EXPECT_FALSE(isForbidden(std::make_exception_ptr(ApiError(500, "x", "403"))));
    // The status alone decides, even with an empty code and message.
    EXPECT_TRUE(isForbidden(std::make_exception_ptr(ApiError(403, "", ""))));
    // The instance is shared by the whole process; without the reset, later tests would start with
    // these texts loaded.
    I18n::instance().reset();
}

}  // namespace
}  // namespace nas
