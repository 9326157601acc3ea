// The performer page and its facet filter button against the stand-in.
#include "features/video/jp/video_jp_actor_grid.h"
#include "features/video/jp/video_jp_actor_page.h"
#include "features/video/jp/video_jp_filter_button.h"
#include "nas_core/detached_task.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/feedback/nas_confirm_dialog.h"
#include "nas_ui/feedback/nas_states.h"
#include "nas_ui/grid/nas_tile_grid.h"
#include "nas_ui/inputs/nas_chip.h"
#include "nas_ui/theme/style_scope.h"
#include "video_catalogue_fixture.h"
#include "support/server_words.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

namespace nas::test {
namespace {

// Drives the performer page and its filter button through their own methods and widgets, then
// checks three things: what the widgets show, what the snacks say and which requests the server
// recorded. Tasks that end by themselves are run to their end, while those that wait for a dialog
// are started detached so the test can click in it. Knobs replace or delay single answers to bring
// about failures and late replies. Request counts only mean something after the matching load has
// ended, so the helpers wait for that before returning.
const QString kBig = QString::fromUtf8(testserver::VideoLibrary::kBigPerformer);

class VideoJpActorPageTest : public VideoCataloguePageTest {
protected:
    // Set by open(), so it is null until then.
    VideoJpActorPage* page = nullptr;

    // Without a library id the page covers all libraries. The wait includes the works because a
    // pinned page loads those instead of the list.
    void open(std::optional<QString> libraryId = QStringLiteral("lib-jp"), std::optional<QString> pinned = std::nullopt) {
        page = host(new VideoJpActorPage(*session, settings.store, true, libraryId, pinned));
        ASSERT_TRUE(spinUntil([&] { return !page->loading() && !page->worksLoading(); }));
    }
    // Returns the list's size when nobody has the name, which is not a valid index.
    size_t indexOf(const QString& name) {
        const auto& all = page->list().actors();
        for (size_t i = 0; i < all.size(); ++i)
            if (jpStr(all[i], "name") == name) return i;
        return all.size();
    }
    // The performer is looked up anew on each call, since a filter change replaces the list. The
    // task runs to its end, so the works are there on return without another wait.
    void openBig() {
        runTask(page->_openActor(page->list().actors()[indexOf(kBig)]));
        ASSERT_FALSE(page->worksLoading());
    }
    // Only visible dialogs count, because a dialog confirmed earlier may still be a child of the
    // window. Gives null when none appears in time.
    ui::NasConfirmDialog* confirmShown() {
        ui::NasConfirmDialog* dialog = nullptr;
        spinUntil([&] {
            for (auto* d : window->findChildren<ui::NasConfirmDialog*>())
                if (d->isVisible()) dialog = d;
            return dialog != nullptr;
        });
        return dialog;
    }
};

TEST_F(VideoJpActorPageTest, TheListReadsEveryFigureAndOnlyFacetChangesReachTheServer) {
    // The "all" in the key is the part that a page opened without a library uses; a page for one
    // library has its id there, as in "video.jp.lib-jp.fanart".
    settings.loadFrom(R"({"guide.seen.v1":true,"video.jp.all.sortBy":"rating"})");
    open(std::nullopt);
    EXPECT_EQ(page->_k("fanart"), "video.jp.all.fanart");
    const auto lists = queriesOf("/api/v1/video/jp_actor/list");
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_FALSE(lists[0].hasQueryItem("libraryId"));
    EXPECT_EQ(page->list().sortBy, "rating");
    EXPECT_EQ(window->findChild<ui::NasIconButton*>("videoJpSort")->effectiveIconColor(), ui::nasTheme(page).colors.primary)
        << "a stored key that is not smart shows the sort as active";

    // The spaces and capitals show that the query is trimmed and compared without regard to case:
    // "  NANAMI " still finds one performer.
    page->setQuery(QStringLiteral("  NANAMI "));
    EXPECT_EQ(page->list()._visibleActors().size(), 1u);
    page->setQuery({});
    page->setFavoritesOnly(true);
    page->setUnwatchedOnly(true);
    page->setFavoritesOnly(false);
    page->setUnwatchedOnly(false);
    EXPECT_EQ(queriesOf("/api/v1/video/jp_actor/list").size(), 1u) << "client-side filters send nothing";

    VideoJpFilter filter;
    filter.resolution = QStringLiteral("4k");
    page->setFilter(filter);
    // Waits for the second list request and for its end, so the last recorded query is the one
    // with the facet.
    ASSERT_TRUE(spinUntil([&] { return queriesOf("/api/v1/video/jp_actor/list").size() == 2 && !page->loading(); }));
    EXPECT_EQ(queriesOf("/api/v1/video/jp_actor/list").back().queryItemValue("resolution"), "4k");
}

// Guards the identity of the search box: if the page rebuilt it when the list turned empty, focus
// would be lost and the later keys would go nowhere.
TEST_F(VideoJpActorPageTest, TypingANameThatMatchesNobodyKeepsTheSearchBoxAndEveryKeyTyped) {
    open();
    auto* search = window->findChild<QLineEdit*>(QStringLiteral("videoJpSearch"));
    ASSERT_NE(search, nullptr);
    search->setFocus();
    ASSERT_TRUE(spinUntil([&] { return search->hasFocus(); }));
    // The first key already matches nobody: the grid gives way to the empty note, the next keys go on into the box.
    QTest::keyClicks(search, QStringLiteral("zzq"));
    // Looked up afresh and compared with the first pointer by address, which tells a kept box from
    // a new one holding the same text.
    const QPointer<QLineEdit> same(window->findChild<QLineEdit*>(QStringLiteral("videoJpSearch")));
    EXPECT_EQ(same.data(), search) << "the search box was made anew while typing";
    ASSERT_TRUE(same);
    EXPECT_EQ(same->text(), QStringLiteral("zzq"));
    EXPECT_TRUE(same->hasFocus());
    EXPECT_NE(window->findChild<QWidget*>(QStringLiteral("videoJpEmpty")), nullptr);
    // Cleared, the performers come back under the same box.
    same->clear();
    EXPECT_TRUE(spinUntil([&] { return window->findChild<QWidget*>(QStringLiteral("videoJpEmpty")) == nullptr; }));
    EXPECT_EQ(window->findChild<QLineEdit*>(QStringLiteral("videoJpSearch")), search);
}

TEST_F(VideoJpActorPageTest, CardsShowOnlyReadablePicturesAndTheStarTogglesTheFavourite) {
    open();
    auto* grid = window->findChild<ui::NasTileGrid*>("videoJpActorGrid");
    ASSERT_NE(grid, nullptr);
    auto* model = static_cast<VideoJpActorModel*>(grid->model());
    // Each card is checked against _coverItemOf: with a cover item the picture comes from the
    // video API, without one from the avatar. Exactly one performer in the data takes the second
    // way.
    int unreadableCovers = 0;
    for (int row = 0; row < model->rowCount(); ++row) {
        const Json& actor = model->actorAt(row);
        const QString thumb = model->index(row).data(ui::kNasTileThumbRole).toString();
        if (_coverItemOf(actor)) {
            EXPECT_TRUE(thumb.contains("/api/v1/video/")) << thumb.toStdString();
        } else {
            ++unreadableCovers;
            EXPECT_TRUE(thumb.contains("/stand-in/video/avatar/")) << "the avatar stands in: " << thumb.toStdString();
        }
    }
    EXPECT_EQ(unreadableCovers, 1);
    // An smb address cannot be loaded as a picture over HTTP, so it gives no URL.
    EXPECT_FALSE(jpPictureUrl(QStringLiteral("smb://nas/avatars/3.jpg")));
    const size_t big = indexOf(kBig);
    ASSERT_LT(big, page->list().actors().size());
    // Taken before the toggle, because the check below wants exactly one step up, meaning one
    // change notice for one star.
    const int revision = page->list().revision();
    runTask(page->_toggleFavorite(big));
    EXPECT_EQ(bodiesTo("/api/v1/video/jp_actor/favorite").back(), (Json{{"name", kBig.toStdString()}, {"favorite", true}}));
    EXPECT_TRUE(page->list().actors()[big]["favorite"].get<bool>());
    EXPECT_EQ(page->list().revision(), revision + 1);

    // Refuses just the next favourite request. The star was set by the toggle above, so this one
    // tries to clear it, and the refusal must leave it set.
    server.addKnob({.pathRegex = "^/api/v1/video/jp_actor/favorite$", .status = 500, .body = R"({"code":"internal","message":"stars offline"})", .times = 1});
    runTask(page->_toggleFavorite(big));
    EXPECT_TRUE(snackShows(toldByServer(500, "stars offline")));
    EXPECT_TRUE(page->list().actors()[big]["favorite"].get<bool>()) << "a refused change keeps the star";
}

TEST_F(VideoJpActorPageTest, WorksOfTheBigPerformerLoadAndTheNewestLoadWins) {
    open();
    openBig();
    EXPECT_EQ(page->works().size(), 2000u);
    EXPECT_NE(window->findChild<QWidget*>("videoJpWorksGrid"), nullptr);
    EXPECT_TRUE(page->selected());

    // The delayed, empty answer is good for one request, so it goes to the first load and the
    // second gets the full list.
    server.addKnob({.pathRegex = "^/api/v1/video/jp_actor/works$", .latencyMs = 500, .status = 200, .body = R"({"items":[]})", .times = 1});
    runDetached(page->_openActor(page->list().actors()[indexOf(kBig)]));
    // Gives the first request time to reach the server and use up the delayed answer before the
    // second is sent.
    spinFor(std::chrono::milliseconds(50));
    runTask(page->_openActor(page->list().actors()[indexOf(kBig)]));
    // The late answer is due after 500 ms, so it has come in by the time of the check. Had it been
    // applied, the count would be 0 instead of 2000.
    spinFor(std::chrono::milliseconds(700));
    EXPECT_EQ(page->works().size(), 2000u) << "the slower earlier load of the same performer is dropped";
    page->_closeActor();
    EXPECT_FALSE(page->selected());
    EXPECT_NE(window->findChild<QWidget*>("videoJpActorGrid"), nullptr);
}

TEST_F(VideoJpActorPageTest, AWorksItemActionReloadsTheWorksWhenItChangedSomething) {
    open();
    openBig();
    auto* grid = window->findChild<ui::NasTileGrid*>("videoJpWorksGrid");
    ASSERT_NE(grid, nullptr);
    // The signal is emitted directly in place of a right click on the first tile.
    emit grid->contextRequested(0, grid->mapToGlobal(QPoint(20, 20)));
    EXPECT_NE(window->findChild<QWidget*>("videoJpWorkMenu"), nullptr);
    // Counted before the action, so that one more request proves the reload that follows the
    // change.
    const size_t worksLoads = requestsTo("/api/v1/video/jp_actor/works").size();
    runTask(page->runWorkAction(QStringLiteral("watched"), page->works()[0]));
    EXPECT_EQ(bodiesTo("/api/v1/video/watch").size(), 1u);
    ASSERT_TRUE(spinUntil([&] { return requestsTo("/api/v1/video/jp_actor/works").size() == worksLoads + 1 && !page->worksLoading(); }));
    EXPECT_EQ(page->works().size(), 2000u);
}

TEST_F(VideoJpActorPageTest, DeletingFilteredWorksChecksFirstAndReportsTheTasksEnd) {
    open();
    openBig();
    // With no filter set the page refuses at once and shows no dialog, so the task can be run to
    // its end.
    runTask(page->_deleteFilteredWorks());
    EXPECT_TRUE(snackShows(tr(QStringLiteral("video.jp.deleteNeedFilter"))));
    VideoJpFilter filter;
    filter.resolution = QStringLiteral("4k");
    // The filter reloads the performers but leaves the open works alone, so the page still holds
    // 2000 and refuses again, this time for the number. Neither refusal sends a delete request.
    page->setFilter(filter);
    ASSERT_TRUE(spinUntil([&] { return !page->loading(); }));
    runTask(page->_deleteFilteredWorks());
    EXPECT_TRUE(snackShows(tr(QStringLiteral("video.jp.deleteTooMany"), {{QStringLiteral("count"), 2000}}))) << "the shown list still has 2000";
    EXPECT_TRUE(requestsTo("/api/v1/video/items/delete-task").empty());

    // Opening the performer again loads the works under the filter. The count must lie between 1
    // and 1999 to get past both refusals.
    openBig();
    const qint64 listed = qint64(page->works().size());
    ASSERT_GT(listed, 0);
    ASSERT_LT(listed, 2000);
    // Short times of 20 and 300 ms, so that the case whose task stays "running" soon gives up
    // waiting and reports it as pending.
    page->setWaitTiming({std::chrono::milliseconds(20), std::chrono::milliseconds(300)});
    const struct {
        const char* task;  // the task as the server reports it on every poll
        QString message;
    } cases[] = {
        {R"({"id":"t","state":"failed","error":"disk busy"})", QStringLiteral("disk busy")},
        {R"({"id":"t","state":"canceled","error":null})", QStringLiteral("canceled")},
        {R"({"id":"t","state":"running"})", tr(QStringLiteral("video.jp.deleteWorksPending"))},
        {R"({"id":"t","state":"done"})", tr(QStringLiteral("video.jp.deleteWorksDone"), {{QStringLiteral("count"), listed}})},
    };
    // Each case starts a deletion under the same task id and lets the polls return one fixed
    // state. The messages differ by state: a failure shows the server's error, a cancel without
    // error text shows the state, and the last two show the page's own words.
    for (const auto& c : cases) {
        server.addKnob({.pathRegex = "^/api/v1/video/items/delete-task$", .status = 200, .body = R"({"taskId":"t-1"})", .times = 1});
        server.addKnob({.pathRegex = "^/api/v1/tasks/t-1$", .status = 200, .body = c.task});
        // Detached, because the task waits for the confirmation that is clicked below.
        runDetached(page->_deleteFilteredWorks());
        auto* confirm = confirmShown();
        ASSERT_NE(confirm, nullptr) << c.task;
        confirm->confirmButton()->click();
        EXPECT_TRUE(snackShows(c.message)) << c.task;
        ASSERT_TRUE(spinUntil([&] { return !page->worksLoading() && !page->loading(); })) << c.task;
        // Both answers are removed here; otherwise this case's task state could also answer the
        // polls of the next one.
        server.clearKnobs();
    }
    const Json sent = bodiesTo("/api/v1/video/items/delete-task").front();
    EXPECT_EQ(sent["ids"].size(), size_t(listed));
    EXPECT_EQ(sent["permanent"], false);
}

TEST_F(VideoJpActorPageTest, APinnedPageOpensThePerformerByNameWithoutTheList) {
    // The blanks around the name must be gone in the profile request checked below.
    open(QStringLiteral("lib-jp"), QStringLiteral("  ") + kBig + QStringLiteral(" "));
    EXPECT_TRUE(page->_pinned());
    EXPECT_TRUE(queriesOf("/api/v1/video/jp_actor/list").empty());
    ASSERT_TRUE(spinUntil([&] { return page->selected() && !page->worksLoading() && !page->works().empty(); }));
    EXPECT_EQ(bodiesTo("/api/v1/video/jp_actor/profile").back(), (Json{{"name", kBig.toStdString()}}));
    EXPECT_EQ(jpInt(*page->selected(), "count"), 2000) << "a count of 0 is filled from the works";
    EXPECT_EQ(jpStr(*page->selected(), "birthplace"), "Hill Village") << "the profile's keys are laid over the name";
    // There is no list to go back to on a pinned page, so the back button is missing while the
    // header stays.
    EXPECT_EQ(window->findChild<QWidget*>("videoJpBack"), nullptr);
    EXPECT_NE(window->findChild<QWidget*>("videoJpActorHeader"), nullptr);
}

class VideoJpFilterButtonTest : public VideoCataloguePageTest {
protected:
    VideoJpFilterButton* button = nullptr;
    // A log of the callbacks in the order they came, so a test can check the order and that
    // nothing else was called.
    std::vector<std::string> calls;

    // The filter callback records the resolution only, so a cleared filter appears as "filter:"
    // with nothing after it.
    void open(VideoJpFilter filter = {}, bool unwatched = false) {
        button = host(new VideoJpFilterButton(*session, {.filter = filter,
                                                         .onChanged = [this](VideoJpFilter f) { calls.push_back("filter:" + f.resolution.toStdString()); },
                                                         .favoritesOnly = false,
                                                         .unwatchedOnly = unwatched,
                                                         .onFavoritesOnlyChanged = [this](bool on) { calls.push_back(on ? "fav:on" : "fav:off"); },
                                                         .onUnwatchedOnlyChanged = [this](bool on) { calls.push_back(on ? "unw:on" : "unw:off"); },
                                                         .libraryId = QStringLiteral("lib-jp")}));
    }
    VideoJpFilterSheet* sheet() {
        VideoJpFilterSheet* shown = nullptr;
        spinUntil([&] { return (shown = window->findChild<VideoJpFilterSheet*>()) != nullptr && shown->isVisible(); });
        return shown;
    }
};

TEST_F(VideoJpFilterButtonTest, OneFacetRequestServesEveryCallerAndAnUnchangedConfirmCallsNothing) {
    // The delay keeps the fetch begun at creation under way when the sheet is opened, so the
    // opening has to join it rather than send a second one.
    server.addKnob({.pathRegex = "^/api/v1/video/facets$", .latencyMs = 300});
    open();
    runDetached(button->_openSheet());
    VideoJpFilterSheet* open = sheet();
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(requestsTo("/api/v1/video/facets").size(), 1u);
    open->findChild<ui::NasButton*>("videoJpFilterOk")->click();
    // Nothing is expected to happen, so there is no condition to wait for; the pause gives a wrong
    // callback time to show up.
    spinFor(std::chrono::milliseconds(100));
    EXPECT_TRUE(calls.empty());
    runTask(button->_load());
    EXPECT_EQ(requestsTo("/api/v1/video/facets").size(), 1u) << "facets are kept once fetched";
}

TEST_F(VideoJpFilterButtonTest, ResetThenConfirmClearsTheFilterAndTheUnwatchedSwitch) {
    VideoJpFilter start;
    start.resolution = QStringLiteral("4k");
    open(start, true);
    EXPECT_TRUE(button->highlighted());
    runDetached(button->_openSheet());
    VideoJpFilterSheet* open = sheet();
    ASSERT_NE(open, nullptr);
    open->findChild<ui::NasButton*>("videoJpFilterReset")->click();
    open->findChild<ui::NasButton*>("videoJpFilterOk")->click();
    // Two calls and no third: favourites were off from the start, so the reset changes nothing
    // there and stays silent.
    ASSERT_TRUE(spinUntil([&] { return calls.size() == 2; }));
    EXPECT_EQ(calls, (std::vector<std::string>{"filter:", "unw:off"}));
}

TEST_F(VideoJpFilterButtonTest, AFailedFetchStillOpensTheSheetWithEmptyGroups) {
    // Every facet request fails here, both the one at creation and the one the opening sends.
    server.addKnob({.pathRegex = "^/api/v1/video/facets$", .status = 500, .body = R"({"code":"internal","message":"x"})"});
    open();
    ASSERT_TRUE(spinUntil([&] { return requestsTo("/api/v1/video/facets").size() == 1; }));
    spinFor(std::chrono::milliseconds(100));  // the fetch at creation has failed
    runDetached(button->_openSheet());
    VideoJpFilterSheet* open = sheet();
    ASSERT_NE(open, nullptr);
    // One label for each of the four facet groups that has nothing to offer.
    EXPECT_EQ(open->findChildren<QLabel*>("noOptions").size(), 4);
    EXPECT_GE(requestsTo("/api/v1/video/facets").size(), 2u) << "the next opening tries again";
    open->findChild<ui::NasChip*>("favoritesOnly")->click();
    // The chip's change is awaited before confirming, since the confirm reports the choice as it
    // stands then. Only the favourites differ from the start, so one call is logged.
    ASSERT_TRUE(spinUntil([&] { return open->choice().favoritesOnly; }));
    open->findChild<ui::NasButton*>("videoJpFilterOk")->click();
    ASSERT_TRUE(spinUntil([&] { return !calls.empty(); }));
    EXPECT_EQ(calls, std::vector<std::string>{"fav:on"});
}

// Needs no page or server: _options turns a facet response into pairs of key and label, in which
// the tag "vr" and the resolution "720" serve as their own labels.
TEST(VideoJpFacetOptions, LabelsFollowTheKeysAndSourcesAreNumbered) {
    VideoFacetsResponse facets;
    facets.resolutions = {{"4k", 1}, {"720", 2}};
    facets.tags = {{"vr", 1}, {"uncensored", 2}};
    facets.sources = {{"src-b", 1}, {"src-a", 1}, {"src-c", 1}};
    const auto tags = _options(VideoJpFacet::tag, facets);
    EXPECT_EQ(tags[0], (std::pair<QString, QString>{"vr", "vr"}));
    EXPECT_EQ(_options(VideoJpFacet::resolution, facets)[1].second, "720");
    const auto sources = _options(VideoJpFacet::source, facets);
    ASSERT_EQ(sources.size(), 3u);
    EXPECT_EQ(sources[2].first, "src-c");
    // Without a facet response there are no options, which is the state after a failed fetch.
    EXPECT_TRUE(_options(VideoJpFacet::genre, std::nullopt).empty());
    EXPECT_EQ(_with(VideoJpFacet::source, "x", {}).sourceId, "x");
}

}  // namespace
}  // namespace nas::test
