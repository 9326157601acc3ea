// The discover controller against a scripted server.
#include "discover_typed_answers.h"
#include "features/discover/core/discover_controller.h"
#include "nas_core/detached_task.h"
#include "support/run_task.h"
#include "support/server_words.h"

#include <gtest/gtest.h>

namespace nas::test {
namespace {

using discover::DiscoverController;
using discover::MediaRef;

class DiscoverControllerTest : public ::testing::Test {
protected:
    DiscoverFakeClient fake;
    DiscoverController controller{std::make_shared<discover::DiscoverApiService>()};

    void SetUp() override { answerTypedRoutes(*fake.server); }

    // Browse pages by number: `rowsOf(page)` rows, `total` pages, each row id = page * 100 + i.
    void answerBrowse(std::function<int(qint64)> rowsOf, qint64 total, int delayMs = 0, const char* media = "movie") {
        fake.server->on("GET /api/v1/discover/catalog", [=](const DiscoverCall& call) {
            const qint64 page = call.query.queryItemValue("page").toLongLong();
            return DiscoverAnswer{200, cataloguePage(page * 100, rowsOf(page), page, total, media), delayMs};
        });
    }
    static std::vector<qint64> ids(const Json& rows) {
        std::vector<qint64> out;
        for (const auto& r : rows) out.push_back(r.value("id", qint64(-1)));
        return out;
    }
};

TEST_F(DiscoverControllerTest, ResetLoadsTwoPagesAndCountsTheLastPageApplied) {
    struct Case {
        int first, second;
        qint64 total;
        std::size_t rows;
        qint64 page;
        bool more;
    } cases[] = {{20, 13, 2, 33, 2, false}, {20, 0, 1, 20, 1, false}, {0, 0, 1, 0, 1, false}, {20, 20, 9, 40, 2, true}};
    for (const auto& c : cases) {
        answerBrowse([c](qint64 p) { return p == 1 ? c.first : c.second; }, c.total);
        runTask(controller.loadBrowse(true));
        EXPECT_EQ(controller.items().size(), c.rows);
        EXPECT_EQ(controller.page(), c.page);
        EXPECT_EQ(controller.hasMore(), c.more);
    }
    runTask(controller.loadMore());
    EXPECT_EQ(controller.page(), 3);
    EXPECT_EQ(controller.items().size(), 60u);
    EXPECT_EQ(controller.items()[40]["id"], 300);
}

TEST_F(DiscoverControllerTest, ALoadThatGetsNoAnswerKeepsTheListAndTellsWhy) {
    answerBrowse([](qint64) { return 20; }, 9);
    runTask(controller.loadBrowse(true));
    ASSERT_EQ(controller.items().size(), 40u);
    fake.server->on("GET /api/v1/discover/catalog", [](const DiscoverCall&) {
        return DiscoverAnswer{503, Json{{"code", "busy"}, {"message", "catalogue unavailable"}}};
    });
    for (bool reset : {true, false}) {
        SCOPED_TRACE(reset ? "refresh" : "further page");
        runTask(controller.loadBrowse(reset));
        EXPECT_EQ(controller.items().size(), 40u);
        EXPECT_EQ(controller.page(), 2);
        EXPECT_TRUE(controller.hasMore());
        EXPECT_FALSE(controller.browseError().isEmpty());
    }
    answerBrowse([](qint64) { return 20; }, 9);
    runTask(controller.loadBrowse(true));
    EXPECT_TRUE(controller.browseError().isEmpty());
}

// A catalogue or a keyword search that gets no answer says why: an empty list is not the answer.
TEST_F(DiscoverControllerTest, ACatalogueOrSearchThatGetsNoAnswerTellsWhy) {
    fake.server->fail("GET /api/v1/discover/catalog", 503, "catalogue unavailable");
    controller.openCatalog("today");
    EXPECT_TRUE(spinUntil([&] { return !controller.catalogLoading() && !controller.catalogError().isEmpty(); }));
    EXPECT_EQ(*controller.catalogError(), toldByServer(503, "catalogue unavailable")) << (*controller.catalogError()).toStdString();
    EXPECT_TRUE(controller.catalogItems().empty());
    fake.server->on("GET /api/v1/discover/catalog", [](const DiscoverCall&) { return DiscoverAnswer{200, cataloguePage(1, 3, 1, 1), 0}; });
    runTask(controller.loadCatalog());
    EXPECT_TRUE(controller.catalogError().isEmpty());
    EXPECT_EQ(controller.catalogItems().size(), 3u);

    fake.server->fail("GET /api/v1/discover/search", 503, "search unavailable");
    runTask(controller.searchMediaKeyword("quiet"));
    EXPECT_EQ(*controller.mediaSearchError(), toldByServer(503, "search unavailable")) << (*controller.mediaSearchError()).toStdString();
    EXPECT_TRUE(controller.mediaResults().empty());
    fake.server->on("GET /api/v1/discover/search", [](const DiscoverCall&) { return DiscoverAnswer{200, cataloguePage(1, 2, 1, 1), 0}; });
    runTask(controller.searchMediaKeyword("quiet"));
    EXPECT_TRUE(controller.mediaSearchError().isEmpty());
    EXPECT_EQ(controller.mediaResults().size(), 2u);
}

// A failed list shown again while a load sent when the server was away is still out (it fails, though the server is
// back by then) is asked again once that load is over: the browse list and a catalogue alike.
TEST_F(DiscoverControllerTest, AFailedListShownAgainWhileALoadIsStillOutIsAskedAgain) {
    const QString route = QStringLiteral("GET /api/v1/discover/catalog");
    for (const bool catalogue : {false, true}) {
        SCOPED_TRACE(catalogue ? "catalogue" : "browse");
        DiscoverController c{std::make_shared<discover::DiscoverApiService>()};
        const auto load = [&] {
            if (catalogue) c.openCatalog("today");
            else runDetached(c.loadBrowse(true));
        };
        const auto busy = [&] { return catalogue ? c.catalogLoading() : c.loading(); };
        const auto failure = [&] { return catalogue ? c.catalogError() : c.browseError(); };
        const auto rows = [&] { return catalogue ? c.catalogItems() : c.items(); };
        fake.server->fail(route, 503, "away");
        load();
        ASSERT_TRUE(spinUntil([&] { return !busy() && !failure().isEmpty(); }));
        // Sent while the server is away; its failure comes late.
        fake.server->on(route, [](const DiscoverCall&) { return DiscoverAnswer{503, Json{{"code", "away"}, {"message", "away"}}, 200}; });
        const size_t asked = fake.server->callsTo(route).size();
        load();
        ASSERT_TRUE(spinUntil([&] { return fake.server->callsTo(route).size() > asked; }));
        ASSERT_TRUE(busy());
        answerBrowse([](qint64) { return 3; }, 1);
        c.retryFailedBrowse();  // the list is shown again
        EXPECT_TRUE(spinUntil([&] { return !busy() && failure().isEmpty() && !rows().empty(); }));
    }
}

TEST_F(DiscoverControllerTest, BrowseBodyCarriesTheFilters) {
    answerBrowse([](qint64) { return 1; }, 1);
    controller.country.set("west");
    controller.year.set("90s");
    runTask(controller.loadBrowse(true));
    const auto q = fake.server->callsTo("GET /api/v1/discover/catalog").back().query;
    EXPECT_EQ(q.queryItemValue("country"), "US");
    EXPECT_EQ(q.queryItemValue("yearFrom"), "1990");
    EXPECT_EQ(q.queryItemValue("yearTo"), "1999");
    EXPECT_EQ(q.queryItemValue("minVote"), "6.0");
}

TEST_F(DiscoverControllerTest, AResetAskedDuringALoadRunsAfterItWithTheNewestFilters) {
    answerBrowse([](qint64) { return 20; }, 5, 150);
    runDetached(controller.loadBrowse(true));
    ASSERT_TRUE(controller.loading());
    controller.setSort("vote_average.desc");  // asks for a reset while the first one runs
    EXPECT_TRUE(spinUntil([&] { return !controller.loading(); }));
    const auto calls = fake.server->callsTo("GET /api/v1/discover/catalog");
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls.back().query.queryItemValue("sort"), "vote_average.desc");
    EXPECT_EQ(controller.items().size(), 40u);
    EXPECT_EQ(controller.page(), 2);
}

TEST_F(DiscoverControllerTest, AFurtherPageNeverExtendsAReplacedList) {
    answerBrowse([](qint64) { return 20; }, 9);
    runTask(controller.loadBrowse(true));
    answerBrowse([](qint64) { return 20; }, 9, 150);
    runDetached(controller.loadMore());
    controller.resetFilters();
    EXPECT_TRUE(spinUntil([&] { return !controller.loading(); }));
    EXPECT_EQ(ids(controller.items()).front(), 100);
    EXPECT_EQ(controller.items().size(), 40u);
    EXPECT_EQ(controller.page(), 2);
}

TEST_F(DiscoverControllerTest, OnlyTheNewestCatalogueIsShown) {
    fake.server->on("GET /api/v1/discover/catalog", [](const DiscoverCall& call) {
        const bool slow = call.query.queryItemValue("kind") == "trending_day";
        return DiscoverAnswer{200, cataloguePage(slow ? 1 : 500, 3, 1, 1), slow ? 200 : 0};
    });
    controller.openCatalog("today");
    controller.openCatalog("week");
    EXPECT_TRUE(spinUntil([&] { return fake.server->callsTo("GET /api/v1/discover/catalog").size() == 2 && !controller.catalogLoading(); }));
    spinFor(std::chrono::milliseconds(300));
    EXPECT_EQ(ids(controller.catalogItems()).front(), 500);

    // Under the rating source's catalogues, too.
    controller.closeCatalog();
    controller.ratingProvider.set("douban");
    fake.server->on("POST /api/v1/discover/douban/catalogs/movie", [](const DiscoverCall& call) {
        const bool hot = call.body["code"] == "hot";
        return DiscoverAnswer{200, cataloguePage(hot ? 1 : 700, 2, 1, 1), hot ? 200 : 0};
    });
    controller.openCatalog("hot");
    controller.openCatalog("showing");
    EXPECT_TRUE(spinUntil([&] { return fake.server->callsTo("POST /api/v1/discover/douban/catalogs/movie").size() >= 3; }));
    spinFor(std::chrono::milliseconds(300));
    EXPECT_EQ(controller.catalogCode(), "showing");
    EXPECT_EQ(ids(controller.catalogItems()).front(), 700);
    // A catalogue the media type does not offer is not opened.
    controller.openCatalog("weekly_global");
    EXPECT_EQ(controller.catalogCode(), "showing");
}

TEST_F(DiscoverControllerTest, AFilmAndASeriesSharingAnIdStayApart) {
    fake.server->on("GET /api/v1/discover/catalog", [](const DiscoverCall& call) {
        Json page = cataloguePage(5, call.query.queryItemValue("page") == "1" ? 1 : 0, 1, 1, "movie");
        if (call.query.queryItemValue("page") == "1") page["items"].push_back(cataloguePage(5, 1, 1, 1, "tv")["items"][0]);
        return DiscoverAnswer{200, page, 0};
    });
    fake.server->on("GET /api/v1/pt/favorites", [](const DiscoverCall& call) {
        Json rows = Json::array();
        if (call.query.queryItemValue("state") == "watching") rows.push_back({{"id", "fav-1"}, {"mediaId", 5}, {"mediaType", "tv"}});
        return DiscoverAnswer{200, Json{{"items", rows}}, 0};
    });
    runTask(controller.loadBrowse(true));
    ASSERT_EQ(controller.items().size(), 2u);
    runTask(controller.toggleFavorite(MediaRef{5, "tv"}));
    EXPECT_EQ(fake.server->callsTo("POST /api/v1/discover/favorites/set").back().body["mediaType"], "tv");
    EXPECT_EQ(controller.items()[0]["favorited"], false);
    EXPECT_EQ(controller.items()[1]["favorited"], true);
    EXPECT_TRUE(controller.isFavorited(5, "tv"));
    EXPECT_FALSE(controller.isFavorited(5, "movie"));
    // The favourite row's own id never stands for a media id.
    EXPECT_FALSE(controller.isFavorited(discover::CompatApi::_numId("fav-1"), "tv"));

    fake.server->on("GET /api/v1/pt/subscriptions", Json{{"items", {{{"id", "sub-9"}, {"mediaId", 5}, {"mediaType", "movie"}, {"mediaTitle", "x"}}}}});
    runTask(controller.loadSubscriptions());
    EXPECT_TRUE(controller.isSubscribed(5, "movie"));
    EXPECT_FALSE(controller.isSubscribed(5, "tv"));
    EXPECT_EQ(controller.subscriptionIdOf(5, "movie"), discover::CompatApi::_numId("sub-9"));
}

TEST_F(DiscoverControllerTest, RatingsArePatchedByIdAndType) {
    fake.server->on("GET /api/v1/discover/catalog", [](const DiscoverCall& call) {
        Json page = cataloguePage(5, call.query.queryItemValue("page") == "1" ? 1 : 0, 1, 1, "movie");
        if (call.query.queryItemValue("page") == "1") page["items"].push_back(cataloguePage(5, 1, 1, 1, "tv")["items"][0]);
        page["ratingProvider"] = "douban";
        return DiscoverAnswer{200, page, 0};
    });
    fake.server->on("POST /api/v1/discover/douban/enrich", [](const DiscoverCall& call) {
        const double rating = call.body["mediaType"] == "tv" ? 8.8 : 6.1;
        return DiscoverAnswer{200, Json{{"items", {{"5", {{"rating", rating}, {"url", "u"}}}}}}, 0};
    });
    runTask(controller.loadBrowse(true));
    EXPECT_TRUE(spinUntil([&] { return controller.items()[1].value("rating_douban", 0.0) > 0; }));
    EXPECT_EQ(controller.items()[0]["rating_douban"], 6.1);
    EXPECT_EQ(controller.items()[1]["rating_douban"], 8.8);
    EXPECT_EQ(controller.ratingOf(controller.items()[1]), 8.8);
    controller.ratingProvider.set("tmdb");
    EXPECT_EQ(controller.ratingOf(Json{{"rating_douban", 0}, {"vote_average", 7.5}}), 7.5);
    controller.ratingProvider.set("douban");
    EXPECT_EQ(controller.ratingOf(Json{{"rating_douban", 0}, {"vote_average", 7.5}}), std::nullopt);
}

TEST_F(DiscoverControllerTest, ANewSubscriptionCarriesTheMedia) {
    const auto media = MediaRef::of(Json{{"id", 42}, {"media_type", "tv"}, {"title", "Quiet Rivers"}, {"poster_path", "/q.jpg"}});
    ASSERT_TRUE(media);
    EXPECT_TRUE(runTask(controller.subscribe(*media)));
    EXPECT_EQ(fake.server->callsTo("POST /api/v1/pt/subscriptions/upsert").back().body,
              Json({{"mediaId", 42}, {"mediaType", "tv"}, {"posterPath", "/q.jpg"}, {"mediaTitle", "Quiet Rivers"}, {"enabled", true}}));
    EXPECT_FALSE(MediaRef::of(Json{{"id", "42"}}));
}

TEST_F(DiscoverControllerTest, DeletingATaskBackToTheWantedList) {
    fake.server->on("GET /api/v1/pt/downloads",
                    Json{{"items", {{{"id", "t-1"}, {"mediaId", 42}, {"mediaType", "tv"}}, {{"id", "t-2"}, {"name", "no media"}}}}});
    runTask(controller.loadTasks());
    const qint64 withMedia = controller.tasks()[0]["id"], without = controller.tasks()[1]["id"];

    const auto refused = runTask(controller.deleteTask(without, true));
    EXPECT_FALSE(refused.success);
    EXPECT_FALSE(refused.message.isEmpty());
    EXPECT_TRUE(fake.server->callsTo("POST /api/v1/pt/downloads/action").empty());

    EXPECT_TRUE(runTask(controller.deleteTask(withMedia, true)).success);
    EXPECT_EQ(fake.server->callsTo("POST /api/v1/pt/downloads/action").back().body, Json({{"id", "t-1"}, {"action", "remove"}}));
    EXPECT_EQ(fake.server->callsTo("POST /api/v1/discover/favorites/set").back().body,
              Json({{"id", 42}, {"mediaType", "tv"}, {"favorite", true}, {"state", "watching"}}));

    // A failed removal re-adds nothing and says why.
    fake.server->fail("POST /api/v1/pt/downloads/action", 500, "downloader offline");
    const auto failed = runTask(controller.deleteTask(withMedia, true));
    EXPECT_FALSE(failed.success);
    EXPECT_EQ(failed.message, toldByServer(500, "downloader offline"));
    EXPECT_EQ(fake.server->callsTo("POST /api/v1/discover/favorites/set").size(), 1u);
}

TEST_F(DiscoverControllerTest, OnlyTheNewestSearchesApply) {
    fake.server->on("GET /api/v1/discover/search", [](const DiscoverCall& call) {
        const bool slow = call.query.queryItemValue("q") == "old";
        return DiscoverAnswer{200, cataloguePage(slow ? 1 : 900, 2, 1, 1), slow ? 200 : 0};
    });
    runDetached(controller.searchMediaKeyword("old"));
    runTask(controller.searchMediaKeyword("  new "));
    EXPECT_EQ(controller.mediaKeyword(), "new");
    spinFor(std::chrono::milliseconds(300));
    EXPECT_EQ(ids(controller.mediaResults()).front(), 900);
    EXPECT_FALSE(controller.mediaSearching());

    fake.server->on("POST /api/v1/pt/downloads/preview", [](const DiscoverCall& call) {
        const bool slow = call.body["mediaId"] == 1;
        return DiscoverAnswer{200, Json{{"items", {{{"candidate_id", slow ? 1 : 2}}}}}, slow ? 200 : 0};
    });
    runDetached(controller.runSearch(std::nullopt, 1));
    runTask(controller.runSearch(QString(), 2));
    EXPECT_EQ(fake.server->callsTo("POST /api/v1/pt/downloads/preview").back().body, Json({{"keyword", ""}, {"mediaId", 2}}));
    spinFor(std::chrono::milliseconds(300));
    EXPECT_EQ(controller.ptResults()[0]["candidate_id"], 2);
    EXPECT_FALSE(controller.searching());
}

TEST_F(DiscoverControllerTest, FailuresLeaveStateAndReportMessages) {
    fake.server->on("GET /api/v1/pt/downloads", Json{{"items", {{{"id", "t-1"}}}}});
    runTask(controller.loadTasks());
    fake.server->fail("GET /api/v1/pt/downloads", 503, "busy");
    runTask(controller.loadTasks());
    EXPECT_EQ(controller.tasks().size(), 1u);

    fake.server->fail("POST /api/v1/pt/downloads/submit", 409, "already queued");
    const auto submitted = runTask(controller.submitCandidate(3));
    EXPECT_FALSE(submitted.success);
    EXPECT_EQ(submitted.message, toldByServer(409, "already queued"));

    fake.server->on("POST /api/v1/video/source/list", Json{{"items", {{{"id", "s"}, {"path", "/m"}}, "junk", 3}}});
    runTask(controller.loadVideoSources());
    EXPECT_EQ(controller.videoSources().size(), 1u);
}

TEST_F(DiscoverControllerTest, SavingSettingsReadsThemBack) {
    Json stored = settingsAnswer();
    stored["ratingProvider"] = "douban";
    fake.server->on("GET /api/v1/discover/settings", stored);
    fake.server->on("GET /api/v1/discover/catalog", [](const DiscoverCall&) {
        Json page = cataloguePage(1, 1, 1, 1);
        page["ratingProvider"] = "douban";
        return DiscoverAnswer{200, page, 0};
    });
    const auto saved = runTask(controller.saveDiscoverSettings(Json{{"rating_provider", "douban"}}));
    EXPECT_TRUE(saved.success);
    EXPECT_EQ(controller.discoverSettings()["rating_provider"], "douban");
    EXPECT_EQ(controller.ratingProvider(), "douban");
}

}  // namespace
}  // namespace nas::test
