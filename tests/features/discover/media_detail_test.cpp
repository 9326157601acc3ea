// The media detail page over a scripted server: its texts, a film and a series sharing an id, seasons, the owned
// mark, the wanted toggle by id and type, links that open only web addresses, and the list row when the detail fails.
#include "core/platform/native_dialogs.h"
#include "features/discover/core/compat/compat_tr.h"
#include "features/discover/detail/media_detail_page.h"
#include "features/discover/header/discover_chips.h"
#include "nas_core/i18n.h"
#include "features/discover_core/discover_typed_answers.h"
#include "nas_ui/controls/nas_button.h"
#include "support/page_fixture.h"
#include "support/text_contrast.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace nas::test {
namespace {

using namespace nas::discover;

// Opens detail pages for id 7 against a scripted server. The detail route answers by the media
// kind in the query, so a film and a series under one id come back as different records. Links go
// to fake native dialogs that record the addresses, and the controller's lists and the server's
// routes can be changed by a test before it opens a page.
class MediaDetailTest : public ::testing::Test {
protected:
    DiscoverFakeClient fake;
    DiscoverController controller{std::make_shared<DiscoverApiService>()};
    // Shared with the platform hook, so the test can read the opened addresses from the same
    // object the page's links reach.
    std::shared_ptr<FakeNativeDialogs> dialogs = std::make_shared<FakeNativeDialogs>();

    void SetUp() override {
        // The general answers come first, then this fixture's own favourites and detail routes
        // take the place of theirs.
        answerTypedRoutes(*fake.server);
        setNativeDialogs(dialogs);
        fake.server->on("GET /api/v1/pt/favorites", Json{{"items", Json::array()}});
        fake.server->on("GET /api/v1/discover/detail", [](const DiscoverCall& call) {
            // The kind decides the whole answer: a series gets two seasons of 8 and 10 episodes,
            // 18 together, and a title of its own, by which the tests tell the two records apart.
            const bool tv = call.query.queryItemValue("media") == "tv";
            Json seasons = Json::array();
            if (tv) seasons = Json::parse(R"([{"season": 1, "episodes": 8}, {"season": 2, "episodes": 10}])");
            Json d = detailAnswer(call.query.queryItemValue("id").toLongLong(), tv ? "tv" : "movie", seasons, tv ? 2 : 0);
            if (tv) d["numberOfEpisodes"] = 18;
            d["title"] = tv ? "Harbour Lights (series)" : "Harbour Lights";
            return DiscoverAnswer{200, d, 0};
        });
    }
    // The hook is global; it is cleared so that the fake does not stay in place for later tests.
    void TearDown() override { setNativeDialogs(nullptr); }

    // Returns a shown page whose load has ended, well or badly. The item stands for the list row
    // the page was opened from, and its title differs from the server's so that a test can see
    // which one is on show. The wait uses EXPECT because a gtest ASSERT cannot be used in a
    // function that returns a value.
    std::unique_ptr<MediaDetailPage> open(const char* type, Json item = Json{{"id", 7}, {"title", "From the list"}}) {
        auto page = std::make_unique<MediaDetailPage>(controller, type, 7, std::move(item));
        page->resize(900, 1200);
        page->show();
        EXPECT_TRUE(spinUntil([&] { return !page->loading(); }));
        return page;
    }
};

TEST_F(MediaDetailTest, Texts) {
    struct Case {
        const char* map;
        bool series;
        QString expected;
    };
    // Zero counts and a zero runtime give no text instead of "0". Fractions are cut, not rounded:
    // 121.7 minutes reads as 121. A list where an object is expected also gives an empty text.
    const Case cases[] = {
        {R"({"number_of_seasons": 2, "number_of_episodes": 16})", true,
         countedDtr("discover_count_seasons", 2) + " · " + countedDtr("discover_count_episodes", 16)},
        {R"({"number_of_seasons": 0})", true, ""},
        {R"({"runtime": 0})", false, ""},
        {R"({"runtime": 121.7})", false, "121 " + dtr("discover_detail_minutes")},
        {R"([])", false, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(MediaDetailPage::runtimeText(Json::parse(c.map), c.series), c.expected) << c.map;
    // The counts read as a number of seasons and of episodes.
    EXPECT_EQ(MediaDetailPage::runtimeText(Json::parse(R"({"number_of_seasons": 1, "number_of_episodes": 10})"), true),
              QString::fromUtf8("1季 · 10集"));
    EXPECT_EQ(MediaDetailPage::yearText(Json{{"release_date", "2019-01-01"}}), "2019");
    EXPECT_EQ(MediaDetailPage::yearText(Json::object()), "");
    // A season is named by its number in the interface's language, whatever name the catalogue gave it.
    EXPECT_EQ(MediaDetailPage::seasonLabel(Json{{"season_number", 3}, {"name", "Season 3"}}), QString::fromUtf8("第 3 季"));
    EXPECT_EQ(MediaDetailPage::seasonLabel(Json{{"season_number", 0}}), QString::fromUtf8("特别篇"));
    // Without a season number the catalogue's own name is used.
    EXPECT_EQ(MediaDetailPage::seasonLabel(Json{{"name", "Pilot"}}), "Pilot");
    EXPECT_EQ(MediaDetailPage::seasonLine(Json{{"season_number", 3}, {"name", "Season 3"}, {"episode_count", 6}, {"air_date", "2021-04-01"}}),
              QString::fromUtf8("第 3 季 · 6集 · 2021-04-01"));

    // The rows come in a fixed order that the comparison checks too. A blank status and an empty
    // network list leave no row, the language code is put in capitals, and several countries are
    // joined as "GB / IE". The first half of each pair is a text key, not the translated label.
    const auto rows = MediaDetailPage::infoRows(Json::parse(R"({"release_date": "2019-01-01", "original_language": "en", "status": " ",
        "countries": ["GB", "IE"], "networks": [], "created_by": ["Ada North"]})"));
    std::vector<std::pair<QString, QString>> expected{{"discover_release_date", "2019-01-01"},
                                                      {"discover_detail_language", "EN"},
                                                      {"discover_detail_country", "GB / IE"},
                                                      {"discover_detail_creator", "Ada North"}};
    EXPECT_EQ(rows, expected);
    // Empty addresses are dropped, so one link remains of the three.
    const auto links = MediaDetailPage::links(Json::parse(R"({"links": {"tmdb": "https://films.example/movie/7", "imdb": "", "douban": ""}})"));
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0].first, "TMDB");
}

// Every detail key shows whole beside its value in a phone-wide page, in either language ("Production company" was
// cut to "Production comp" in a fixed column).
TEST_F(MediaDetailTest, EveryDetailKeyShowsWholeInAPhoneWidePage) {
    // Takes the place of the fixture's route and fills in company, network and creator, so that
    // all seven keys looked for below have a value and therefore a row.
    fake.server->on("GET /api/v1/discover/detail", [](const DiscoverCall&) {
        Json d = detailAnswer(7, "movie");
        d["companies"] = Json::array({"Example Pictures"});
        d["networks"] = Json::array({"Example Network"});
        d["createdBy"] = Json::array({"Ines Marlow"});
        return DiscoverAnswer{200, d, 0};
    });
    I18n::instance().setLoader(loadLocaleAsset);
    for (const char* locale : {"zh-CN", "en-US"}) {
        SCOPED_TRACE(locale);
        // The language is loaded before the page is built and before the key texts are looked up,
        // so both are in the same language.
        runTask(I18n::instance().load(QLatin1String(locale)));
        auto page = open("movie");
        page->resize(420, 800);
        spinFor(std::chrono::milliseconds(50));
        QStringList keyTexts;
        for (const char* key : {"discover_release_date", "discover_detail_status", "discover_detail_language", "discover_detail_country",
                                "discover_detail_network", "discover_detail_company", "discover_detail_creator"})
            keyTexts << dtr(key);
        QList<QLabel*> keys;
        for (QLabel* label : page->findChildren<QLabel*>())
            if (label->isVisible() && keyTexts.contains(label->text())) keys << label;
        // Each key must be found exactly once. Without this a missing row would pass unnoticed,
        // since the loop below checks just the labels it is given.
        ASSERT_EQ(keys.size(), keyTexts.size());
        // Compares the room inside the label with the width of its text in its own font; less room
        // than text means a cut key.
        for (QLabel* key : keys)
            EXPECT_GE(key->contentsRect().width(), key->fontMetrics().horizontalAdvance(key->text())) << key->text().toStdString();
    }
    I18n::instance().reset();
}

TEST_F(MediaDetailTest, FilmAndSeriesSharingAnIdLoadApart) {
    auto film = open("movie");
    auto series = open("tv");
    EXPECT_EQ(film->shown()["title"], "Harbour Lights");
    EXPECT_EQ(series->shown()["title"], "Harbour Lights (series)");
    // open() waits for each page to load, so the calls are in the order the pages were opened.
    const auto calls = fake.server->callsTo("GET /api/v1/discover/detail");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].query.queryItemValue("media"), "movie");
    EXPECT_EQ(calls[1].query.queryItemValue("media"), "tv");

    // Seasons: chips and the chosen season's line.
    const auto chips = series->findChildren<DiscoverPill*>();
    // The search names no object, so it can return other pills too; taking position 1 as the
    // second season relies on the season pills coming first.
    ASSERT_GE(chips.size(), 2);
    chips[1]->click();
    // The selected season is a position in the list, not a season number: position 1 is season 2
    // here.
    EXPECT_EQ(series->selectedSeason(), 1);
    EXPECT_EQ(series->findChild<QLabel*>("detailSeasonLine")->text(), MediaDetailPage::seasonLine(series->shown()["seasons"][1]));
    EXPECT_EQ(film->findChild<QLabel*>("detailSeasonLine"), nullptr) << "a film has no seasons";

    // The TMDB and IMDb links open in the browser.
    const auto links = film->findChildren<DiscoverPill*>("detailLink");
    ASSERT_EQ(links.size(), 2);
    links[1]->click();
    ASSERT_EQ(dialogs->openedUrls.size(), 1);
    EXPECT_TRUE(dialogs->openedUrls[0].toString().contains("tt0000042"));
    // Neither address may reach the dialogs: the first has another scheme, the second has no host.
    // The count therefore stays at one.
    EXPECT_FALSE(MediaDetailPage::openLink("javascript:alert(1)"));
    EXPECT_FALSE(MediaDetailPage::openLink("https://"));
    EXPECT_EQ(dialogs->openedUrls.size(), 1);
}

TEST_F(MediaDetailTest, OwnedAndWantedGoByIdAndType) {
    // Owned only as the series; the film of the same id is not.
    controller.downloadedFavorites.set(Json::parse(R"([{"media_id": 7, "media_type": "tv", "owned": true}])"));
    controller.items.set(Json::parse(R"([{"id": 7, "media_type": "movie", "owned": false}])"));
    // Answers the downloaded list with the same series as set above, so a reload of the favourites
    // does not take the owned mark away.
    fake.server->on("GET /api/v1/pt/favorites", [](const DiscoverCall& call) {
        const bool downloaded = call.query.queryItemValue("state") == "downloaded";
        return DiscoverAnswer{200, Json{{"items", downloaded ? Json::parse(R"([{"mediaId": 7, "mediaType": "tv", "owned": true}])") : Json::array()}}, 0};
    });
    auto series = open("tv");
    auto film = open("movie");
    EXPECT_NE(series->findChild<QLabel*>("detailOwned"), nullptr);
    EXPECT_EQ(film->findChild<ui::NasButton*>("detailSearchPt")->leadingIcon(), ui::NasIcon::download);
    EXPECT_EQ(film->findChild<ui::NasButton*>("detailWanted")->leadingIcon(), ui::NasIcon::starBorder);  // not wanted yet
    EXPECT_EQ(film->findChild<QLabel*>("detailOwned"), nullptr);
    // Without an id nothing counts as owned.
    EXPECT_FALSE(controller.isOwned(std::nullopt, "movie"));

    fake.server->on("POST /api/v1/discover/favorites/set", Json{{"favorite", true}, {"state", "watching"}});
    runTask(film->toggleWanted());
    // The kind has to travel with the id, because 7 alone would also mean the series.
    EXPECT_EQ(fake.server->callsTo("POST /api/v1/discover/favorites/set").back().body["mediaType"], "movie");
    EXPECT_EQ(fake.server->callsTo("POST /api/v1/discover/favorites/set").back().body["id"], 7);
}

TEST_F(MediaDetailTest, AFailedDetailShowsTheListRow) {
    fake.server->fail("GET /api/v1/discover/detail", 502, "catalogue unreachable");
    // The row has a title and a date but a blank overview and no links, which is what the page has
    // to cope with once the detail has failed.
    auto page = open("movie", Json{{"id", 7}, {"title", "From the list"}, {"overview", "  "}, {"release_date", "2018-01-01"}});
    EXPECT_EQ(page->shown()["title"], "From the list");
    bool dash = false;
    for (auto* label : page->findChildren<QLabel*>()) dash = dash || label->text() == "-";
    EXPECT_TRUE(dash) << "a blank overview shows a dash";
    EXPECT_TRUE(page->findChildren<DiscoverPill*>("detailLink").isEmpty());
}

}  // namespace
}  // namespace nas::test

namespace nas::test {
namespace {

// The score on the header's picture reads at 4.5:1 in each of its colours, in its painted pixels (it was white on a
// style sheet's green, 3.3:1), and follows no fixed style-sheet colour.
TEST_F(MediaDetailTest, TheScoreReadsOnItsColour) {
    // One rating for each colour of the score. Every round scripts the route again and opens a new
    // page, and the rating is captured by value because the route is answered later.
    for (const double rating : {8.6, 7.1, 6.3, 4.0}) {
        SCOPED_TRACE(rating);
        fake.server->on("GET /api/v1/discover/detail", [rating](const DiscoverCall&) {
            Json d = detailAnswer(7, "movie");
            d["rating"] = rating;
            return DiscoverAnswer{200, d, 0};
        });
        auto page = open("movie");
        auto* score = page->findChild<QWidget*>("detailScore");
        ASSERT_NE(score, nullptr);
        EXPECT_TRUE(score->styleSheet().isEmpty());
        const QImage painted = score->grab().toImage();
        // Measured on the grabbed pixels, so it covers what is really painted. The edge is left
        // out, 3 pixels at the sides and 2 above and below, to keep the surroundings out of the
        // measurement.
        EXPECT_GE(inkContrastIn(painted, painted.rect().adjusted(3, 2, -3, -2)), 4.5);
    }
}

}  // namespace
}  // namespace nas::test
