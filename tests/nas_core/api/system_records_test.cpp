/*
 * Pins how strictly the system answers are read and what they write back. A test starts from one
 * valid JSON answer, reads it into its record, and then uses the shared helpers to show that the
 * record survives a round trip and that single changed members are refused. The changes are keyed
 * by JSON pointer, so one base answer serves many cases.
 */
#include "record_read_check.h"

#include "nas_core/api/models/system.h"

namespace nas {
namespace {

using test::expectAccepted;
using test::expectRefused;
using test::expectRoundTrip;
using test::fixture;

// Shared by the checks in the first test, which change one pointer at a time and need the rest of
// the answer to be valid.
const Json kSystemSettings = fixture(R"({"settings":{"httpPort":7788,"httpsPort":7789,"httpsEnabled":false,"apiConcurrency":8,
    "hostname":"nas","welcome":"hi","proxy":"","javFallback":false,"llm":{"enabled":true,"provider":"openai",
    "baseUrl":"http://127.0.0.1:1","model":"m","apiKey":"sk-live","webSearch":false}},"activeProxy":""})");

TEST(SystemRecords, SettingsAreReadWholeAndHideTheKeyInDebugText) {
    const auto r = SystemSettingsResponse::fromJson(kSystemSettings);
    EXPECT_EQ(r.settings.llm.apiKey, QStringLiteral("sk-live"));
    // The key must stay in the record, as the line above shows, and only the debug text may drop
    // it.
    EXPECT_FALSE(r.debugString().contains(QStringLiteral("sk-live")));
    expectRoundTrip<SystemSettingsResponse>(kSystemSettings);
    // std::nullopt stands for a missing member and Json(nullptr) for an explicit null, and neither
    // is accepted here. 7788.0 equals a whole number but is stored as a JSON float, so an integer
    // member refuses it.
    expectRefused<SystemSettingsResponse>(kSystemSettings, {{"/settings/javFallback", std::nullopt}, {"/settings/llm/apiKey", Json(nullptr)},
                                                      {"/settings/httpPort", Json(7788.0)}, {"/activeProxy", std::nullopt},
                                                      {"/settings/llm", Json::array()}});
}

TEST(SystemRecords, LogsKeepLinesRaw) {
    const Json logs = fixture(R"({"file":"server.log","size":100,"updatedAt":"2026-01-01T00:00:00Z",
        "lines":[{"level":"info","msg":"a"},"oops"],"truncated":false,"limit":200,"offset":0,"hasMore":true})");
    const auto r = SystemLogsResponse::fromJson(logs);
    EXPECT_EQ(r.lines.at(0).json().at("msg"), "a");
    // The bare string "oops" did not stop the read above. An element's type is tested when it is
    // taken out, so code that walks the lines must expect the throw there.
    EXPECT_THROW(r.lines.at(1), RecordTypeError);
    expectRefused<SystemLogsResponse>(logs, {{"/hasMore", std::nullopt}, {"/lines", Json::object()}, {"/updatedAt", Json(1)}});
}

TEST(SystemRecords, TlsNeedsEveryMemberEvenWithoutCertificate) {
    const Json tls = fixture(R"({"hasCert":false,"subject":"","validFrom":"","validTo":"","enabled":false,"port":7789})");
    expectRoundTrip<SystemTlsInfoResponse>(tls);
    // With hasCert false the texts are empty but still present, so an empty string may not be
    // replaced by null.
    expectRefused<SystemTlsInfoResponse>(tls, {{"/subject", Json(nullptr)}, {"/port", std::nullopt}});
}

TEST(SystemRecords, UpdateCheckOptionalsAndMaintenanceAnswers) {
    const auto bare = SystemUpdateCheckResponse::fromJson(fixture(R"({"hasUpdate":false,"versions":0})"));
    // Each operand is an optional tested for presence, so even a version of 0 would count as set
    // and fail this.
    EXPECT_FALSE(bare.currentId || bare.currentVersion || bare.latestId || bare.latestVersion);
    // Unset members are written as null, in the record's own order: hasUpdate comes first in the
    // input but fifth here.
    EXPECT_EQ(bare.toJson().dump(),
              R"({"currentId":null,"currentVersion":null,"latestId":null,"latestVersion":null,"hasUpdate":false,"versions":0})");
    const Json full = fixture(R"({"currentId":"a","currentVersion":3,"latestId":"b","latestVersion":4,"hasUpdate":true,"versions":2})");
    expectRoundTrip<SystemUpdateCheckResponse>(full);
    expectRefused<SystemUpdateCheckResponse>(full, {{"/latestVersion", Json(4.0)}, {"/hasUpdate", std::nullopt}});

    expectRoundTrip<SystemCacheInfoResponse>(fixture(R"({"bytes":10,"files":2})"));
    expectRoundTrip<SystemCacheClearResponse>(fixture(R"({"ok":true,"freedBytes":10,"files":2})"));
    expectRoundTrip<SystemDbCompactResponse>(fixture(R"({"ok":true,"beforeBytes":10,"afterBytes":6,"freedBytes":4})"));
    // freedBytes is required even though it equals 10 - 6 from the other two members; the reader
    // does not work it out.
    expectRefused<SystemDbCompactResponse>(fixture(R"({"ok":true,"beforeBytes":10,"afterBytes":6,"freedBytes":4})"),
                                           {{"/freedBytes", std::nullopt}, {"/ok", Json(nullptr)}});
    // An ok of false is still a valid answer, because reading checks types and not success.
    // Unknown members are tolerated.
    expectAccepted<SystemRestartResponse>(fixture(R"({"ok":false})"), {{"/other", Json(1)}});
    expectRefused<SystemRestartResponse>(fixture(R"({"ok":false})"), {{"/ok", std::nullopt}});
}

}  // namespace
}  // namespace nas
