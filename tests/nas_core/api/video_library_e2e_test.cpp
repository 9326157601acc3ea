// The video library families end to end against the stand-in server over real HTTP.
#include "nas_core/api/models/video_browse.h"
#include "nas_core/api/models/video_collections.h"
#include "nas_core/api/models/video_items.h"
#include "nas_core/api/models/video_libraries.h"
#include "nas_core/api/models/video_scrape.h"
#include "nas_core/api/models/video_series.h"
#include "nas_core/api/models/video_state.h"
#include "nas_core/api/video_large_lists.h"
#include "nas_core/api/video_server_fixture.h"
#include "support/run_task.h"
#include "testserver/data/video_library.h"

#include <QImage>

namespace nas::test {
namespace {

using VideoLibraryE2E = VideoServerTest;

// Drives the client's video library calls against a running test server and checks both the
// decoded answers and the state the server holds afterwards. runTask blocks until a coroutine is
// done, so the steps of a test run in order and later expectations build on earlier writes.
// Googletest makes a new fixture, and with it a new server, for each test, so the counts hold for
// the order of calls inside one test. The viewer does most reads and item edits, the admin creates
// libraries and changes settings, and two checks confirm that a viewer who tries such an admin
// call gets an ApiError.
TEST_F(VideoLibraryE2E, ItemsPageThroughCursorsAndMatchTheCounts) {
    const auto count = runTask(viewer->videoListCount(QStringLiteral("lib-movie")));
    // At 24 items a page, 61 items need at least three requests (24 + 24 + 13), so the loop below
    // has to follow cursors.
    EXPECT_EQ(count.total, 61);
    EXPECT_LT(count.scraped, count.total);
    std::vector<QString> seen;
    // Empty on the first pass, so the first request carries no cursor; a page without nextCursor
    // ends the loop.
    std::optional<QString> cursor;
    do {
        const auto page = runTask(viewer->videoList(QStringLiteral("lib-movie"), 24, {.cursor = cursor}));
        for (const auto& item : page.items) seen.push_back(item.id);
        cursor = page.nextCursor;
    } while (cursor);
    EXPECT_EQ(qint64(seen.size()), count.total);
    // The set drops repeated ids. Together with the count above, this keeps one skipped and one
    // repeated item at a page border from cancelling out.
    EXPECT_EQ(std::set<QString>(seen.begin(), seen.end()).size(), seen.size());

    const auto uhd = runTask(viewer->videoList(std::nullopt, 200, {.mediaType = QStringLiteral("video"), .resolution = QStringLiteral("4k")}));
    // Stops here on an empty page, because the loop below would then pass without checking
    // anything.
    ASSERT_FALSE(uhd.items.empty());
    for (const auto& item : uhd.items) EXPECT_TRUE(item.is4k);

    const auto facets = runTask(viewer->videoFacets(QStringLiteral("lib-jp")));
    EXPECT_FALSE(facets.tags.empty());
    const auto home = runTask(viewer->videoHome());
    EXPECT_EQ(home.sources.size(), 4u);
    // This test saves no progress itself, so the entries come from the data the server starts
    // with.
    EXPECT_FALSE(home.progress.empty());
    const auto stats = runTask(viewer->videoStats());
    EXPECT_EQ(stats.libraries, 4);
    const auto item = runTask(viewer->videoItem(QStringLiteral("m1")));
    EXPECT_EQ(item.title, QStringLiteral("Movie 1"));

    // Posters are real images.
    const auto poster = runTask(viewer->transport()->send(QStringLiteral("GET"), QUrl(server.baseUrl() + QStringLiteral("/api/v1/video/poster?id=m1")),
                                                          {{QStringLiteral("authorization"), QStringLiteral("Bearer ") + server.tokenFor(QStringLiteral("viewer"))}}));
    // fromData gives a null image for bytes it cannot decode, so a JSON error answer fails here
    // although the status is not checked.
    EXPECT_FALSE(QImage::fromData(poster.body()).isNull());
}

TEST_F(VideoLibraryE2E, FavouritesProgressAndWatchedStateRoundTrip) {
    EXPECT_EQ(runTask(viewer->videoFavoriteSet({.ids = {QStringLiteral("m2"), QStringLiteral("m3")}, .favorite = true})).updated, 2);
    const auto favourites = runTask(viewer->videoFavorites());
    EXPECT_TRUE(std::any_of(favourites.items.begin(), favourites.items.end(), [](const VideoItem& i) { return i.id == QStringLiteral("m3"); }));

    // The position travels as text, so 75.25 has to come back with the same digits, while percent
    // is a number.
    const auto saved = runTask(viewer->videoProgressSave({.id = QStringLiteral("m3"), .position = QStringLiteral("75.25"), .percent = 40}));
    EXPECT_EQ(saved.position, QStringLiteral("75.25"));
    // Compares the whole record, so a field that the save answer and a later read report
    // differently fails too.
    EXPECT_EQ(runTask(viewer->videoProgress(QStringLiteral("m3"))), saved);
    const auto unfinished = runTask(viewer->videoProgressList(200, std::nullopt, QStringLiteral("unfinished")));
    EXPECT_TRUE(std::any_of(unfinished.items.begin(), unfinished.items.end(), [](const VideoProgressItem& i) { return i.itemId == QStringLiteral("m3"); }));
    // The m3 entry at 40 percent is unfinished and must stay out of this count.
    EXPECT_EQ(runTask(viewer->videoProgressClear({.onlyFinished = true})).cleared, 1);  // e1 was finished
    // Cleared progress is reported as an error, not as a record at position zero.
    EXPECT_THROW(runTask(viewer->videoProgress(QStringLiteral("e1"))), ApiError);

    // One episode id goes in and expandSeries spreads the mark over the series, which is why e12,
    // not named here, reads as watched below.
    const auto marked = runTask(viewer->videoWatchMark({.ids = {QStringLiteral("e1")}, .watched = true, .expandSeries = true}));
    EXPECT_EQ(marked.items, 12);  // the whole series
    EXPECT_TRUE(runTask(viewer->videoItem(QStringLiteral("e12"))).watched);
}

TEST_F(VideoLibraryE2E, CollectionsAreBuiltMergedAndDeleted) {
    // Without an id the upsert creates a collection; the later upsert passes made.id and changes
    // that same one.
    const auto made = runTask(viewer->videoCollectionUpsert({.name = QStringLiteral("Late"), .kind = QStringLiteral("custom")}));
    EXPECT_EQ(made.items, 0);
    const auto added = runTask(viewer->videoCollectionItemsSet({.id = made.id, .itemIds = {QStringLiteral("m5"), QStringLiteral("m2")}, .action = QStringLiteral("add")}));
    EXPECT_EQ(added.items.size(), 2u);
    const auto renamed = runTask(viewer->videoCollectionUpsert({.id = made.id, .name = QStringLiteral("Late"), .kind = made.kind, .sortOrder = 20}));
    EXPECT_EQ(renamed.sortOrder, 20);
    // The source holds m5 and m2, and m2 is also in the target. A result of 4 means the target had
    // three items and gained just m5: 3 + 2 - 1.
    const auto merged = runTask(viewer->videoCollectionMerge(Json{{"sourceId", made.id.toStdString()}, {"targetId", "col-1"}}));
    EXPECT_EQ(merged.items, 4);  // m2 was there already
    EXPECT_EQ(runTask(viewer->videoCollectionItems(QStringLiteral("col-1"))).items.size(), 4u);
    EXPECT_TRUE(runTask(viewer->videoCollectionDelete({.id = QStringLiteral("col-1")})).ok);
    // The list is empty although only col-1 was deleted by name, so the merge must have removed
    // its source collection as well.
    EXPECT_TRUE(runTask(viewer->videoCollectionList()).items.empty());

    const auto albums = runTask(viewer->videoSmartAlbums());
    ASSERT_EQ(albums.items.size(), 7u);
    const auto uhd = runTask(viewer->videoSmartAlbumItems(QStringLiteral("4k")));
    EXPECT_EQ(uhd.items.size(), 120u);  // capped by the fixed limit
}

TEST_F(VideoLibraryE2E, SeriesGapsDuplicatesAndDeletionTask) {
    const auto series = runTask(viewer->videoSeriesList());
    EXPECT_EQ(series.items.size(), 3u);
    const auto night = runTask(viewer->videoSeriesItems(QStringLiteral("Night Shift"), QStringLiteral("lib-tv"), 500));
    // Missing episodes are grouped by season, so two absent episodes of season 2 make one entry.
    // The assertion also guards the index below.
    ASSERT_EQ(night.missing.size(), 1u);
    EXPECT_EQ(night.missing[0].season, 2);
    // The extra parentheses keep the preprocessor from splitting the macro argument at the comma
    // inside the braces.
    EXPECT_EQ(night.missing[0].episodes.toVector(), (std::vector<qint64>{3, 4}));
    EXPECT_EQ(runTask(viewer->videoSeriesFavorites()).items.size(), 1u);
    EXPECT_FALSE(runTask(viewer->videoActors(QStringLiteral("Quill")))["items"].empty());
    EXPECT_EQ(runTask(viewer->videoActorAvatars(Json{{"names", {"Quill Ambersmith"}}}))["items"].size(), 1u);

    const auto duplicates = runTask(viewer->videoDuplicates(QStringLiteral("lib-movie")));
    ASSERT_EQ(duplicates.groups.size(), 1u);
    EXPECT_EQ(duplicates.groups[0].items.size(), 2u);

    const Json task = runTask(viewer->videoItemsDeleteTask({.ids = {QStringLiteral("m1-copy")}, .permanent = false}));
    // A missing taskId turns into an empty string, which the next assertion catches before any
    // polling starts.
    const QString taskId = QString::fromStdString(task.value("taskId", ""));
    ASSERT_FALSE(taskId.isEmpty());
    // The delete call answers with a task id, so the test polls until the task is done; the
    // duplicate check below relies on the copy being gone.
    EXPECT_TRUE(spinUntil([&] { return runTask(viewer->tasksGet(taskId)).value("state", "") == "done"; }));
    // With m1-copy removed one item is left, and a single item forms no group.
    EXPECT_TRUE(runTask(viewer->videoDuplicates(QStringLiteral("lib-movie"))).groups.empty());
    // An unknown id does not fail the whole call: the answer sorts the ids into done and failed.
    const auto deleted = runTask(viewer->videoItemsDelete({.ids = {QStringLiteral("m2"), QStringLiteral("nope")}}));
    EXPECT_EQ(deleted.done.toVector(), std::vector<QString>{QStringLiteral("m2")});
    EXPECT_EQ(deleted.failed.size(), 1);
}

TEST_F(VideoLibraryE2E, LibrariesTakeBooleanFlagsAndAnswerIntegers) {
    const auto made = runTask(admin->videoLibraryCreate(
        {.name = QStringLiteral("NAS"), .libType = QStringLiteral("movie"),
         .sources = {{.connType = QStringLiteral("smb"), .host = QStringLiteral("10.0.0.5"), .share = QStringLiteral("films"),
                      .username = QStringLiteral("u"), .password = QStringLiteral("secret-pw")}}}));
    ASSERT_TRUE(made.sources.has_value());
    EXPECT_EQ(made.sources->at(0).username, QStringLiteral("u"));
    // Has to be read before the next client call, since back() is the latest request the server
    // has seen.
    const auto created = server.requests().back();
    EXPECT_NE(created.body.find("secret-pw"), std::string::npos);  // the password reaches the server

    // The flags go out as booleans and come back as 0 and 1, hence the integer comparisons below.
    const auto flagged = runTask(admin->videoLibraryFlags({.id = made.id, .showInHome = false, .autoScrape = true}));
    EXPECT_EQ(flagged.showInHome, 0);
    EXPECT_EQ(flagged.autoScrape, 1);
    const auto probe = runTask(admin->videoSourceProbe({.id = made.id, .sourceId = made.sources->at(0).id}));
    EXPECT_EQ(probe.host, QStringLiteral("10.0.0.5"));
    const Json first = runTask(admin->videoScanEnqueue(Json{{"libraryId", made.id.toStdString()}}));
    // Queuing the same library again hands back the task from the first call, marked as reused,
    // instead of a second one.
    const Json again = runTask(admin->videoScanEnqueue(Json{{"libraryId", made.id.toStdString()}}));
    EXPECT_FALSE(first["tasks"][0]["reused"].get<bool>());
    EXPECT_TRUE(again["tasks"][0]["reused"].get<bool>());
    EXPECT_GE(runTask(viewer->videoSourceList())["items"].size(), 5u);

    try {
        runTask(viewer->videoLibraryRemove({.id = made.id}));
        // FAIL records the failure and returns from the test; it throws nothing, so the catch
        // below cannot swallow it.
        FAIL() << "a viewer removed a library";
    } catch (const ApiError& e) {
        EXPECT_TRUE(e.isForbidden());
    }
    // Succeeds only if the library still exists, which shows that the refused call above removed
    // nothing.
    EXPECT_TRUE(runTask(admin->videoLibraryRemove({.id = made.id})).ok);
    EXPECT_EQ(runTask(viewer->videoLibraryList()).items.size(), 4u);
}

TEST_F(VideoLibraryE2E, ScrapingHonoursExclusionAndSettingsRoundTrip) {
    EXPECT_TRUE(runTask(viewer->videoScrapeMatch({.id = QStringLiteral("m4"), .match = false})).ok);
    // An excluded item is no error: the call succeeds and gives the reason in its answer.
    const auto skipped = runTask(viewer->videoScrapeStart({.id = QStringLiteral("m4")}));
    EXPECT_EQ(skipped.status, Json("skipped"));
    EXPECT_EQ(skipped.reason, QStringLiteral("excluded"));
    // Force mode overrides the exclusion set above and takes the given tmdbId, which the next item
    // read confirms.
    const auto forced = runTask(viewer->videoScrapeStart({.id = QStringLiteral("m4"), .mode = QStringLiteral("force"), .mediaType = QStringLiteral("movie"), .tmdbId = 9001}));
    EXPECT_EQ(forced.status, Json("scraped"));
    EXPECT_EQ(runTask(viewer->videoItem(QStringLiteral("m4"))).tmdbId, 9001);
    EXPECT_TRUE(runTask(viewer->videoScrapeCleanup({.id = QStringLiteral("m4")})).cleared);

    const auto batch = runTask(viewer->videoScrapeBatch({.libraryId = QStringLiteral("lib-img")}));
    // The request also carries a limit of 300 by default, so 24 is not a cut-off number.
    EXPECT_EQ(batch.queued, 24);
    EXPECT_TRUE(batch.taskId.has_value());
    EXPECT_TRUE(runTask(viewer->videoScrapeProgress()).contains("latest"));
    EXPECT_TRUE(runTask(viewer->videoScrapeProgressRefresh()).value("ok", false));

    const auto search = runTask(viewer->videoTmdbSearch({.q = QStringLiteral("Heat"), .mediaType = QStringLiteral("movie"), .year = 1995}));
    EXPECT_EQ(search.items.size(), 3u);
    EXPECT_EQ(search.items[2].score, 7.0);
    const auto set = runTask(admin->videoTmdbSettingsSet({.apiKey = QStringLiteral("abcd-1234"), .language = QStringLiteral("zh-CN"), .writeSidecar = true, .minScore = 6}));
    EXPECT_TRUE(set.configured);
    EXPECT_EQ(runTask(viewer->videoTmdbSettingsGet()), set);
    EXPECT_TRUE(runTask(viewer->videoTmdbTest(Json{{"apiKey", "abcd-1234"}})).value("ok", false));

    // The settings are sent back whole: fetch them, change one nested value and put the full
    // object.
    Json settings = runTask(admin->videoSettingsGet());
    settings["subtitle"]["javPass"] = "pw-1";
    const Json saved = runTask(admin->videoSettingsSet(settings));
    EXPECT_EQ(saved["subtitle"]["javPass"], "pw-1");
    EXPECT_EQ(server.requests().back().method, "PUT");
    // Sends the same object the admin has just saved, so the difference lies in the caller and not
    // in the content.
    EXPECT_THROW(runTask(viewer->videoSettingsSet(settings)), ApiError);
    // One verdict per source, in the server's order.
    const Json verdicts = runTask(viewer->videoSubtitleSourcesTest(Json{{"assrtToken", "token-1"}, {"openSubtitlesKey", ""}}))["sources"];
    ASSERT_GE(verdicts.size(), 2u);
    EXPECT_EQ(verdicts[0]["id"], "assrt");
    EXPECT_TRUE(verdicts[0]["ok"].get<bool>());
    EXPECT_FALSE(verdicts[1]["ok"].get<bool>());
    EXPECT_TRUE(runTask(viewer->videoSubtitleFetchLibrary(Json{{"id", "lib-tv"}})).contains("taskId"));
}

TEST_F(VideoLibraryE2E, BrowseAndImageFoldersStayInsideTheLibrary) {
    const auto top = runTask(viewer->videoBrowse(QStringLiteral("lib-img")));
    EXPECT_EQ(top.rootPath, QStringLiteral("/images"));
    ASSERT_FALSE(top.items.empty());
    EXPECT_TRUE(top.items[0].dir);
    const auto trips = runTask(viewer->videoBrowse(QStringLiteral("lib-img"), QStringLiteral("/images/trips")));
    EXPECT_EQ(std::count_if(trips.items.begin(), trips.items.end(), [](const VideoBrowseItem& i) { return !i.dir; }), 8);
    // As text the path begins with the library root, but it resolves to /etc, so comparing
    // prefixes alone would let it through.
    EXPECT_THROW(runTask(viewer->videoBrowse(QStringLiteral("lib-img"), QStringLiteral("/images/../etc"))), ApiError);

    const auto root = runTask(viewer->videoImageFolders(QStringLiteral("lib-img")));
    EXPECT_FALSE(root.parentPath.has_value());
    ASSERT_EQ(root.folders.size(), 2u);
    // The cover is an optional holding raw JSON, so both its presence and its kind are checked
    // before the next line reads it as an item.
    ASSERT_TRUE(root.folders[0].cover && root.folders[0].cover->is_object());
    EXPECT_EQ(VideoItem::fromJson(*root.folders[0].cover).mediaType, QStringLiteral("image"));
    const auto year = runTask(viewer->videoImageFolders(QStringLiteral("lib-img"), QStringLiteral("/images/trips/2024")));
    // One segment for each folder name in the path: images, trips and 2024.
    EXPECT_EQ(year.segments.size(), 3u);
    EXPECT_EQ(year.parentPath, QStringLiteral("/images/trips"));

    const auto removed = runTask(viewer->videoImageFolderDelete({.libraryId = QStringLiteral("lib-img"), .path = QStringLiteral("/images/trips/2024")}));
    EXPECT_EQ(removed.removed, 8);
    EXPECT_THROW(runTask(viewer->videoImageFolderDelete({.libraryId = QStringLiteral("lib-img"), .path = QStringLiteral("/images")})), ApiError);
}

TEST_F(VideoLibraryE2E, CatalogueListsPerformersWorksAndRankings) {
    const Json performers = runTask(viewer->videoJpActorList({.libraryId = QStringLiteral("lib-jp")}));
    ASSERT_EQ(performers["items"].size(), 4u);
    const std::string key = performers["items"][0]["key"];
    const auto works = runTask(videoJpActorWorksOffThread(*viewer, QString::fromUtf8(testserver::VideoLibrary::kBigPerformer), {}, QString::fromStdString(key)));
    EXPECT_EQ(works.items.size(), 2000u);
    EXPECT_EQ(works.answer.value("total", 0), 2000);
    // The items are handed over as typed records in works.items, and answer keeps just the other
    // members, such as total.
    EXPECT_FALSE(works.answer.contains("items"));
    EXPECT_TRUE(runTask(viewer->videoJpActorFavorite(Json{{"name", "Hinata Sakuramochi"}, {"favorite", true}})).value("ok", false));
    EXPECT_TRUE(runTask(viewer->videoJpActorProfile(Json{{"name", "Hinata Sakuramochi"}})).contains("profile"));
    EXPECT_TRUE(runTask(admin->videoJpActorRebuild()).value("ok", false));
    const Json daily = runTask(viewer->videoJpRankMovie(Json{{"period", "daily"}}));
    ASSERT_EQ(daily["items"].size(), 10u);
    // Each ranking row wraps its video in a nested item member, so that member is what gets
    // parsed.
    EXPECT_EQ(VideoItem::fromJson(daily["items"][0]["item"]).rankDaily, 1);
    EXPECT_EQ(runTask(viewer->videoJpRankActor(Json{{"period", "monthly"}}))["items"].size(), 4u);
}

}  // namespace
}  // namespace nas::test
