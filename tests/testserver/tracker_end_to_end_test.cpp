#include "live_server.h"

#include "nas_core/api/models/discover.h"
#include "testserver/data/watch_list.h"

#include <algorithm>
#include <optional>

namespace nas {
namespace {

using test::LiveServer;
using test::runTask;

// The first listed row whose `key` is `value`.
std::optional<Json> rowWith(const Json& answer, const char* key, const Json& value) {
    const Json& items = answer.at("items");
    const auto it = std::find_if(items.begin(), items.end(), [&](const Json& r) { return r.value(key, Json()) == value; });
    if (it == items.end()) return std::nullopt;
    return *it;
}

// The catalogue's favourite switch feeds the tracker's want-to-watch list; a scan starts a download for each watched
// title without one, and a finished download moves the title to the downloaded list.
TEST(TrackerEndToEnd, WatchListScanAndDownloadsFollowEachOther) {
    LiveServer live;
    ASSERT_TRUE(live.started);
    live.withState([](testserver::ServerState& s) { return s.slot<testserver::TrackerKnobs>().downloadMs = 200; });
    const ApiClient bob = live.clientFor(QStringLiteral("bob"));

    runTask(bob.discoverFavoriteSet({.id = 1001, .mediaType = QStringLiteral("movie"), .favorite = true}));
    const Json watching = runTask(bob.ptFavoriteList(QStringLiteral("watching")));
    const auto added = rowWith(watching, "mediaId", 1001);
    ASSERT_TRUE(added);
    EXPECT_EQ(added->at("mediaType"), "movie");
    EXPECT_FALSE(added->at("title").get<std::string>().empty());
    for (const char* key : {"posterPath", "releaseDate", "torrentName", "owned", "taskUpdatedAt"}) EXPECT_TRUE(added->contains(key)) << key;

    // 1003 has a failed download only, 1001 none: both get one; a second scan skips them.
    const Json first = runTask(bob.ptFavoriteScan());
    EXPECT_EQ(first.at("scanned"), 2);
    EXPECT_EQ(first.at("submitted"), 2);
    EXPECT_EQ(first.at("skipped"), 0);
    const Json second = runTask(bob.ptFavoriteScan());
    EXPECT_EQ(second.at("submitted"), 0);
    EXPECT_EQ(second.at("skipped"), 2);

    Json downloads;
    ASSERT_TRUE(test::spinUntil([&] {
        downloads = runTask(bob.ptDownloads());
        const auto task = rowWith(downloads, "mediaId", 1001);
        return task && task->at("status") == "completed";
    }));
    const auto task = rowWith(downloads, "mediaId", 1001);
    EXPECT_EQ(task->at("title"), "");
    EXPECT_FALSE(task->at("candidateTitle").get<std::string>().empty());
    EXPECT_EQ(task->at("downloadedBytes"), task->at("sizeBytes"));
    const auto done = rowWith(runTask(bob.ptFavoriteList(QStringLiteral("downloaded"))), "mediaId", 1001);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->at("torrentName"), task->at("torrentName"));

    runTask(bob.discoverFavoriteSet({.id = 1001, .mediaType = QStringLiteral("movie"), .favorite = false}));
    EXPECT_FALSE(rowWith(runTask(bob.ptFavoriteList()), "mediaId", 1001));
}

TEST(TrackerEndToEnd, DownloadsReportEveryStateAndProgressOverTime) {
    LiveServer live;
    ASSERT_TRUE(live.started);
    const ApiClient bob = live.clientFor(QStringLiteral("bob"));
    const Json seeded = runTask(bob.ptDownloads());
    for (const char* status : {"failed", "added", "paused", "proposed", "seeding"}) EXPECT_TRUE(rowWith(seeded, "status", status)) << status;

    // With the default knob a fresh download is still early after a moment. 5000 names a film and a series.
    const Json preview = runTask(bob.ptDownloadPreview(Json{{"keyword", ""}, {"mediaId", 5000}, {"mediaType", "tv"}}));
    const Json candidate = preview.at("items").at(0);
    EXPECT_EQ(candidate.at("mediaId"), 5000);
    EXPECT_EQ(candidate.at("mediaType"), "tv");
    const Json sent = runTask(bob.ptDownloadSubmit(Json{{"candidateId", candidate.at("candidateId")}, {"paused", false}}));
    const auto task = rowWith(runTask(bob.ptDownloads()), "id", sent.at("id"));
    ASSERT_TRUE(task);
    EXPECT_TRUE(task->at("status") == "added" || task->at("status") == "downloading");
    EXPECT_LT(task->at("progress").get<double>(), 0.5);
    EXPECT_EQ(task->at("mediaType"), "tv");
}

TEST(TrackerEndToEnd, PreviewAnswersAsManyResultsAsTheKnobSays) {
    LiveServer live;
    ASSERT_TRUE(live.started);
    const ApiClient bob = live.clientFor(QStringLiteral("bob"));
    const Json usual = runTask(bob.ptDownloadPreview(Json{{"keyword", "Harbor"}}));
    EXPECT_EQ(usual.at("items").size(), 3u);
    EXPECT_EQ(usual.at("excluded").size(), 1u);
    live.withState([](testserver::ServerState& s) { return s.slot<testserver::TrackerKnobs>().previewResults = 2000; });
    const Json big = runTask(bob.ptDownloadPreview(Json{{"keyword", "Harbor"}}));
    EXPECT_EQ(big.at("items").size(), 2000u);
    EXPECT_EQ(big.at("excluded").size(), 2000u);
    EXPECT_EQ(big.at("sites").size(), 2u);
}

TEST(TrackerEndToEnd, FeedsShowMaskedAddressesAndSettingsReportWhatTheyApplied) {
    LiveServer live;
    ASSERT_TRUE(live.started);
    const ApiClient bob = live.clientFor(QStringLiteral("bob"));
    const Json feeds = runTask(bob.rssListFeeds());
    const auto first = rowWith(feeds, "id", "feed-1");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->at("urlMasked"), "https://feeds.example/tv.xml?passkey=***");
    EXPECT_EQ(first->at("name"), "Example TV releases");
    EXPECT_EQ(first->at("lastFetchStatus"), "ok");
    EXPECT_EQ(rowWith(feeds, "id", "feed-2")->at("lastFetchStatus"), "HTTP 403");

    const auto ledgerSize = [&] { return runTask(bob.rssDownloadedList()).at("items").size(); };
    const std::size_t before = ledgerSize();
    const Json applied = runTask(bob.rssFeedSettings(Json{{"id", "feed-1"}, {"autoDownload", true}}));
    EXPECT_EQ(applied.at("applied"), 3);
    EXPECT_EQ(ledgerSize(), before + 3);
    EXPECT_EQ(runTask(bob.rssFeedSettings(Json{{"id", "feed-1"}, {"autoDownload", true}})).at("applied"), 0);

    const auto led = rowWith(runTask(bob.rssDownloadedList()), "id", "led-1");
    ASSERT_TRUE(led);
    for (const char* key : {"sizeBytes", "downloadTaskId", "infoHash"}) EXPECT_TRUE(led->contains(key)) << key;
}

TEST(TrackerEndToEnd, VideoSourcesNameTheirLibrary) {
    LiveServer live;
    ASSERT_TRUE(live.started);
    const Json sources = runTask(live.clientFor(QStringLiteral("root")).videoSourceList());
    ASSERT_FALSE(sources.at("items").empty());
    for (const Json& row : sources.at("items")) {
        EXPECT_FALSE(row.at("libraryName").get<std::string>().empty());
        EXPECT_FALSE(row.at("mediaType").get<std::string>().empty());
    }
}

}  // namespace
}  // namespace nas
