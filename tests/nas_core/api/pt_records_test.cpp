/*
 * Checks the JSON form of the download settings answer, the partial settings change and the site
 * body. One fixture answer is read, written back and compared, while the bodies are built in code
 * and matched against exact text. The last checks look at the debug text of a body that holds
 * credentials.
 */
#include "nas_core/api/models/pt.h"
#include "wire_case_table.h"

namespace nas::test {
namespace {

constexpr const char* kSettings = R"({"settings":{"movieLibraryId":"v1","tvLibraryId":"v2","siteIds":["s1"],"quality":"1080p",
  "hdr":"any","audioLangs":["zh"],"maxSizeBytes":4000000000,"minSeeders":3,"excludedKeywords":["cam"],"scanIntervalMin":30,
  "autoDownload":true},"movieDir":"/media/movies","tvDir":"/media/tv"})";

TEST(PtRecords, DownloadSettingsReadStrictlyAndWriteEveryKey) {
    expectReaderCases<PtDownloadSettingsResponse>(kSettings, {
        {"/settings/scanIntervalMin", std::nullopt, true},
        {"/settings/maxSizeBytes", 4e9, true},
        {"/settings/siteIds", "s1", true},
        {"/settings/autoDownload", nullptr, true},
        {"/settings", "x", true},
        {"/tvDir", std::nullopt, true},
    });
    const auto read = PtDownloadSettingsResponse::fromJson(parseJson(kSettings));
    EXPECT_EQ(read.toJson(), parseJson(kSettings));
    // rfind with start position 0 can match only at the very beginning, so a result of 0 proves
    // that the text starts with the settings object and its first key.
    EXPECT_EQ(jsonText(read.toJson()).rfind(R"({"settings":{"movieLibraryId":"v1",)", 0), 0u);
}

TEST(PtRecords, BodiesCarryOnlyWhatIsSetAndHideCredentials) {
    // An empty audioLangs and a false autoDownload count as set and must be written; only an unset
    // member is left out.
    const PtDownloadSettingsBody all{.movieLibraryId = "a", .tvLibraryId = "b", .siteIds = std::vector<QString>{"s"}, .quality = "q",
                                     .hdr = "h", .audioLangs = std::vector<QString>{}, .maxSizeBytes = 1, .minSeeders = 2,
                                     .excludedKeywords = std::vector<QString>{"x"}, .scanIntervalMin = 3, .autoDownload = false};
    EXPECT_EQ(jsonText(all.toJson()), R"({"movieLibraryId":"a","tvLibraryId":"b","siteIds":["s"],"quality":"q","hdr":"h",)"
                                      R"("audioLangs":[],"maxSizeBytes":1,"minSeeders":2,"excludedKeywords":["x"],"scanIntervalMin":3,)"
                                      R"("autoDownload":false})");
    EXPECT_EQ(jsonText(PtDownloadSettingsBody{}.toJson()), "{}");

    // name and priority are left unset here, so neither key may appear in the text below.
    const PtSiteUpsertBody site{.baseUrl = "https://tracker.invalid", .kind = "nexusphp", .cookie = "uid=1; pass=tracker-pw",
                                .apiKey = "api-key-9", .timeoutMs = 5000, .id = "s1"};
    EXPECT_EQ(jsonText(site.toJson()), R"({"baseUrl":"https://tracker.invalid","kind":"nexusphp","cookie":"uid=1; pass=tracker-pw",)"
                                       R"("apiKey":"api-key-9","timeoutMs":5000,"id":"s1"})");
    // The same two values that toJson has just written in full must not show up in the debug text.
    const QString debug = site.debugString();
    EXPECT_FALSE(debug.contains(QStringLiteral("tracker-pw")));
    EXPECT_FALSE(debug.contains(QStringLiteral("api-key-9")));
}

}  // namespace
}  // namespace nas::test
