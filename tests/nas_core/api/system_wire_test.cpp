/*
 * Checks what the system calls of the API client put on the wire, and that secrets go out in full
 * but stay out of debug text. Rows of one table are run through the shared wire check, with a
 * local macro for calls that take no arguments and a helper that builds the common settings body.
 * Expected bodies are exact text, so key order and left out members count as much as values.
 */
#include "support/wire_check.h"

#include "nas_core/api/models/system.h"

namespace nas {
namespace {

using test::callerBody;
using test::kCallerBodyBytes;
using test::WireCase;

// The stringized op doubles as the row's name, so a failing row shows the client method it calls.
// It fits only calls without arguments and without a request body.
#define BARE_CASE(method, op, path) \
    {#op, WIRE_CALL(op()), method, path, nullptr}

// Leaves httpPort, httpsPort and apiConcurrency unset, so they must be missing from the request.
// proxy is not assigned either, yet it is written as an empty string because it is not optional in
// the same way.
SystemSettingsBody settingsWithoutNumbers() {
    SystemSettingsBody body;
    body.httpsEnabled = true;
    body.hostname = QStringLiteral("nas");
    body.welcome = QStringLiteral("hi");
    body.llm = {.enabled = false, .provider = QStringLiteral("openai"), .baseUrl = QString(), .model = QStringLiteral("m"),
                .apiKey = QString(), .webSearch = true};
    return body;
}

// The raw string literals keep \n as a backslash and a letter, which is the JSON escape expected
// for the real line breaks in the certificate text.
const WireCase kSystemCases[] = {
    BARE_CASE("GET", systemSettingsGet, "/api/v1/system/settings"),
    {"settings save without port numbers", WIRE_CALL(systemSettingsSet(settingsWithoutNumbers())),
     "POST", "/api/v1/system/settings", R"({"httpsEnabled":true,"hostname":"nas","welcome":"hi","proxy":"",)"
               R"("llm":{"enabled":false,"provider":"openai","baseUrl":"","model":"m","apiKey":"","webSearch":true}})"},
    {"settings save with numbers", [](const ApiClient& c) -> QCoro::Task<void> {
         // A named body lets this row add to the helper's result. It lives in the coroutine's
         // frame, so it is still there while the call is awaited.
         SystemSettingsBody body = settingsWithoutNumbers();
         body.httpPort = 8080;
         body.httpsPort = 8443;
         // Zero is a set value and must be sent, unlike the unset member in the row before.
         body.apiConcurrency = 0;
         body.llm.apiKey = QStringLiteral("sk-1");
         co_await c.systemSettingsSet(body);
     }, "POST", "/api/v1/system/settings", R"({"httpPort":8080,"httpsPort":8443,"httpsEnabled":true,"apiConcurrency":0,"hostname":"nas","welcome":"hi",)"
               R"("proxy":"","llm":{"enabled":false,"provider":"openai","baseUrl":"","model":"m","apiKey":"sk-1","webSearch":true}})"},
    {"logs", WIRE_CALL(systemLogs(QStringLiteral("info"), 200, 400)),
     "GET", "/api/v1/system/logs?limit=200&offset=400&level=info", nullptr},
    {"client log", WIRE_CALL(systemClientLog(callerBody())),
     "POST", "/api/v1/system/client-log", kCallerBodyBytes},
    BARE_CASE("GET", systemTlsInfo, "/api/v1/system/tls"),
    {"tls upload", WIRE_CALL(systemTlsUpload({.cert = QStringLiteral("-----BEGIN CERTIFICATE-----\nA\n"), .key = QStringLiteral("K")})),
     "POST", "/api/v1/system/tls", R"({"cert":"-----BEGIN CERTIFICATE-----\nA\n","key":"K"})"},
    BARE_CASE("POST", systemTlsClear, "/api/v1/system/tls/clear"),
    BARE_CASE("GET", systemCacheInfo, "/api/v1/system/cache/info"),
    BARE_CASE("POST", systemCacheClear, "/api/v1/system/cache/clear"),
    BARE_CASE("POST", systemDbCompact, "/api/v1/system/db/compact"),
    BARE_CASE("POST", systemRestart, "/api/v1/system/restart"),
    BARE_CASE("GET", systemUpdateCheck, "/api/v1/system/update/check"),
    BARE_CASE("GET", systemMonitor, "/api/v1/system/monitor"),
};

#undef BARE_CASE

TEST(SystemWire, EveryOperationSendsItsRequest) {
    for (const auto& c : kSystemCases) test::expectWire(c);
}

TEST(SystemWire, SecretsAreRedactedInDebugTextOnly) {
    SystemSettingsBody body = settingsWithoutNumbers();
    body.llm.apiKey = QStringLiteral("sk-secret");
    const SystemTlsUploadBody tls{.cert = QStringLiteral("CERT"), .key = QStringLiteral("PRIVATE")};
    EXPECT_FALSE(body.debugString().contains(QStringLiteral("sk-secret")));
    EXPECT_FALSE(tls.debugString().contains(QStringLiteral("PRIVATE")));
    // The certificate stays readable, which shows that the debug text hides the key alone and does
    // not blank the whole record.
    EXPECT_TRUE(tls.debugString().contains(QStringLiteral("CERT")));
    // The request JSON must carry the real values, or the server would be given the redaction
    // marker as a key.
    EXPECT_EQ(body.toJson()["llm"]["apiKey"], "sk-secret");
    EXPECT_EQ(tls.toJson()["key"], "PRIVATE");
}

}  // namespace
}  // namespace nas
