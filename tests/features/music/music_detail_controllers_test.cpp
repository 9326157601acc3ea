// The album, artist and playlist detail controllers: the kept records and their quiet refreshes, a failure that is
// not "not found", the records emptied for another sign-in, the embedded track lists, the actions on the tracks
// and the two formatters of the detail pages.
#include "features/music/shell/compat/music_registry.h"
#include "features/music/shell/compat/music_text_table.h"
#include "features/music/shell/detail/controller/music_detail_cache.h"
#include "features/music/shell/detail/controller/music_detail_controllers.h"
#include "features/music/shell/detail/service/music_detail_api_service.h"
#include "features/music/shell/detail/view/music_detail_formatters.h"
#include "features/music/shell/play_service/controller/music_play_service_controller.h"
#include "features/music/shell/sub_list/controller/music_sub_list_controller.h"
#include "music_fixture.h"
#include "scripted_engine.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <set>

namespace nas::test {
namespace {

using music::AlbumDetailController;
using music::ArtistDetailController;
using music::MusicDetailCache;
using music::MusicRegistry;
using music::MusicSubListController;
using music::MusicSubListSortBy;
using music::PlaylistDetailController;

TEST(MusicDetailFormattersTest, CountsAndLengths) {
    // Below 10,000 the number is written out, and a negative one reads as 0. The unit is chosen
    // before rounding: 99,999,999 is still counted in 万 and its 9999.9999 rounds to "10000万",
    // while one more makes it "1.0亿".
    const std::pair<qint64, const char*> counts[] = {{0, "0"},          {-5, "0"},          {9'999, "9999"},        {10'000, "1.0万"},
                                                     {12'345, "1.2万"},  {1'234'567, "123万"}, {99'999'999, "10000万"}, {100'000'000, "1.0亿"}};
    for (const auto& [count, expected] : counts) EXPECT_EQ(music::formatCompactCount(count), QString::fromUtf8(expected)) << count;
    // A length of 0 gives an empty text, not "0 秒". Seconds show below a minute and are dropped
    // above it. Past an hour the minutes take two digits: 3,900 seconds are 1 hour and 5 minutes,
    // written 05.
    const std::pair<qint64, const char*> lengths[] = {{0, ""},  {59, "59 秒"}, {60, "1 分钟"}, {2'520, "42 分钟"}, {3'600, "1 小时 00 分"}, {3'900, "1 小时 05 分"}};
    for (const auto& [seconds, expected] : lengths) EXPECT_EQ(music::formatLongDuration(seconds), QString::fromUtf8(expected)) << seconds;
}

TEST(MusicDetailFormattersTest, CountsAndLengthsInAnEnglishInterface) {
    I18n::instance().setLoader(loadLocaleAsset);
    runTask(I18n::instance().load(QStringLiteral("en-US")));
    // English counts in thousands instead of ten thousands. Here too the unit comes before the
    // rounding, so 999,999 gives "1000K" and not "1.0M". 2,500,000,000 is beyond a 32-bit int and
    // needs the qint64.
    const std::pair<qint64, const char*> counts[] = {{0, "0"},           {999, "999"},         {1'000, "1.0K"},         {12'345, "12.3K"},
                                                     {999'999, "1000K"}, {1'234'567, "1.2M"}, {2'500'000'000, "2.5B"}};
    for (const auto& [count, expected] : counts) EXPECT_EQ(music::formatCompactCount(count), QString::fromUtf8(expected)) << count;
    const std::pair<qint64, const char*> lengths[] = {{59, "59 s"}, {2'520, "42 min"}, {3'900, "1 h 05 min"}};
    for (const auto& [seconds, expected] : lengths) EXPECT_EQ(music::formatLongDuration(seconds), QString::fromUtf8(expected)) << seconds;
    EXPECT_EQ(music::countText("music_song_count", 12), QStringLiteral("12 songs"));
    // The language is shared by the whole process; the test above expects Chinese without loading
    // anything, so the English texts must not stay behind.
    I18n::instance().reset();
}

// The number saved picks the form of the sentence. The failures stay at 3, so a singular chosen by
// the wrong number would show: "Saved 1 song" next to "3 could not be saved".
QString musicSavedText(const char* key, qint64 saved) {
    return music::countedParams(key, saved, {{QStringLiteral("count"), QString::number(saved)},
                                             {QStringLiteral("failed"), QStringLiteral("3")},
                                             {QStringLiteral("folder"), QStringLiteral("/home/mira/Music")}});
}

// The music texts with a count: in English exactly one takes the singular ("1 song", "Saved 1 song to …"), every
// other number the plural; Chinese has one form for every number.
TEST(MusicCountTextsTest, OneTakesTheSingularInEnglishAndChineseKeepsItsOneForm) {
    struct Case {
        const char* name;
        // A function and not a finished text, because the same cases are evaluated in English
        // first and again after the language has changed.
        std::function<QString(qint64)> text;
        const char* zero;
        const char* one;
        const char* two;
        const char* chineseOne;
    };
    const Case cases[] = {
        {"songs", [](qint64 n) { return music::countText("music_song_count", n); }, "0 songs", "1 song", "2 songs", "1 首"},
        {"albums", [](qint64 n) { return music::countText("music_album_count", n); }, "0 albums", "1 album", "2 albums", "1 张专辑"},
        {"plays", [](qint64 n) { return music::compactCountText("music_play_count", n); }, "0 plays", "1 play", "2 plays", "1 播放"},
        {"listeners", [](qint64 n) { return music::compactCountText("music_listener_count", n); }, "0 listeners", "1 listener", "2 listeners",
         "1 听众"},
        {"saved", [](qint64 n) { return musicSavedText("music_download_saved", n); }, "Saved 0 songs to /home/mira/Music",
         "Saved 1 song to /home/mira/Music", "Saved 2 songs to /home/mira/Music", "已将 1 首歌曲保存到 /home/mira/Music"},
        {"saved some", [](qint64 n) { return musicSavedText("music_download_saved_some", n); },
         "Saved 0 songs to /home/mira/Music; 3 could not be saved", "Saved 1 song to /home/mira/Music; 3 could not be saved",
         "Saved 2 songs to /home/mira/Music; 3 could not be saved", "已将 1 首歌曲保存到 /home/mira/Music，3 首未能保存"},
    };
    // The loader has to be set before load, which uses it to read the language asked for.
    I18n::instance().setLoader(loadLocaleAsset);
    runTask(I18n::instance().load(QStringLiteral("en-US")));
    for (const Case& c : cases) {
        EXPECT_EQ(c.text(0), QString::fromUtf8(c.zero)) << c.name;
        EXPECT_EQ(c.text(1), QString::fromUtf8(c.one)) << c.name;
        EXPECT_EQ(c.text(2), QString::fromUtf8(c.two)) << c.name;
    }
    // A compact number is written compact and still takes the plural.
    EXPECT_EQ(music::compactCountText("music_play_count", 12'345), QStringLiteral("12.3K plays"));
    // Loading a second language replaces the first without a reset in between.
    runTask(I18n::instance().load(QStringLiteral("zh-CN")));
    for (const Case& c : cases) EXPECT_EQ(c.text(1), QString::fromUtf8(c.chineseOne)) << c.name;
    I18n::instance().reset();
}

// Runs the detail controllers against the test server. Their delayed refreshes do not wait on a
// clock: hooks() collects them and a test fires them when it wants to.
class MusicDetailControllersTest : public MusicServerTest {
protected:
    std::vector<std::function<void()>> pending;  // the delayed refreshes asked for, fired by the test

    void SetUp() override {
        MusicServerTest::SetUp();
        // The kept records belong to the process, so one left by an earlier test would let a page
        // open without the request that a test counts.
        MusicDetailCache::instance().clear();
    }
    // The controllers are closed while the server and the session still exist. Some tests have
    // closed theirs already, so onClose has to bear a second call.
    void TearDown() override {
        for (auto& c : controllers) c->onClose();
        controllers.clear();
        MusicRegistry::instance().reset();
        MusicDetailCache::instance().clear();
        MusicServerTest::TearDown();
    }
    // Takes the place of the timer: the delay is checked and the call stored, so no test has to
    // wait two seconds. The lambda holds the fixture, which is why the controllers are dropped in
    // TearDown and not later.
    music::MusicDetailHooks hooks() {
        return {music::MusicDetailApiService::instance(), [this](int delayMs, std::function<void()> call) {
                    EXPECT_EQ(delayMs, 2000);
                    pending.push_back(std::move(call));
                }};
    }
    // The list keeps the controller alive and has it closed in TearDown even if the test fails
    // halfway. The caller gets its concrete type back, while the list holds the base type.
    template <class T>
    std::shared_ptr<T> start(std::shared_ptr<T> controller) {
        controllers.push_back(controller);
        controller->onInit();
        return controller;
    }
    // The constructor takes the artist first and the album second, the other way round from this
    // helper.
    std::shared_ptr<AlbumDetailController> album(const QString& name, const QString& artist = {}) {
        return start(std::make_shared<AlbumDetailController>(artist, name, hooks()));
    }
    std::shared_ptr<ArtistDetailController> artist(const QString& name) { return start(std::make_shared<ArtistDetailController>(name, hooks())); }
    // Counts from the last clearRequests, not from the start of the test.
    std::size_t albumAsks() { return requestsTo("/compat/album/detail").size(); }
    // The calls are moved out before they run. One that asks for another refresh then adds to a
    // fresh list and does not disturb the loop. The clear is needed because a moved-from vector
    // has no guaranteed content.
    void fireDelayed() {
        auto calls = std::move(pending);
        pending.clear();
        for (auto& call : calls) call();
    }
    // True means that the loading came to an end, by a record or by a failure, so a test still has
    // to check which of the two it was.
    template <class C>
    bool loaded(const C& c) {
        return spinUntil([&] { return c.info().has_value() || c.failed(); });
    }

    // Holds the controllers until TearDown, so a page that a test has closed still exists when its
    // delayed refresh fires.
    std::vector<std::shared_ptr<music::MusicDetailController>> controllers;
};

TEST_F(MusicDetailControllersTest, AFirstAnswerWithoutFiguresIsRefreshedOnceTwoSecondsLaterUnlessThePageClosed) {
    for (const bool closeFirst : {false, true}) {
        SCOPED_TRACE(closeFirst ? "closed before the refresh" : "open");
        // Without this the second round would open from the record kept by the first, and its
        // requests could not be compared.
        MusicDetailCache::instance().clear();
        server.clearRequests();
        pending.clear();
        auto page = album(QStringLiteral("Night Drive"), QStringLiteral("Lanterna Vey"));
        ASSERT_TRUE(loaded(*page));
        ASSERT_TRUE(page->info()->found);
        EXPECT_FALSE(page->failed());
        // The answer came without figures held by the server, which is the reason a refresh is
        // asked for.
        EXPECT_FALSE(page->info()->crowd.cached);
        EXPECT_EQ(albumAsks(), 1u);
        ASSERT_EQ(pending.size(), 1u);
        // The stored call is fired all the same afterwards: a timer that is already running may go
        // off after the page has closed, and the controller has to ignore it.
        if (closeFirst) page->onClose();
        fireDelayed();
        // Leaves time for a request to reach the server; without it the closed case would pass
        // even if one were on its way.
        spinFor(std::chrono::milliseconds(50));
        EXPECT_EQ(albumAsks(), closeFirst ? 1u : 2u);
        page->onClose();
    }
    // Figures the server already holds: one ask, no refresh.
    MusicDetailCache::instance().clear();
    // This answer says that the figures are already held, so there is nothing to come back for.
    server.addKnob({.pathRegex = "/api/v1/music/compat/album/detail", .status = 200,
                    .body = R"({"found":true,"name":"Night Drive","artist":"Lanterna Vey","track_count":3,"crowd":{"cached":true,"playcount":5}})"});
    pending.clear();
    auto cached = album(QStringLiteral("Night Drive"), QStringLiteral("Lanterna Vey"));
    ASSERT_TRUE(loaded(*cached));
    EXPECT_EQ(cached->info()->crowd.playcount, 5);
    EXPECT_TRUE(pending.empty());
}

TEST_F(MusicDetailControllersTest, AFailureIsNotNotFoundAndIsNeverKept) {
    // The request fails: the load-failed state, nothing kept, and a retry asks again.
    server.addKnob({.pathRegex = "/api/v1/music/compat/album/detail", .status = 500, .body = R"({"message":"boom"})", .times = 1});
    auto page = album(QStringLiteral("Night Drive"));
    ASSERT_TRUE(loaded(*page));
    EXPECT_TRUE(page->failed());
    EXPECT_FALSE(page->info());
    // The key is the album, "::" and the artist, so an album opened without an artist ends in the
    // bare "::".
    EXPECT_FALSE(MusicDetailCache::instance().album(QStringLiteral("Night Drive::")));
    // The knob was good for one request, so this second one reaches the library and gets the real
    // album.
    runTask(page->load());
    EXPECT_EQ(albumAsks(), 2u);
    ASSERT_TRUE(page->info());
    EXPECT_TRUE(page->info()->found);
    EXPECT_FALSE(page->failed());

    // An album the library lacks is kept as such: the page opened again shows it at once and refreshes quietly;
    // a refresh that finds it switches to it.
    server.clearRequests();
    auto missing = album(QStringLiteral("No Such Album"));
    ASSERT_TRUE(loaded(*missing));
    ASSERT_TRUE(missing->info());
    EXPECT_FALSE(missing->info()->found);
    // failed() is true for a missing album too. What tells the two apart is info(): a record with
    // found false here, no record at all after a failed request.
    EXPECT_TRUE(missing->failed());
    missing->onClose();
    server.addKnob({.pathRegex = "/api/v1/music/compat/album/detail", .status = 200, .body = R"({"found":true,"name":"No Such Album","track_count":2})", .times = 1});
    auto again = album(QStringLiteral("No Such Album"));
    ASSERT_TRUE(again->info());  // at once, from the kept record
    EXPECT_FALSE(again->info()->found);
    // The kept record and the refreshed one are both valid records, so waiting for info() alone
    // would end too early; the test waits for found to change.
    ASSERT_TRUE(spinUntil([&] { return again->info()->found; }));
    // One request for the first page and one for the quiet refresh of the second.
    EXPECT_EQ(albumAsks(), 2u);
    EXPECT_TRUE(MusicDetailCache::instance().album(QStringLiteral("No Such Album::"))->found);

    // A refresh that fails or finds nothing never replaces a found record.
    server.addKnob({.pathRegex = "/api/v1/music/compat/album/detail", .status = 500, .body = "{}", .times = 1});
    // Asks again on a page that already holds a found record, with the next answer set to fail.
    runTask(again->load());
    spinFor(std::chrono::milliseconds(50));
    EXPECT_TRUE(again->info()->found);
}

TEST_F(MusicDetailControllersTest, TheRecordsAreEmptiedForAnotherSignInOrServer) {
    auto page = artist(QStringLiteral("Lanterna Vey"));
    ASSERT_TRUE(loaded(*page));
    ASSERT_TRUE(MusicDetailCache::instance().artist(QStringLiteral("Lanterna Vey")));
    page->onClose();

    // Another server (a session that is not signed in there).
    TempSettings otherSettings;
    MemoryCredentialStore otherKeychain;
    ApiSession other(otherSettings.store, otherKeychain);
    other.configure(QStringLiteral("http://127.0.0.1:9"));
    // The records belong to one session. Once another is set, looking up the same artist gives
    // nothing, although no one cleared the records by hand.
    music::setMusicSession(&other);
    EXPECT_FALSE(MusicDetailCache::instance().artist(QStringLiteral("Lanterna Vey")));
    // Has to be put back before the test ends, because the other session is a local object.
    music::setMusicSession(session.get());

    // Signing out empties them at once.
    auto second = artist(QStringLiteral("Lanterna Vey"));
    ASSERT_TRUE(loaded(*second));
    // Makes sure there is something to lose, or the check after the logout would prove nothing.
    ASSERT_FALSE(MusicDetailCache::instance().isEmpty());
    runTask(session->logout());
    // Asks the store itself and looks up no record first, so the emptying has to come from the
    // logout and not from a later read.
    EXPECT_TRUE(MusicDetailCache::instance().isEmpty());
}

TEST_F(MusicDetailControllersTest, AlbumsOpenedWithAndWithoutTheirArtistAreKeptApart) {
    auto plain = album(QStringLiteral("Night Drive"));
    auto withArtist = album(QStringLiteral("Night Drive"), QStringLiteral("Lanterna Vey"));
    ASSERT_TRUE(loaded(*plain));
    ASSERT_TRUE(loaded(*withArtist));
    // The tag names the embedded track list. If both pages had the same one, they could end up
    // sharing a list.
    EXPECT_NE(plain->tracksTag(), withArtist->tracksTag());
    EXPECT_EQ(plain->tracksTag(), QStringLiteral("album_tracks::Night Drive::"));
    EXPECT_TRUE(MusicDetailCache::instance().album(QStringLiteral("Night Drive::")));
    EXPECT_TRUE(MusicDetailCache::instance().album(QStringLiteral("Night Drive::Lanterna Vey")));
    // The list asks for the album only; the artist is not passed on.
    const auto bodies = requestsTo("/compat/list");
    ASSERT_FALSE(bodies.empty());
    // The request seen last is examined; both pages ask for the same album, so the body must be
    // the same whichever of them sent it.
    const auto body = nlohmann::json::parse(bodies.back().body);
    EXPECT_EQ(body["albums"], nlohmann::json::array({"Night Drive"}));
    EXPECT_FALSE(body.contains("artists"));
    EXPECT_EQ(body["sort_by"], "album_order");
}

TEST_F(MusicDetailControllersTest, TheArtistListSortsHotDescendingAndSearchesAfterItsPause) {
    auto page = artist(QStringLiteral("Lanterna Vey"));
    MusicSubListController* tracks = page->trackList();
    ASSERT_TRUE(tracks);
    ASSERT_TRUE(spinUntil([&] { return !tracks->loading(); }));
    // Dedupe has to be set in the options of the list and also reach the query for its pages, so
    // both are checked.
    EXPECT_TRUE(tracks->options().dedupe);
    EXPECT_TRUE(tracks->pagingQuery().dedupe);
    EXPECT_EQ(tracks->sortBy(), MusicSubListSortBy::albumOrder);
    // The list starts in album order. Hot turns to descending and asks once; choosing hot again
    // changes nothing and asks nothing; title and album order go back to ascending and ask once
    // each.
    struct Case {
        MusicSubListSortBy sortBy;
        music::MusicSubListSortOrder order;
        std::size_t asks;
    } cases[] = {{MusicSubListSortBy::hot, music::MusicSubListSortOrder::desc, 1},
                 {MusicSubListSortBy::hot, music::MusicSubListSortOrder::desc, 0},
                 {MusicSubListSortBy::title, music::MusicSubListSortOrder::asc, 1},
                 {MusicSubListSortBy::albumOrder, music::MusicSubListSortOrder::asc, 1}};
    for (const Case& c : cases) {
        // Starts the count afresh, so asks is the number of requests caused by this one choice.
        server.clearRequests();
        page->setSortBy(c.sortBy);
        EXPECT_EQ(tracks->sortOrder(), c.order);
        ASSERT_TRUE(spinUntil([&] { return !tracks->loading(); }));
        EXPECT_EQ(requestsTo("/compat/list").size(), c.asks);
    }
    // The page holds the typed text at once, while the list gets it after a pause. Clearing before
    // the pause is over leaves the list's own search text empty.
    page->onSearchChanged(QStringLiteral("Night"));
    EXPECT_EQ(page->search(), QStringLiteral("Night"));
    page->clearSearch();
    EXPECT_TRUE(page->search().isEmpty());
    EXPECT_TRUE(tracks->searchText().isEmpty());
}

TEST_F(MusicDetailControllersTest, SummariesForTheClipboard) {
    // The count arrives as the string "12" and must still be read as a number.
    server.addKnob({.pathRegex = "/api/v1/music/compat/album/detail", .status = 200, .body = R"({"found":true,"name":"Night Drive","track_count":"12"})", .times = 1});
    auto page = album(QStringLiteral("Night Drive"));
    EXPECT_TRUE(page->summaryText().isEmpty());  // no record yet
    // Without a record there is no text, and copying must leave the clipboard alone instead of
    // putting an empty string there.
    page->copySummary();
    EXPECT_TRUE(dialogs->clipboard.isEmpty());
    ASSERT_TRUE(loaded(*page));
    page->copySummary();
    ASSERT_EQ(dialogs->clipboard.size(), 1);
    EXPECT_EQ(dialogs->clipboard.back(), QStringLiteral("Night Drive（12 首）"));

    auto singer = artist(QStringLiteral("Lanterna Vey"));
    ASSERT_TRUE(loaded(*singer));
    // The number of albums comes from the library of the test server, so only the text around it
    // is compared.
    EXPECT_TRUE(singer->summaryText().startsWith(QStringLiteral("Lanterna Vey（")));
    EXPECT_TRUE(singer->summaryText().endsWith(QStringLiteral(" 张专辑）")));

    // An empty list for one request, so the count in the summary below is known to be 0.
    server.addKnob({.pathRegex = "/api/v1/music/compat/list", .status = 200,
                    .body = R"({"items":[],"pagination":{"total":0,"total_pages":0,"page":1,"has_next_page":false}})", .times = 1});
    auto list = start(std::make_shared<PlaylistDetailController>(QStringLiteral("Evening"), 424242, hooks()));
    // A playlist page is waited for through its track list, whose total is what the summary shows.
    ASSERT_TRUE(spinUntil([&] { return !list->trackList()->loading(); }));
    EXPECT_EQ(list->summaryText(), QStringLiteral("Evening（0 首）"));
    EXPECT_TRUE(list->coverUrl().isEmpty());
    // The tag is built from the list's id and not from its title, so two playlists of one name
    // stay apart.
    EXPECT_EQ(list->tracksTag(), QStringLiteral("playlist_tracks::424242"));
    EXPECT_EQ(list->trackList()->options().listId, 424242);
}

TEST_F(MusicDetailControllersTest, ShufflePlaysTheLoadedRowsOnlyAndPlayAllContinuesWithoutDuplicates) {
    auto player = std::make_shared<music::MusicPlayServiceController>([](QObject* owner) { return new music::ScriptedEngine(owner); });
    // Keeps the audio cache out of this test, which is about the queue.
    player->setAudioCacheEnabled(false);
    // The page is not given the player; it has to find it in the registry when it starts to play.
    MusicRegistry::instance().put(player);
    // One artist for the library's tracks and 900 more in bulk make the artist's list longer than
    // the first page of 300.
    withLibrary([](auto& lib) {
        for (auto& t : lib.tracks) t.artist = "Mira Solen";
        lib.bulkTracks = 900;
    });
    auto page = artist(QStringLiteral("Mira Solen"));
    MusicSubListController* tracks = page->trackList();
    // Waits for rows as well as for the end of loading, since a list that has not begun to load is
    // not loading either.
    ASSERT_TRUE(spinUntil([&] { return !tracks->loading() && !tracks->rows().empty(); }));
    ASSERT_EQ(tracks->rows().size(), 300u);

    runTask(page->playShuffled());
    ASSERT_EQ(player->playlist().size(), 300u);
    // The shuffled order cannot be predicted, so the ids are compared as sets. With 300 entries on
    // each side this shows that the queue holds exactly the loaded rows.
    std::set<qint64> shuffled, loaded;
    for (const auto& t : player->playlist()) shuffled.insert(t.id);
    for (const auto& t : tracks->rows()) loaded.insert(t.id);
    EXPECT_EQ(shuffled, loaded);
    // A shuffled queue has no following page, so the player finds nothing to add and its length
    // stays at 300.
    EXPECT_FALSE(runTask(player->_loadMore()));  // nothing after the loaded rows
    EXPECT_EQ(player->playlist().size(), 300u);

    // Replaces the shuffled queue and starts at the first row; this queue does know how to go on.
    runTask(page->playAll());
    EXPECT_EQ(player->currentIndex(), 0);
    // Cleared after playAll, so the one request found below is the one for the next page.
    server.clearRequests();
    EXPECT_TRUE(runTask(player->_loadMore()));
    const auto asked = requestsTo("/compat/list");
    ASSERT_EQ(asked.size(), 1u);
    const auto body = nlohmann::json::parse(asked.front().body);
    // The next page has to be asked for with the same dedupe and artist as the rows already
    // queued; otherwise songs dropped from the first page could come back.
    EXPECT_EQ(body["dedupe"], 1);
    EXPECT_EQ(body["artists"], nlohmann::json::array({"Mira Solen"}));
    // The 300 rows of the next page are added to the 300 already there.
    EXPECT_EQ(player->playlist().size(), 600u);
    // Taken out of the registry before it is closed, so that a lookup can no longer return a
    // closed player.
    MusicRegistry::instance().remove<music::MusicPlayServiceController>({}, true);
    player->onClose();
}

}  // namespace
}  // namespace nas::test
