// Reshaping of typed answers into the old vocabulary.
#include "discover_typed_answers.h"
#include "features/discover/core/compat/compat_api.h"
#include "features/discover/core/compat/compat_tr.h"
#include "nas_core/api/models/discover.h"

#include "support/run_task.h"

#include <QDateTime>

#include "nas_core/i18n.h"

#include <gtest/gtest.h>

namespace nas::test {
namespace {

using discover::CompatApi;

// Checks how values from the server's camelCase answers become the snake_case rows, texts and form
// fields the discover pages use. Most tests hand a small JSON value to one static function and
// compare the result, with missing and malformed input beside the normal case. The text tests
// switch the language on the shared I18n instance and have to reset it afterwards. The last tests
// fill the settings form, first from plain objects and then through a complete load over a fake
// client.
TEST(CompatValues, SnakeKeys) {
    // Each capital turns into an underscore and its small letter, even at the start, so "URL"
    // gives "_u_r_l". Keys already in the new form pass through unchanged.
    for (const auto& [in, out] : std::vector<std::pair<const char*, const char*>>{
             {"ratingDouban", "rating_douban"}, {"numberOfSeasons", "number_of_seasons"}, {"id", "id"}, {"URL", "_u_r_l"}, {"a_b", "a_b"}})
        EXPECT_EQ(CompatApi::_snakeKey(in).toStdString(), out);
    EXPECT_EQ(CompatApi::_snake(Json{{"posterPath", "/p"}, {"mediaType", "tv"}}), Json({{"poster_path", "/p"}, {"media_type", "tv"}}));
}

TEST(CompatValues, PlainValueHelpers) {
    EXPECT_EQ(CompatApi::_int("12", 0), 12);
    // The second argument is the fallback, used for text that is not a number as well as for null.
    EXPECT_EQ(CompatApi::_int("x", 5), 5);
    EXPECT_EQ(CompatApi::_int(Json(), 5), 5);
    // A floating-point value is not accepted as an integer even when it is whole, while digits in
    // a text are.
    EXPECT_EQ(CompatApi::_intOrNull(2024.0), std::nullopt);
    EXPECT_EQ(CompatApi::_intOrNull("2024"), 2024);
    EXPECT_EQ(CompatApi::_doubleOrNull("6.5"), 6.5);
    EXPECT_EQ(CompatApi::_doubleOrNull(""), std::nullopt);
    // Empty text means no value, but other text that is not a number throws, so a caller has to be
    // ready for both.
    EXPECT_THROW(CompatApi::_doubleOrNull("high"), std::exception);
    // Takes the first entry that is not empty, and takes it whole: the bar inside "US|GB" does not
    // split it.
    EXPECT_EQ(CompatApi::_firstOf(Json{"", "US|GB"}), "US|GB");
    EXPECT_EQ(CompatApi::_nullableStr(""), std::nullopt);
}

TEST(CompatValues, Cards) {
    // A card with neither year nor media type. Dates become empty text, the type falls back to
    // "movie" and the vote to 0, so readers find each of these keys present.
    const Json bare = CompatApi::_card(Json{{"id", 5}, {"title", "Quiet Rivers"}, {"posterPath", "/p.jpg"}, {"downloadState", "downloaded"}});
    EXPECT_EQ(bare["release_date"], "");
    EXPECT_EQ(bare["first_air_date"], "");
    // With no posterUrl given, the poster path is used as it stands.
    EXPECT_EQ(bare["poster_url"], "/p.jpg");
    EXPECT_EQ(bare["downloaded"], true);
    EXPECT_EQ(bare["media_type"], "movie");
    EXPECT_EQ(bare["vote_average"], 0);
    // A bare year becomes the first of January of that year, so 2021 gives 2021-01-01.
    const Json dated = CompatApi::_card(Json{{"id", 5}, {"year", 2021}, {"mediaType", "tv"}, {"posterUrl", "http://127.0.0.1/x"}});
    EXPECT_EQ(dated["release_date"], "2021-01-01");
    EXPECT_EQ(dated["poster_url"], "http://127.0.0.1/x");
    EXPECT_EQ(dated["downloaded"], false);
}

TEST(CompatValues, ListResponseCountsTheRowsOfThisAnswer) {
    const Json out = CompatApi::_listResponse(cataloguePage(1, 7, 3, 500), 3, 500);
    // The 500 passed in does not become the total; the 7 rows of this answer do.
    EXPECT_EQ(out["total_results"], 7);
    EXPECT_EQ(out["page"], 3);
    EXPECT_EQ(out["rating_provider"], "tmdb");
}

TEST(CompatValues, Detail) {
    const Json seasons = Json::parse(R"([{"season":1,"episodes":8},{"season":2,"episodes":10},{"season":3,"episodes":6}])");
    // The answer goes through the typed model first, because _detail takes that model and not raw
    // JSON.
    const auto detail = DiscoverDetailResponse::fromJson(detailAnswer(42, "tv", seasons, 0));
    const Json out = CompatApi::_detail(detail);
    EXPECT_EQ(out["number_of_seasons"], 3);
    // Index 1 is the second season, whose name is built from its number.
    EXPECT_EQ(out["seasons"][1]["name"], "第 2 季");
    EXPECT_EQ(out["seasons"][1]["episode_count"], 10);
    EXPECT_EQ(out["release_date"], "2019-01-01");
    // Compared as a whole object, so fields the server left out must be present as empty text and
    // no extra key may appear.
    EXPECT_EQ(out["cast"][0], Json({{"name", "Mira Okonkwo"}, {"character", ""}, {"profile_path", ""}, {"profile_url", ""}}));
    EXPECT_EQ(out["genres"][0], Json({{"id", 0}, {"name", "Drama"}}));
    // The link is the base followed by media type and id, here "tv/42".
    EXPECT_EQ(out["links"]["tmdb"].get<std::string>(), (CompatApi::kTmdbWebBase + "tv/42").toStdString());
    EXPECT_EQ(out["links"]["imdb"].get<std::string>(), (CompatApi::kImdbTitleBase + "tt0000042/").toStdString());
    EXPECT_EQ(out["external_ids"]["douban_id"], "");
}

TEST(CompatValues, DisplayTimes) {
    const qint64 seconds = 1700000000;
    // Worked out with the machine's own time zone, so the expected text holds wherever the test
    // runs.
    const QString local = QDateTime::fromSecsSinceEpoch(seconds).toString("yyyy-MM-dd HH:mm");
    // Seconds, milliseconds and digits in a text must all give the same local minute: 1700000000
    // and 1700000000000 are the same moment. ISO texts keep their clock time and are not moved to
    // local time. Zero, negative, unreadable and missing values give empty text.
    struct Case {
        Json in;
        QString out;
    } cases[] = {
        {seconds, local},
        {seconds * 1000, local},
        {QString::number(seconds).toStdString(), local},
        {"2024-03-05T10:20:30.123Z", "2024-03-05 10:20:30"},
        {"2024-03-05T10:20:30Z", "2024-03-05 10:20:30Z"},
        {"2024-03-05", "2024-03-05"},
        {0, ""},
        {-5, ""},
        {"soon", ""},
        {Json(), ""},
        {1e300, ""},                      // out of any range: empty, not a failure
        {qint64(9000000000000000000), ""},
    };
    for (const auto& c : cases) EXPECT_EQ(CompatApi::_fmtTime(c.in), c.out) << c.in.dump();
}

TEST(CompatValues, RowReshapers) {
    // Only two fields are given, so the rest shows the defaults: adapter "nexusphp", a dash for a
    // test not yet run, and enabled.
    const Json site = CompatApi::siteRow(Json{{"baseUrl", "https://lantern.test"}, {"hasApiKey", true}});
    EXPECT_EQ(site["adapter_type"], "nexusphp");
    EXPECT_EQ(site["web_base_url"], "https://lantern.test");
    EXPECT_EQ(site["credential_configured"], true);
    EXPECT_EQ(site["last_test_status"], "-");
    EXPECT_EQ(site["enabled"], true);
    const Json sub = CompatApi::subscriptionRow(Json{{"mediaTitle", "Quiet Rivers"}, {"lastResult", "found"}});
    EXPECT_EQ(sub["title"], "Quiet Rivers");
    EXPECT_EQ(sub["status"], "found");
    EXPECT_EQ(CompatApi::ledgerRow(Json{{"createTime", "2024-01-02T03:04:05Z"}})["create_time"], "2024-01-02 03:04:05Z");
    const Json entry = CompatApi::feedEntryRow(Json{{"guid", "g-1"}, {"feedTitle", "Evening news"}});
    // The entry has no id, so its guid is turned into a number by the shared id table. Asking the
    // table again for the same guid returns the same number.
    EXPECT_EQ(entry["id"], CompatApi::_numId("g-1"));
    EXPECT_EQ(entry["feed_name"], "Evening news");
    // An exact comparison: the unknown key "x" is dropped, while libraryId and libraryName stay in
    // their old spelling next to library_name.
    EXPECT_EQ(CompatApi::videoSourceRow(Json{{"id", "s"}, {"path", "/m"}, {"libraryId", "lib-1"}, {"libraryName", "Films"}, {"mediaType", "movie"}, {"x", 1}}),
              Json({{"id", "s"}, {"path", "/m"}, {"library_name", "Films"}, {"media_type", "movie"}, {"libraryId", "lib-1"}, {"libraryName", "Films"}}));
}

TEST(CompatTrTable, BuiltInChineseTexts) {
    // The exact size of the table, so adding or removing a text means changing this number too.
    EXPECT_EQ(discover::CompatTr::size(), 293);
    EXPECT_EQ(discover::dtr("discover_tab_pt"), "PT 搜索");
    EXPECT_EQ(discover::dtr("cancel"), "取消");
    // A key without a text comes back as itself, which keeps a missing entry visible.
    EXPECT_EQ(discover::dtr("files.title"), "files.title");
    EXPECT_EQ(discover::dtr("discover_quality_8k"), "discover_quality_8k");
    // Plain dtr leaves the placeholder in place; countedDtr is what puts the number in.
    EXPECT_TRUE(discover::dtr("discover_feed_applied").contains("{n}"));
}

// Every count reads in the interface's language, one in its singular form.
TEST(CompatTrTable, CountsTakeTheirSingularForOne) {
    struct Case {
        const char* key;
        qint64 n;
        const char* english;
        const char* chinese;
    };
    // Only 1 takes the singular, so 0 reads "0 episodes". The Chinese texts are the same for one
    // and many apart from the number.
    const Case cases[] = {
        {"discover_count_seasons", 5, "5 seasons", "5季"},     {"discover_count_seasons", 1, "1 season", "1季"},
        {"discover_count_episodes", 9, "9 episodes", "9集"},   {"discover_count_episodes", 1, "1 episode", "1集"},
        {"discover_count_episodes", 0, "0 episodes", "0集"},   {"discover_feed_applied", 1, "Applied to 1 task", "已应用到 1 个任务"},
        {"discover_feed_submitted", 2, "2 torrents sent to the downloader", "已加种 2 条到下载器"},
    };
    // The loader delivers no messages at all, so the texts checked here cannot come from it.
    I18n::instance().setLoader([](QString) -> QCoro::Task<Messages> { co_return Messages{}; });
    for (const char* locale : {"en-US", "zh-CN"}) {
        runTask(I18n::instance().load(QLatin1String(locale)));
        const bool english = QLatin1String(locale) == QLatin1String("en-US");
        for (const Case& c : cases)
            EXPECT_EQ(discover::countedDtr(c.key, c.n), QString::fromUtf8(english ? c.english : c.chinese)) << c.key << " " << c.n;
        EXPECT_EQ(discover::dtr("discover_movie_one"), QString::fromUtf8(english ? "Film" : "电影"));
    }
    // The instance is shared by the whole process; without the reset, later tests would inherit
    // this loader and the last language.
    I18n::instance().reset();
}

}  // namespace
}  // namespace nas::test

#include "features/discover/core/discover_format.h"
#include "features/discover/core/discover_settings_form.h"

namespace nas::test {
namespace {

TEST(DiscoverFormat, Sizes) {
    // The unit changes at exactly 1 GiB: 1073741823 bytes is a hair under 1024 MB and rounds to
    // "1024.0 MB", one byte more gives "1.00 GB". Zero, negative, missing and non-numeric sizes
    // show a dash, while digits in a text are read as a number.
    const std::pair<Json, const char*> cases[] = {
        {Json(), "-"}, {0, "-"}, {-5, "-"}, {"lots", "-"}, {500, "0.0 MB"}, {1048576, "1.0 MB"},
        {1073741823, "1024.0 MB"}, {1073741824, "1.00 GB"}, {"2147483648", "2.00 GB"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(discover::_fmtSize(in).toStdString(), out) << in.dump();
}

TEST(DiscoverSettingsForm, DefaultsAndConversions) {
    discover::DiscoverSettingsValues empty;
    // Two calls fill one set of values, each its own part, and an empty object must leave usable
    // defaults in both.
    discover::SettingsTabState::fillFromSettings(empty, Json::object());
    discover::SettingsTabState::fillFromFilter(empty, Json::object());
    EXPECT_EQ(empty.ratingProvider, "tmdb");
    EXPECT_EQ(empty.scanIntervalMinutes, 60);
    EXPECT_EQ(empty.quality, "all");
    EXPECT_EQ(empty.hdr, "all");
    EXPECT_EQ(empty.maxSizeGiB, "");
    EXPECT_EQ(empty.minSeeders, "0");
    EXPECT_FALSE(empty.autoDownload);
    EXPECT_TRUE(empty.siteIds.isEmpty());

    discover::DiscoverSettingsValues v;
    // Site ids may come as numbers or digit texts: 3 and "7" are kept, "x" and 0 are dropped. The
    // size goes from bytes to GiB, 1610612736 / 1073741824 = 1.5.
    discover::SettingsTabState::fillFromFilter(
        v, Json{{"site_ids", {3, "7", "x", 0}}, {"max_size_bytes", 1610612736}, {"excluded_keywords", {"cam", "ts"}}, {"auto_download", true}});
    EXPECT_EQ(v.siteIds, (QSet<qint64>{3, 7}));
    EXPECT_EQ(v.maxSizeGiB, "1.5");
    EXPECT_EQ(v.excludedKeywords, "cam, ts");
    EXPECT_TRUE(v.autoDownload);
    // Filled into the same values on purpose: a negative limit must clear the earlier "1.5", not
    // leave it standing.
    discover::SettingsTabState::fillFromFilter(v, Json{{"max_size_bytes", -1}});
    EXPECT_EQ(v.maxSizeGiB, "");

    const QString line = discover::SettingsTabState::cacheStatsLine(Json{{"images", {{"tmdb", {{"bytes", 1048576}, {"files", 3}}}}}});
    EXPECT_TRUE(line.contains("1.0 MB (3)")) << line.toStdString();
    // The answer holds no rating counts, so both are shown as 0.
    EXPECT_TRUE(line.endsWith(" 0 / TMDB 0")) << line.toStdString();
}

TEST(DiscoverSettingsForm, LoadFillsDefaultFoldersFromTheLibraries) {
    DiscoverFakeClient fake;
    answerTypedRoutes(*fake.server);
    Json filter = filterAnswer();
    // Empty folders in the saved filter are what makes the load look for defaults among the
    // libraries.
    filter["movieDir"] = "";
    filter["tvDir"] = "";
    fake.server->on("GET /api/v1/pt/download/settings", filter);
    fake.server->on("POST /api/v1/video/source/list",
                    Json{{"items", {{{"id", "a"}, {"path", "/srv/series"}, {"mediaType", "tv"}}, {{"id", "b"}, {"path", "/srv/all"}, {"mediaType", "mixed"}}}}});
    fake.server->on("GET /api/v1/discover/cache/stats", Json{{"ratings", {{"douban", 4}, {"tmdb", 9}}}});
    discover::DiscoverController controller(std::make_shared<discover::DiscoverApiService>());
    discover::SettingsTabState state(controller);
    runTask(state._load());
    EXPECT_TRUE(state.values().loaded);
    // There is no film library, so films fall back to the mixed folder, while series get the
    // folder of type "tv".
    EXPECT_EQ(state.values().movieSavePath, "/srv/all");
    EXPECT_EQ(state.values().tvSavePath, "/srv/series");
    EXPECT_EQ(state.values().language, "zh-CN");
    // The cache line may arrive after _load has finished, so it needs a wait of its own.
    EXPECT_TRUE(spinUntil([&] { return !state.values().cacheStatsLine.isEmpty(); }));
    EXPECT_TRUE(state.values().cacheStatsLine.endsWith(" 4 / TMDB 9"));
}

}  // namespace
}  // namespace nas::test
