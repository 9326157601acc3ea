// What a discover settings save sends, and how the check answers read.
#include "features/discover/core/compat/compat_tr.h"
#include "features/discover/core/discover_settings_save.h"

#include <gtest/gtest.h>

namespace nas::test {
namespace {

using namespace nas::discover;
using nas::discover::ApiResponse;
using Tone = CheckLine::Tone;

TEST(DiscoverSettingsSave, SplitList) {
    // ASCII and full-width commas, spaces, tabs and newlines all separate, and runs of them yield
    // no empty entries: " ,a,,b， " gives just a and b.
    const std::pair<QString, QStringList> cases[] = {
        {QStringLiteral("a，b, c  d"), {"a", "b", "c", "d"}},
        {QStringLiteral(" ,a,,b， "), {"a", "b"}},
        {QStringLiteral(""), {}},
        {QStringLiteral("CAM\tTS\nHDTC"), {"CAM", "TS", "HDTC"}},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(_splitList(text), expected) << text.toStdString();
}

TEST(DiscoverSettingsSave, Maps) {
    DiscoverSettingsValues v;
    v.apiUrl = " https://catalogue.example/3 ";
    v.language = "zh-CN";
    v.token = "   ";
    v.doubanCookie = " dbcl2=abc ";
    // The map is compared whole, so the blank token must leave its key out entirely rather than
    // send an empty string. Address and cookie are trimmed, and the rating provider comes from the
    // default of the values struct.
    EXPECT_EQ(settingsMapOf(v), Json({{"api_url", "https://catalogue.example/3"}, {"language", "zh-CN"}, {"rating_provider", "tmdb"},
                                      {"douban_cookie", "dbcl2=abc"}}))
        << "an empty token keeps the stored one";

    v.siteIds = {9, 17, 3};
    v.audioLangs = {"en", "zh"};
    v.maxSizeGiB = "2.5";
    v.minSeeders = "x";
    v.excludedKeywords = "CAM，TS";
    v.scanIntervalMinutes = 90.4;
    v.movieSavePath = "/media/films";
    // The list order decides the output: 17 and 3 come first as listed here, and 9, which the list
    // lacks, follows. The entry whose id is text must be skipped without an error.
    const Json sites = Json::parse(R"([{"id": 17}, {"id": 3}, {"id": "no"}])");
    const Json filter = filterMapOf(v, sites);
    EXPECT_EQ(filter["site_ids"], Json({17, 3, 9})) << "in the sites' order, then the rest";
    // Languages have an output order of their own: en, zh goes in and zh, en comes out.
    EXPECT_EQ(filter["audio_langs"], Json({"zh", "en"}));
    // 2.5 GiB is 2.5 × 1073741824 = 2684354560 bytes, which does not fit in 32 bits, hence the LL
    // literal.
    EXPECT_EQ(filter["max_size_bytes"], 2684354560LL);
    // Text that is not a number reads as 0.
    EXPECT_EQ(filter["min_seeders"], 0);
    EXPECT_EQ(filter["excluded_keywords"], Json({"CAM", "TS"}));
    EXPECT_EQ(filter["scan_interval_minutes"], 90);
    EXPECT_EQ(filter["movie_save_path"], "/media/films");
    // Pins the number of keys, so a field added to the map has to be accounted for here too.
    EXPECT_EQ(filter.size(), 11u);
    // Zero, negative, non-numeric and empty sizes all collapse to 0, so a negative limit is never
    // sent.
    for (const char* bad : {"0", "-1", "abc", ""}) {
        v.maxSizeGiB = bad;
        EXPECT_EQ(filterMapOf(v, sites)["max_size_bytes"], 0) << bad;
    }
}

TEST(DiscoverSettingsSave, ConnectionTestLine) {
    struct Case {
        std::optional<Json> answer;
        QString text;
        Tone tone;
    };
    // Parts are joined by " · ". A success shows the elapsed time, plus the proxy if the answer
    // names one; a failure shows its code instead, or "-" when there was no answer at all.
    const Case cases[] = {
        {Json{{"ok", true}, {"elapsed_ms", 120}}, dtr("discover_settings_token_test_ok") + " · 120 ms", Tone::Good},
        {Json{{"ok", true}, {"elapsed_ms", 80}, {"proxy_url", "http://127.0.0.1:8118"}},
         dtr("discover_settings_token_test_ok") + " · 80 ms · http://127.0.0.1:8118", Tone::Good},
        {Json{{"ok", false}, {"code", "auth"}}, dtr("discover_settings_token_test_fail") + " · auth", Tone::Bad},
        {std::nullopt, dtr("discover_settings_token_test_fail") + " · -", Tone::Bad},
    };
    for (const Case& c : cases) {
        const CheckLine line = connectionTestLine(c.answer);
        EXPECT_EQ(line.text, c.text);
        EXPECT_EQ(line.tone, c.tone) << c.text.toStdString();
    }
}

TEST(DiscoverSettingsSave, DoubanTestLines) {
    // The match part takes its 85% from match_rate; the total of 20 does not appear. The cookie
    // part has no elapsed time, so its line reads "- ms".
    const auto [site, cookie] = doubanTestLines(Json::parse(R"({"site": {"ok": true, "elapsed_ms": 45}, "sample": {"title": "Quiet Rivers", "rating": 8.1},
        "tmdb_match": {"total": 20, "match_rate": 85}, "cookie": {"provided": true, "valid": true, "user": "ada"}})"));
    EXPECT_EQ(site.text, dtr("discover_douban_site_test") + "：" + dtr("discover_douban_test_ok") + " · 45 ms · Quiet Rivers★8.1 · " +
                             dtr("discover_douban_match") + " 85%");
    EXPECT_EQ(site.tone, Tone::Good);
    EXPECT_EQ(cookie.text, dtr("discover_douban_cookie_check") + "：" + dtr("discover_douban_cookie_ok") + " ada · - ms");
    EXPECT_EQ(cookie.tone, Tone::Good);

    // Without sample and match data those parts vanish, while the missing time still shows as "-
    // ms" before the code. A cookie that was not provided is Quiet, not Bad, as nothing failed.
    const auto [down, none] = doubanTestLines(Json::parse(R"({"site": {"ok": false, "code": "timeout"}, "cookie": {"provided": false}})"));
    EXPECT_EQ(down.text, dtr("discover_douban_site_test") + "：" + dtr("discover_douban_test_fail") + " · - ms · timeout");
    EXPECT_EQ(down.tone, Tone::Bad);
    EXPECT_EQ(none.text, dtr("discover_douban_cookie_check") + "：" + dtr("discover_douban_cookie_none"));
    EXPECT_EQ(none.tone, Tone::Quiet);

    // With no answer the first line is the bare failure text, without the site label, and the
    // second is just a dash.
    const auto [failed, dash] = doubanTestLines(std::nullopt);
    EXPECT_EQ(failed.text, dtr("discover_douban_test_fail"));
    EXPECT_EQ(dash.text, "-");
    EXPECT_EQ(dash.tone, Tone::Quiet);
}

TEST(DiscoverSettingsSave, ScanResultText) {
    // Zero scanned decides the text by itself: the 2 submitted are ignored.
    EXPECT_EQ(scanResultText(ApiResponse{true, Json{{"scanned", 0}, {"submitted", 2}}, ""}), dtr("discover_scan_none"));
    // Counts are cut, not rounded: 4.9 shows as 4.
    EXPECT_EQ(scanResultText(ApiResponse{true, Json{{"scanned", 4.9}, {"submitted", 2}, {"skipped", 1}}, ""}),
              dtr("discover_scan_result").replace("{scanned}", "4").replace("{submitted}", "2").replace("{skipped}", "1"));
    EXPECT_EQ(scanResultText(ApiResponse{false, std::nullopt, "scan service down"}), "scan service down") << "a failure is not \"nothing due\"";
    // A blank message counts as none, so the general failure text takes its place.
    EXPECT_EQ(scanResultText(ApiResponse{false, std::nullopt, " "}), dtr("discover_save_failed"));
}

}  // namespace
}  // namespace nas::test
