// What every video operation puts on the wire: method, path and query in order, body and headers.
#include "nas_core/api/models/video_browse.h"
#include "nas_core/api/models/video_collections.h"
#include "nas_core/api/models/video_items.h"
#include "nas_core/api/models/video_libraries.h"
#include "nas_core/api/models/video_playback.h"
#include "nas_core/api/models/video_scrape.h"
#include "nas_core/api/models/video_series.h"
#include "nas_core/api/models/video_state.h"
#include "support/fake_transport.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

#include <functional>

namespace nas {
namespace {

using Call = std::function<QCoro::Task<void>(const ApiClient&)>;

// Runs client operations against a fake transport and compares the recorded request with the
// expected text. CALL wraps an operation in a function that takes a client, discard gives all of
// them the same result type, and the table pairs each with its method, target and body. The table
// test builds a new fake client for a row, runs the call through ignoringReadErrors and inspects
// the one recorded request. The remaining tests cover what the table leaves out: an argument
// rejected before sending, and how empty, non-object and error answers are treated.
template <class T>
QCoro::Task<void> discard(QCoro::Task<T> task) {
    // Drops the value but lets exceptions through, which ignoringReadErrors depends on. The task
    // is taken by value, so it lives in this coroutine's frame until it has finished.
    co_await std::move(task);
}

// The lambda itself is no coroutine: GCC mishandles initializer lists inside coroutine bodies.
#define CALL(expr) Call([](const ApiClient& c) { return discard(c.expr); })

// One row of the table. Rows are written without member names, so the order of these fields has to
// match the order in the table.
struct VideoWireCase {
    // Printed with a failed check through SCOPED_TRACE; without it a failure in the loop would not
    // say which row it belongs to.
    const char* name;
    // Holds the operation unstarted. The client is passed in when the row runs, so one static
    // table can serve a new client for each row.
    Call call;
    const char* method;
    // Path and query as one encoded string, so the comparison also fixes the order of the
    // parameters and their escaping.
    const char* target;
    // A null pointer differs from "{}": the scrape progress refresh is a POST with no body at all,
    // while the source list and the rebuild send an empty object.
    const char* body;  // nullptr: no body
};

// Sits at namespace scope because the lambda in CALL captures nothing and could not use a local
// variable. The members stand in the order in which the expected body lists them.
const Json kMerge = {{"sourceId", "c1"}, {"targetId", "c2"}};

// Unset optional members are left out, while set ones are sent even when false or empty: an empty
// q becomes a bare key and onlyFinished false is written. The query order belongs to the operation
// and not to the caller, so in the list call limit follows cursor and precedes sortBy. Spaces
// become +, and reserved characters are percent-encoded: "a b&c" turns into a+b%26c. Bodies keep
// the order of their members, as name before favorite shows. Doubles keep a decimal part, so
// minScore 6 is sent as 6.0 and position 0 as 0.0.
const VideoWireCase kCases[] = {
    // items and library lists
    {"list: limit only", CALL(videoList(std::nullopt, 24)), "GET", "/api/v1/video/list?limit=24", nullptr},
    {"list: library, search, cursor", CALL(videoList(QStringLiteral("lib1"), 24, {.q = QStringLiteral("a b&c"), .cursor = QStringLiteral("n2")})),
     "GET", "/api/v1/video/list?libraryId=lib1&q=a+b%26c&cursor=n2&limit=24", nullptr},
    {"list: filters after limit",
     CALL(videoList(std::nullopt, 200, {.sortBy = QStringLiteral("createTime"), .sortOrder = QStringLiteral("desc"),
                                        .years = QStringLiteral("2020,2021"), .watched = QStringLiteral("false")})),
     "GET", "/api/v1/video/list?limit=200&sortBy=createTime&sortOrder=desc&years=2020%2C2021&watched=false", nullptr},
    {"list: empty text is sent as a bare key", CALL(videoList(std::nullopt, 24, {.q = QString()})), "GET",
     "/api/v1/video/list?q&limit=24", nullptr},
    {"list: every filter in order",
     CALL(videoList(QStringLiteral("L"), 60,
                    {.q = QStringLiteral("q"), .mediaType = QStringLiteral("video"), .cursor = QStringLiteral("c"),
                     .sortBy = QStringLiteral("s"), .sortOrder = QStringLiteral("asc"), .years = QStringLiteral("y"),
                     .genres = QStringLiteral("g"), .regions = QStringLiteral("r"), .actor = QStringLiteral("a"),
                     .director = QStringLiteral("d"), .watched = QStringLiteral("true"), .scraped = QStringLiteral("true"),
                     .folderPath = QStringLiteral("/v/x"), .folderMode = QStringLiteral("exact"), .letter = QStringLiteral("B"),
                     .resolution = QStringLiteral("4k"), .jpTag = QStringLiteral("ltx"), .sourceId = QStringLiteral("s1")})),
     "GET",
     "/api/v1/video/list?libraryId=L&q=q&mediaType=video&cursor=c&limit=60&sortBy=s&sortOrder=asc&years=y&genres=g&regions=r"
     "&actor=a&director=d&watched=true&scraped=true&folderPath=%2Fv%2Fx&folderMode=exact&letter=B&resolution=4k&jpTag=ltx&sourceId=s1",
     nullptr},
    {"list count: all", CALL(videoListCount()), "GET", "/api/v1/video/list/count", nullptr},
    {"list count: library", CALL(videoListCount(QStringLiteral("l"))), "GET", "/api/v1/video/list/count?libraryId=l", nullptr},
    {"facets", CALL(videoFacets(QStringLiteral("l"))), "GET", "/api/v1/video/facets?libraryId=l", nullptr},
    {"item: id in the query", CALL(videoItem(QStringLiteral("a/b"))), "GET", "/api/v1/video/item?id=a%2Fb", nullptr},
    {"home", CALL(videoHome()), "GET", "/api/v1/video/home", nullptr},
    {"stats", CALL(videoStats()), "GET", "/api/v1/video/stats", nullptr},
    // favourites, progress, watch state
    {"favorite set", CALL(videoFavoriteSet({.ids = {QStringLiteral("a"), QStringLiteral("b")}, .favorite = false})), "POST",
     "/api/v1/video/favorites/set", R"({"ids":["a","b"],"favorite":false})"},
    {"favorites: fixed limit", CALL(videoFavorites()), "GET", "/api/v1/video/favorites?limit=200", nullptr},
    {"progress", CALL(videoProgress(QStringLiteral("i1"))), "GET", "/api/v1/video/progress?id=i1", nullptr},
    {"progress save without position", CALL(videoProgressSave({.id = QStringLiteral("i1"), .percent = 40})), "POST",
     "/api/v1/video/progress/save", R"({"id":"i1","percent":40})"},
    {"progress save with position", CALL(videoProgressSave({.id = QStringLiteral("i1"), .position = QStringLiteral("61.5"), .percent = 41})),
     "POST", "/api/v1/video/progress/save", R"({"id":"i1","position":"61.5","percent":41})"},
    {"progress list: state", CALL(videoProgressList(200, std::nullopt, QStringLiteral("finished"))), "GET",
     "/api/v1/video/progress/list?state=finished&limit=200", nullptr},
    {"progress list: library", CALL(videoProgressList(300, QStringLiteral("l1"))), "GET",
     "/api/v1/video/progress/list?libraryId=l1&limit=300", nullptr},
    {"progress clear writes false", CALL(videoProgressClear({.onlyFinished = false})), "POST", "/api/v1/video/progress/clear",
     R"({"onlyFinished":false})"},
    {"watch: no expandSeries", CALL(videoWatchMark({.ids = {QStringLiteral("a")}, .watched = true})), "POST", "/api/v1/video/watch",
     R"({"ids":["a"],"watched":true})"},
    {"watch: expandSeries false", CALL(videoWatchMark({.ids = {QStringLiteral("a")}, .watched = true, .expandSeries = false})), "POST",
     "/api/v1/video/watch", R"({"ids":["a"],"watched":true,"expandSeries":false})"},
    // collections and smart albums
    {"collections", CALL(videoCollectionList()), "GET", "/api/v1/video/collections", nullptr},
    {"collection create", CALL(videoCollectionUpsert({.name = QStringLiteral("N"), .kind = QStringLiteral("custom")})), "POST",
     "/api/v1/video/collections/upsert", R"({"name":"N","kind":"custom"})"},
    {"collection reorder",
     CALL(videoCollectionUpsert({.id = QStringLiteral("c1"), .name = QStringLiteral("N"), .kind = QStringLiteral("custom"), .sortOrder = 20})),
     "POST", "/api/v1/video/collections/upsert", R"({"id":"c1","name":"N","kind":"custom","sortOrder":20})"},
    {"collection empty description",
     CALL(videoCollectionUpsert({.id = QStringLiteral("c1"), .name = QStringLiteral("N"), .kind = QStringLiteral("k"), .description = QString()})),
     "POST", "/api/v1/video/collections/upsert", R"({"id":"c1","name":"N","kind":"k","description":""})"},
    {"collection cover",
     CALL(videoCollectionUpsert({.id = QStringLiteral("c1"), .name = QStringLiteral("N"), .kind = QStringLiteral("k"), .coverItemId = QStringLiteral("i9")})),
     "POST", "/api/v1/video/collections/upsert", R"({"id":"c1","name":"N","kind":"k","coverItemId":"i9"})"},
    {"collection delete", CALL(videoCollectionDelete({.id = QStringLiteral("c1")})), "POST", "/api/v1/video/collections/delete",
     R"({"id":"c1"})"},
    {"collection merge", CALL(videoCollectionMerge(kMerge)), "POST", "/api/v1/video/collections/merge",
     R"({"sourceId":"c1","targetId":"c2"})"},
    {"collection items", CALL(videoCollectionItems(QStringLiteral("c1"))), "GET", "/api/v1/video/collections/items?id=c1", nullptr},
    {"collection items set",
     CALL(videoCollectionItemsSet({.id = QStringLiteral("c1"), .itemIds = {QStringLiteral("i1")}, .action = QStringLiteral("remove")})),
     "POST", "/api/v1/video/collections/items", R"({"id":"c1","itemIds":["i1"],"action":"remove"})"},
    {"smart albums", CALL(videoSmartAlbums()), "GET", "/api/v1/video/smart-albums", nullptr},
    {"smart album items", CALL(videoSmartAlbumItems(QStringLiteral("4k"))), "GET", "/api/v1/video/smart-albums/items?key=4k&limit=120",
     nullptr},
    // series, actors, duplicates, deletion
    {"series", CALL(videoSeriesList()), "GET", "/api/v1/video/series?limit=200", nullptr},
    {"series items: name only", CALL(videoSeriesItems(QStringLiteral("Show A"))), "GET", "/api/v1/video/series/items?name=Show+A",
     nullptr},
    {"series items: library and limit", CALL(videoSeriesItems(QStringLiteral("S"), QStringLiteral("l1"), 500)), "GET",
     "/api/v1/video/series/items?name=S&libraryId=l1&limit=500", nullptr},
    {"series favorites", CALL(videoSeriesFavorites()), "GET", "/api/v1/video/series/favorites", nullptr},
    {"actors", CALL(videoActors()), "GET", "/api/v1/video/actors?limit=200", nullptr},
    {"actors: search", CALL(videoActors(QStringLiteral("x"))), "GET", "/api/v1/video/actors?q=x&limit=200", nullptr},
    {"actor avatars", CALL(videoActorAvatars(Json{{"names", {"A"}}})), "POST", "/api/v1/video/actor/avatars", R"({"names":["A"]})"},
    {"duplicates: plain", CALL(videoDuplicates()), "GET", "/api/v1/video/duplicates?limit=200", nullptr},
    {"duplicates: both", CALL(videoDuplicates(QStringLiteral("l1"), QStringLiteral("a|b"))), "GET",
     "/api/v1/video/duplicates?libraryId=l1&limit=200&excludeActors=a%7Cb", nullptr},
    {"delete: no permanent", CALL(videoItemsDelete({.ids = {QStringLiteral("a")}})), "POST", "/api/v1/video/items/delete",
     R"({"ids":["a"]})"},
    {"delete task: permanent false", CALL(videoItemsDeleteTask({.ids = {QStringLiteral("a")}, .permanent = false})), "POST",
     "/api/v1/video/items/delete-task", R"({"ids":["a"],"permanent":false})"},
    // libraries and sources
    {"libraries", CALL(videoLibraryList()), "GET", "/api/v1/video/libraries", nullptr},
    {"library create: empty sources", CALL(videoLibraryCreate({.name = QStringLiteral("M"), .libType = QStringLiteral("movie")})), "POST",
     "/api/v1/video/libraries", R"({"name":"M","libType":"movie","sources":[]})"},
    {"library update",
     CALL(videoLibraryUpdate({.id = QStringLiteral("l1"), .name = QStringLiteral("M"), .libType = QStringLiteral("tv"),
                              .sources = {{.connType = QStringLiteral("local"), .path = QStringLiteral("/v")},
                                          {.connType = QStringLiteral("smb"), .host = QStringLiteral("h"), .share = QStringLiteral("s"),
                                           .username = QStringLiteral("u")}}})),
     "POST", "/api/v1/video/libraries/update",
     R"({"id":"l1","name":"M","libType":"tv","sources":[{"connType":"local","path":"/v"},{"connType":"smb","host":"h","share":"s","username":"u"}]})"},
    {"library flags: sort order", CALL(videoLibraryFlags({.id = QStringLiteral("l1"), .sortOrder = 30})), "POST",
     "/api/v1/video/libraries/flags", R"({"id":"l1","sortOrder":30})"},
    {"library flags: booleans",
     CALL(videoLibraryFlags({.id = QStringLiteral("l1"), .showInHome = true, .audioNormalize = false, .scrapeEnabled = true,
                             .autoScrape = false, .autoSubtitle = false})),
     "POST", "/api/v1/video/libraries/flags",
     R"({"id":"l1","showInHome":true,"audioNormalize":false,"scrapeEnabled":true,"autoScrape":false,"autoSubtitle":false})"},
    {"library remove", CALL(videoLibraryRemove({.id = QStringLiteral("l1")})), "POST", "/api/v1/video/libraries/remove", R"({"id":"l1"})"},
    {"source probe", CALL(videoSourceProbe({.id = QStringLiteral("l1"), .sourceId = QStringLiteral("s1")})), "POST",
     "/api/v1/video/sources/probe", R"({"id":"l1","sourceId":"s1"})"},
    {"scan enqueue", CALL(videoScanEnqueue(Json{{"libraryId", "l1"}})), "POST", "/api/v1/video/scan/enqueue", R"({"libraryId":"l1"})"},
    {"source list", CALL(videoSourceList()), "POST", "/api/v1/video/source/list", "{}"},
    // scraping and settings
    {"scrape: id only", CALL(videoScrapeStart({.id = QStringLiteral("i1")})), "POST", "/api/v1/video/scrape/start", R"({"id":"i1"})"},
    {"scrape: match candidate",
     CALL(videoScrapeStart({.id = QStringLiteral("i1"), .mode = QStringLiteral("force"), .mediaType = QStringLiteral("tv"), .tmdbId = 77})),
     "POST", "/api/v1/video/scrape/start", R"({"id":"i1","mode":"force","mediaType":"tv","tmdbId":77})"},
    {"scrape batch: all libraries", CALL(videoScrapeBatch({})), "POST", "/api/v1/video/scrape/batch", R"({"scope":"missing","limit":300})"},
    {"scrape batch: library", CALL(videoScrapeBatch({.libraryId = QStringLiteral("l1")})), "POST", "/api/v1/video/scrape/batch",
     R"({"libraryId":"l1","scope":"missing","limit":300})"},
    {"scrape match", CALL(videoScrapeMatch({.id = QStringLiteral("i1"), .match = false})), "POST", "/api/v1/video/scrape/match",
     R"({"id":"i1","match":false})"},
    {"scrape cleanup", CALL(videoScrapeCleanup({.id = QStringLiteral("i1")})), "POST", "/api/v1/video/scrape/cleanup", R"({"id":"i1"})"},
    {"scrape progress", CALL(videoScrapeProgress()), "GET", "/api/v1/video/scrape/progress?days=7", nullptr},
    {"scrape progress refresh: POST without body", CALL(videoScrapeProgressRefresh()), "POST", "/api/v1/video/scrape/progress/refresh",
     nullptr},
    {"tmdb search", CALL(videoTmdbSearch({.q = QStringLiteral("Heat"), .mediaType = QStringLiteral("movie")})), "POST",
     "/api/v1/video/tmdb/search", R"({"q":"Heat","mediaType":"movie"})"},
    {"tmdb search: year", CALL(videoTmdbSearch({.q = QStringLiteral("H"), .mediaType = QStringLiteral("tv"), .year = 1995})), "POST",
     "/api/v1/video/tmdb/search", R"({"q":"H","mediaType":"tv","year":1995})"},
    {"tmdb settings get", CALL(videoTmdbSettingsGet()), "GET", "/api/v1/video/tmdb/settings", nullptr},
    {"tmdb settings set: double score",
     CALL(videoTmdbSettingsSet({.apiKey = QStringLiteral("k"), .language = QStringLiteral("zh-CN"), .writeSidecar = true, .minScore = 6})),
     "POST", "/api/v1/video/tmdb/settings", R"({"apiKey":"k","language":"zh-CN","writeSidecar":true,"minScore":6.0})"},
    {"tmdb test", CALL(videoTmdbTest(Json{{"apiKey", "k"}})), "POST", "/api/v1/video/tmdb/test", R"({"apiKey":"k"})"},
    {"settings get", CALL(videoSettingsGet()), "GET", "/api/v1/video/settings", nullptr},
    {"settings set: the one PUT", CALL(videoSettingsSet(Json{{"transcode", {{"hwaccel", "none"}}}})), "PUT", "/api/v1/video/settings",
     R"({"transcode":{"hwaccel":"none"}})"},
    {"subtitle sources test", CALL(videoSubtitleSourcesTest(Json{{"assrtToken", "t"}})), "POST", "/api/v1/video/subtitle/test-sources",
     R"({"assrtToken":"t"})"},
    {"subtitle fetch library", CALL(videoSubtitleFetchLibrary(Json{{"id", "l1"}})), "POST", "/api/v1/video/subtitle/fetch-library",
     R"({"id":"l1"})"},
    // playback
    {"stream url", CALL(videoStreamUrl(QStringLiteral("i1"))), "GET", "/api/v1/video/stream-url?id=i1", nullptr},
    {"session create: required members",
     CALL(playerSessionCreate({.id = QStringLiteral("i1"), .preset = QStringLiteral("1080p_3m"), .codec = QStringLiteral("h264"), .leadMinutes = 3})),
     "POST", "/api/v1/player/sessions", R"({"id":"i1","preset":"1080p_3m","codec":"h264","leadMinutes":3})"},
    {"session create: every member",
     CALL(playerSessionCreate({.id = QStringLiteral("i1"), .preset = QStringLiteral("p"), .codec = QStringLiteral("hevc"),
                               .subtitle = QStringLiteral("zh.srt"), .audioNormalize = true, .audioDownmix = false, .audioIndex = 1,
                               .leadMinutes = 2, .startMs = 5000})),
     "POST", "/api/v1/player/sessions",
     R"({"id":"i1","preset":"p","codec":"hevc","subtitle":"zh.srt","audioNormalize":true,"audioDownmix":false,"audioIndex":1,"leadMinutes":2,"startMs":5000})"},
    {"session get", CALL(playerSessionGet(QStringLiteral("s1"))), "GET", "/api/v1/player/sessions?id=s1", nullptr},
    {"session get: pos 0", CALL(playerSessionGet(QStringLiteral("s1"), 0.0)), "GET", "/api/v1/player/sessions?id=s1&pos=0.0", nullptr},
    {"session get: integral pos", CALL(playerSessionGet(QStringLiteral("s1"), 12345.0)), "GET",
     "/api/v1/player/sessions?id=s1&pos=12345.0", nullptr},
    {"audio tracks", CALL(videoAudioTracks(QStringLiteral("i1"))), "GET", "/api/v1/video/audio-tracks?id=i1", nullptr},
    {"subtitles", CALL(videoSubtitles(QStringLiteral("i1"))), "GET", "/api/v1/video/subtitles?id=i1", nullptr},
    {"subtitle", CALL(videoSubtitle(QStringLiteral("i1"), QStringLiteral("中.srt"))), "GET",
     "/api/v1/video/subtitle?id=i1&name=%E4%B8%AD.srt", nullptr},
    // browse and image folders
    {"browse: top", CALL(videoBrowse(QStringLiteral("l1"))), "GET", "/api/v1/video/browse?libraryId=l1", nullptr},
    {"browse: path", CALL(videoBrowse(QStringLiteral("l1"), QStringLiteral("/a b"))), "GET", "/api/v1/video/browse?libraryId=l1&path=%2Fa+b",
     nullptr},
    {"image folders: top", CALL(videoImageFolders(QStringLiteral("l1"))), "GET", "/api/v1/video/image/folders?libraryId=l1", nullptr},
    {"image folders: path", CALL(videoImageFolders(QStringLiteral("l1"), QStringLiteral("/p"))), "GET",
     "/api/v1/video/image/folders?libraryId=l1&folderPath=%2Fp", nullptr},
    {"image folder delete", CALL(videoImageFolderDelete({.libraryId = QStringLiteral("l1"), .path = QStringLiteral("/p")})), "POST",
     "/api/v1/video/image/folders/delete", R"({"libraryId":"l1","path":"/p"})"},
    // catalogue
    {"actor list: no filter", CALL(videoJpActorList()), "GET", "/api/v1/video/jp_actor/list?limit=500", nullptr},
    {"actor list: every filter",
     CALL(videoJpActorList({.genre = QStringLiteral("g"), .jpTag = QStringLiteral("t"), .libraryId = QStringLiteral("l"),
                            .resolution = QStringLiteral("r"), .sourceId = QStringLiteral("s")})),
     "GET", "/api/v1/video/jp_actor/list?libraryId=l&limit=500&resolution=r&jpTag=t&genre=g&sourceId=s", nullptr},
    {"works: name only", CALL(videoJpActorWorks(QStringLiteral("N"))), "GET", "/api/v1/video/jp_actor/works?name=N&limit=2000", nullptr},
    {"works: key first and filters",
     CALL(videoJpActorWorks(QStringLiteral("N"), {.genre = QStringLiteral("g"), .libraryId = QStringLiteral("l")}, QStringLiteral("k"))),
     "GET", "/api/v1/video/jp_actor/works?key=k&name=N&limit=2000&libraryId=l&genre=g", nullptr},
    {"actor favorite", CALL(videoJpActorFavorite(Json{{"name", "N"}, {"favorite", true}})), "POST", "/api/v1/video/jp_actor/favorite",
     R"({"name":"N","favorite":true})"},
    {"actor profile", CALL(videoJpActorProfile(Json{{"name", "N"}})), "POST", "/api/v1/video/jp_actor/profile", R"({"name":"N"})"},
    {"rebuild: empty object", CALL(videoJpActorRebuild()), "POST", "/api/v1/video/jp_actor/rebuild", "{}"},
    {"rank movie", CALL(videoJpRankMovie(Json{{"period", "daily"}})), "POST", "/api/v1/video/jp_rank/movie", R"({"period":"daily"})"},
    {"rank actor", CALL(videoJpRankActor(Json{{"period", "weekly"}})), "POST", "/api/v1/video/jp_rank/actor", R"({"period":"weekly"})"},
};

// Takes the call by value so that the coroutine frame owns it across the suspension. The client is
// a reference and has to outlive the task, which holds below because runTask blocks until the task
// is done.
QCoro::Task<void> ignoringReadErrors(Call call, const ApiClient& client) {
    try {
        // The request has been recorded by the time the answer is read, so a read error costs the
        // table nothing. Other exceptions, such as ApiError or ArgumentError, are not caught and
        // still fail the test.
        co_await call(client);
    } catch (const RecordTypeError&) {
        // The fake answers {}: record operations fail to read it, which is not what this table checks.
    }
}

// Exact text is compared for method, target and body, so a renamed parameter, a changed order or a
// different number format shows up here. A new operation is covered by adding a row to the table,
// with nullptr as its body if it sends none.
TEST(VideoWire, EveryOperationSendsItsMethodTargetBodyAndHeaders) {
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // A new fake for each row keeps the recorded calls apart; with a shared one the count
        // below would grow from row to row.
        test::FakeClient fake;
        test::runTask(ignoringReadErrors(c.call, fake.client));
        // Exactly one request is allowed, so an operation that sent a second one would fail as
        // well. The check is fatal because last() needs a recorded call, which also means that a
        // failure here ends the loop and leaves the later rows unchecked.
        ASSERT_EQ(fake.transport->calls.size(), 1u);
        // Refers to the record inside the fake, which lives until the end of this pass.
        const auto& call = fake.transport->last();
        EXPECT_EQ(call.method, QString::fromUtf8(c.method));
        // For videoBrowse with the path "/a b" the expected text is
        // /api/v1/video/browse?libraryId=l1&path=%2Fa+b, with the slash and the space already
        // encoded.
        EXPECT_EQ(call.target(), QString::fromUtf8(c.target));
        // The fake client supplies the token tok, and rows without a body must carry it just like
        // the others.
        EXPECT_EQ(call.header(QStringLiteral("authorization")), QStringLiteral("Bearer tok"));
        // Tests the pointer and not the text, so a row expecting "{}" takes this branch.
        if (c.body) {
            // Fatal, because the text and content type checks below make sense only when there is
            // a body.
            ASSERT_TRUE(call.body.has_value());
            // Compares text and not parsed JSON. A parsed comparison would accept reordered
            // members and could treat 6 and 6.0 as equal.
            EXPECT_EQ(call.bodyText(), QString::fromUtf8(c.body));
            EXPECT_EQ(call.header(QStringLiteral("content-type")), QStringLiteral("application/json"));
        } else {
            EXPECT_FALSE(call.body.has_value());
            // A header that was not set reads as empty, so a content type sent without a body is
            // caught here.
            EXPECT_TRUE(call.header(QStringLiteral("content-type")).isEmpty());
        }
    }
}

// A position becomes a decimal number in the query, 12345.0 for example, and NaN has no such form.
// The call therefore has to fail on the client's side.
TEST(VideoWire, NanPositionFailsBeforeSending) {
    test::FakeClient fake;
    // The expected type is ArgumentError, which sets a bad argument apart from a refusal by the
    // server (ApiError) and from an unreadable answer (RecordTypeError).
    EXPECT_THROW(test::runTask(fake.client.playerSessionGet(QStringLiteral("s"), std::nan(""))), ArgumentError);
    // Shows that the argument is checked before the transport is used: the fake would have
    // recorded the request otherwise.
    EXPECT_TRUE(fake.transport->calls.empty());
}

// An answer for the fake to give. The expected result is the same for all of them, so it is not
// part of the row.
struct RawAnswerCase {
    int status;
    const char* body;
};

// Raw operations return the JSON as it is instead of reading it into a record. This pins down
// their fallback: an answer that holds no object is turned into an empty one, without an
// exception.
TEST(VideoWire, RawOperationsGiveAnEmptyObjectForEmptyOrNonObjectAnswers) {
    // In order: no content, valid JSON that is an array, text that is not JSON, and a bare number.
    // The array and the number parse without trouble, so catching parse errors alone would not be
    // enough.
    const RawAnswerCase cases[] = {{204, ""}, {200, "[1,2]"}, {200, "plain text"}, {200, "3"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        test::FakeClient fake;
        // The answer has to be set before the call, which otherwise gets the fake's own default.
        fake.transport->respond(c.status, c.body);
        // Compares with an empty object and not with null, so callers can go on looking up members
        // with defaults, as the end-to-end tests do with value("ok", false).
        EXPECT_EQ(test::runTask(fake.client.videoJpActorRebuild()), Json::object());
    }
}

// The status has to be examined before the body is read as a record. Otherwise a refusal would
// surface as a complaint about a missing member and hide its real cause.
TEST(VideoWire, ErrorStatusRaisesApiErrorBeforeReading) {
    test::FakeClient fake;
    // The body is a valid JSON object but no library list. Reading it first would raise
    // RecordTypeError, which the catch below does not take, so the wrong order fails the test.
    fake.transport->respond(403, R"({"code":"forbidden","message":"admins only"})");
    try {
        test::runTask(fake.client.videoLibraryList());
        // Reached only if the call returns normally. It ends the test with a failure, since the
        // checks in the catch block would otherwise be skipped unnoticed.
        FAIL() << "no error";
    } catch (const ApiError& e) {
        EXPECT_EQ(e.status(), 403);
        // Checks the helper next to the number, since callers such as the library removal test
        // rely on isForbidden instead of comparing with 403.
        EXPECT_TRUE(e.isForbidden());
    }
}

// The counterpart of the raw operations above: a record has required members, so an empty success
// cannot be passed off as a valid item and has to raise an error.
TEST(VideoWire, EmptySuccessFailsRecordOperationsOnTheirFirstKey) {
    test::FakeClient fake;
    // The status is a success, so no ApiError is raised and the failure comes from reading the
    // record.
    fake.transport->respond(200, "");
    try {
        test::runTask(fake.client.videoItem(QStringLiteral("x")));
        FAIL() << "no error";
    } catch (const RecordTypeError& e) {
        // The message names the record and the member, here VideoItem.id, the first one the reader
        // asks for. Reading the members in another order would change this text. The streamed
        // message is printed if the check fails.
        EXPECT_TRUE(e.message().contains(QStringLiteral("VideoItem.id"))) << e.message().toStdString();
    }
}

}  // namespace
}  // namespace nas
