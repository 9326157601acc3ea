/*
 * Runs the client's tracker and feed calls end to end against the test server. Most steps follow a
 * life cycle: create an entry, take its id from the answer, change or use it, then delete it and
 * check the outcome through a list or a refused call. Several counts rest on the data the server
 * is seeded with, so a change there can break these tests. A refusal shows up as an ApiError
 * thrown out of runTask, but a torrent action on an unknown hash reports it in the answer.
 */
#include "live_server_fixture.h"
#include "nas_core/api/json/json_writer.h"
#include "nas_core/api/models/pt.h"
#include "testserver/data/watch_list.h"

namespace nas::test {
namespace {

using PtServer = SignedInApiTest;

TEST_F(PtServer, SitesKeepCredentialsOutOfAnswers) {
    const Json added = runTask(client->ptSiteUpsert(PtSiteUpsertBody{.name = "Nexus", .baseUrl = "https://tracker-b.example",
                                                                      .kind = "nexusphp", .cookie = "uid=7; pass=tracker-secret"}.toJson()));
    const QString id = QString::fromStdString(added.at("item").at("id").get<std::string>());
    const Json sites = runTask(client->ptSiteList());
    // The whole list is searched as text, so the secret is caught under whatever key it might
    // appear.
    EXPECT_EQ(writeJson(sites).find("tracker-secret"), std::string::npos);
    const Json& site = sites.at("items").back();
    EXPECT_TRUE(site.at("hasCookie").get<bool>());
    EXPECT_FALSE(site.at("hasApiKey").get<bool>());

    EXPECT_EQ(runTask(client->ptSiteTest(id)).at("status"), "ok");
    // A change without credentials keeps the stored ones.
    runTask(client->ptSiteUpsert(PtSiteUpsertBody{.kind = "nexusphp", .priority = 5, .id = id}.toJson()));
    EXPECT_EQ(runTask(client->ptSiteTest(id)).at("status"), "ok");
    EXPECT_THROW(runTask(client->ptSiteUpsert(Json{{"kind", "other"}, {"name", "x"}, {"baseUrl", "https://x.example"}})), ApiError);

    runTask(client->ptSiteDelete(Json{{"id", id.toStdString()}}));
    EXPECT_THROW(runTask(client->ptSiteTest(id)), ApiError);
    EXPECT_THROW(runTask(client->ptSiteTest(QStringLiteral("a/b"))), ApiError);  // one segment: no such site, not another route
}

TEST_F(PtServer, PreviewSubmitFollowDownloadAndAct) {
    {
        // Downloads take minutes unless told otherwise.
        std::lock_guard lock(server.state().mutex);
        // Set to 300 ms so that the polling below reaches completed quickly; the enclosing block
        // releases the state lock before the first request.
        server.state().slot<testserver::TrackerKnobs>().downloadMs = 300;
    }
    const Json preview = runTask(client->ptDownloadPreview(Json{{"keyword", "Echo Winter"}, {"year", "2020"}, {"mediaId", 1003}}));
    ASSERT_FALSE(preview.at("items").empty());
    // selected is passed on as the Json value it came as, so the test doesn't depend on the type
    // of a candidate id.
    const Json submitted = runTask(client->ptDownloadSubmit(Json{{"candidateId", preview.at("selected")}, {"paused", false}}));
    const std::string id = submitted.at("id").get<std::string>();
    // Each call starts a new coroutine that fetches the list again. The captures live in the
    // lambda object, not in the coroutine, so the lambda is kept in a named variable that outlives
    // the tasks made from it.
    auto statusOf = [&]() -> QCoro::Task<Json> {
        const Json all = co_await client->ptDownloads();
        for (const auto& d : all.at("items"))
            if (d.at("id") == id) co_return d;
        // An id that is not listed gives an empty object, for which value("status", "") below
        // yields an empty string, so polling goes on instead of throwing.
        co_return Json::object();
    };
    EXPECT_EQ(pollUntil(statusOf, [](const Json& d) { return d.value("status", "") == "completed"; }).at("status"), "completed");
    runTask(client->ptDownloadAction(Json{{"id", id}, {"action", "pause"}}));
    EXPECT_EQ(runTask(statusOf()).at("status"), "paused");
    EXPECT_THROW(runTask(client->ptDownloadAction(Json{{"id", id}, {"action", "explode"}})), ApiError);
    EXPECT_TRUE(runTask(client->ptDownloadSyncStatus()).at("ok").get<bool>());
}

TEST_F(PtServer, SubscriptionsRulesFavouritesAndSettings) {
    const Json sub = runTask(client->ptSubscriptionUpsert(Json{{"mediaId", 1002}, {"mediaType", "tv"}, {"mediaTitle", "Crimson"}, {"enabled", true}}));
    const std::string subId = sub.at("item").at("id").get<std::string>();
    // With an id the upsert changes the existing subscription. Had it added a second one, the list
    // would not be empty after the single delete below.
    runTask(client->ptSubscriptionUpsert(Json{{"id", subId}, {"mediaTitle", "Crimson Winter"}, {"enabled", false}}));
    EXPECT_EQ(runTask(client->ptSubscriptionList()).at("items").back().at("mediaTitle"), "Crimson Winter");
    runTask(client->ptSubscriptionDelete(Json{{"id", subId}}));
    EXPECT_TRUE(runTask(client->ptSubscriptionList()).at("items").empty());

    const Json rule = runTask(client->ptRuleAdd(Json{{"name", "4K"}, {"resolutionOrder", {"2160p"}}}));
    const std::string ruleId = rule.at("item").at("id").get<std::string>();
    runTask(client->ptRuleUpdate(Json{{"name", "4K HDR"}, {"id", ruleId}, {"hdr", "hdr10"}}));
    EXPECT_EQ(runTask(client->ptRuleList()).at("items").back().at("name"), "4K HDR");
    runTask(client->ptRuleDelete(Json{{"id", ruleId}}));

    // The state filter narrows the two favourites of the unfiltered list to one.
    EXPECT_EQ(runTask(client->ptFavoriteList(QStringLiteral("watching"))).at("items").size(), 1u);
    EXPECT_EQ(runTask(client->ptFavoriteList()).at("items").size(), 2u);
    EXPECT_TRUE(runTask(client->ptFavoriteScan()).at("ok").get<bool>());

    const auto before = runTask(client->ptDownloadSettingsGet());
    // Only two keys are set, so the request carries just those; quality is compared with the value
    // read before the change.
    const auto after = runTask(client->ptDownloadSettingsSet({.excludedKeywords = std::vector<QString>{"CAM", "TS"}, .autoDownload = true}));
    EXPECT_TRUE(after.settings.autoDownload);
    EXPECT_EQ(after.settings.excludedKeywords.toVector(), (std::vector<QString>{"CAM", "TS"}));
    EXPECT_EQ(after.settings.quality, before.settings.quality);  // unset keys stay
    EXPECT_THROW(runTask(client->ptDownloadSettingsSet({.scanIntervalMin = -5})), ApiError);
}

TEST_F(PtServer, TorrentsCompleteAndActionsReportUnknownHashes) {
    const Json torrents = runTask(client->ptTorrents());
    ASSERT_EQ(torrents.at("items").size(), 2u);
    EXPECT_GE(torrents.at("items").at(0).at("percent").get<double>(), 1.0);
    // An unknown hash raises no ApiError: the call returns normally with ok false and a message.
    const Json refused = runTask(client->ptTorrentAction(Json{{"hashes", {"nope"}}, {"action", "pause"}}));
    EXPECT_FALSE(refused.at("ok").get<bool>());
    EXPECT_TRUE(refused.at("message").is_string());
    EXPECT_TRUE(runTask(client->ptTorrentAction(Json{{"hashes", {"a1b2c3"}}, {"action", "remove"}, {"deleteLocalData", false}})).at("ok").get<bool>());
    EXPECT_EQ(runTask(client->ptTorrents()).at("items").size(), 1u);
}

TEST_F(PtServer, FeedsEntriesAndTheDownloadedLedger) {
    const Json added = runTask(client->rssAddFeed(Json{{"url", "https://feeds.example/movies.xml"}, {"title", "Movies"}, {"immediate", true}}));
    const std::string feedId = added.at("item").at("id").get<std::string>();
    EXPECT_EQ(runTask(client->rssListFeeds()).at("items").size(), 3u);  // the two seeded feeds and this one
    EXPECT_THROW(runTask(client->rssAddFeed(Json{{"url", "https://feeds.example/movies.xml"}})), ApiError);

    const QString feed = QString::fromStdString(feedId);
    const Json fresh = runTask(client->rssItems(feed, 2, QStringLiteral("new")));
    ASSERT_EQ(fresh.at("items").size(), 2u);
    const std::string guid = fresh.at("items").at(0).at("guid").get<std::string>();
    runTask(client->rssEntryAction(Json{{"id", guid}, {"action", "confirm"}}));
    // This time there is no limit. Two new entries remain after one was confirmed, which fits
    // three at the start, of which the limit of 2 in the first call returned two.
    EXPECT_EQ(runTask(client->rssItems(feed, std::nullopt, QStringLiteral("new"))).at("items").size(), 2u);
    runTask(client->rssRefresh(Json{{"feedId", feedId}}));
    runTask(client->rssFeedAutoDownload(Json{{"id", feedId}, {"enabled", true}}));
    const Json settings = runTask(client->rssFeedSettings(Json{{"id", feedId}, {"immediate", false}}));
    // rssFeedSettings sent only immediate, so autoDownload must still hold the true set by the
    // call before.
    EXPECT_TRUE(settings.at("item").at("autoDownload").get<bool>());

    const Json ledger = runTask(client->rssDownloadedList(QStringLiteral("release"), 10));
    EXPECT_EQ(ledger.at("items").size(), 3u);  // the two seeded entries and the confirmed one
    runTask(client->rssDownloadedDelete(Json{{"id", ledger.at("items").at(0).at("id")}}));
    // Three entries less the one just deleted leaves 2 to clear.
    EXPECT_EQ(runTask(client->rssDownloadedClear()).at("removed"), 2);
    runTask(client->rssRemoveFeed(Json{{"id", feedId}}));
    // Asking for the items of a removed feed gives an empty list, not an error.
    EXPECT_TRUE(runTask(client->rssItems(feed)).at("items").empty());
}

}  // namespace
}  // namespace nas::test
