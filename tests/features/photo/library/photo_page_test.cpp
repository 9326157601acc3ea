// The library page against the stand-in: what its loads ask for (ranges, search, order, pages), answers that come
// late or fail, the media-type filter, the year rail and the search box's suggestions and recent searches.
#include "features/photo/library/photo_page.h"
#include "features/photo/library/photo_timeline_model.h"
#include "features/photo/library/photo_timeline_rules.h"
#include "features/photo/library/photo_timeline_tab.h"
#include "features/photo/library/photo_year_rail.h"
#include "nas_ui/feedback/nas_states.h"
#include "nas_ui/grid/nas_tile_grid.h"
#include "nas_ui/inputs/nas_floating_chips.h"
#include "nas_ui/inputs/nas_text_controller.h"
#include "../photo_page_fixture.h"
#include "support/painted_text.h"
#include "support/widest_parts.h"

#include <QAbstractButton>
#include <QDate>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QUrlQuery>

#include <functional>

namespace nas::test {
namespace {

// Each test moves the page one step, lets it settle and then compares the page's items, the
// requests that reached the server and the state over the grid. lastQuery() and number() read the
// newest request, and gridState() turns the widgets over the grid into one word. Page sizes and
// changes to the library are set before open() where the first load must already see them, because
// open() returns with that load done.
class PhotoPageFlowTest : public PhotoPageTest {
protected:
    PhotoPage* open(PhotoPageParams params = {}, QSize size = QSize(1200, 800)) {
        auto* page = host(new PhotoPage(context(), settings.store, params), size);
        settle(page);
        return page;
    }
    // Waits for both kinds of load, since a first page can be followed at once by further ones.
    // The short spin after it lets queued events such as layout and state changes run before the
    // checks.
    void settle(PhotoPage* page) {
        ASSERT_TRUE(spinUntil([&] { return !page->loading() && !page->loadingMore(); }));
        spinFor(20ms);
    }
    // The setting is stored as a JSON number, and runTask() finishes writing it before the page
    // reads it for the limit of its requests.
    void usePageSize(int size) { runTask(settings.store.setString(QStringLiteral("photo.page.size"), Json(size))); }
    // The query of the last request to `path`.
    QUrlQuery lastQuery(const std::string& path) {
        const auto all = requestsMatching(path);
        // An empty query makes number() give 0, so a test can poll for a request that has not been
        // sent yet. QUrlQuery does not read "+" as a blank, which is why the target is rewritten
        // before it is parsed.
        if (all.empty()) return {};
        // Form encoding: "+" stands for a blank.
        const QString target = QString::fromStdString(all.back().target).replace(u'+', QStringLiteral("%20"));
        return QUrlQuery(target.mid(target.indexOf(u'?') + 1));
    }
    // A missing key reads as an empty string and so as 0; it cannot be told from a real 0 here.
    static qint64 number(const QUrlQuery& q, const char* key) { return q.queryItemValue(QLatin1String(key)).toLongLong(); }
    QString gridState(PhotoPage* page) {
        auto* state = page->findChild<QWidget*>(QStringLiteral("photoGridState"));
        // isVisible() is also false while the window is hidden, so "grid" says something only when
        // the window is shown.
        if (!state || !state->isVisible()) return QStringLiteral("grid");
        // The button has to be looked for first: the "no match" state also contains a
        // NasEmptyState, and the checks below could take it for an empty library. What fits none
        // of the checks counts as loading.
        if (state->findChild<QAbstractButton*>(QStringLiteral("photoNoMatchClear"))) return QStringLiteral("noMatch");
        if (qobject_cast<ui::NasErrorState*>(state)) return QStringLiteral("error");
        if (qobject_cast<ui::NasEmptyState*>(state)) return QStringLiteral("empty");
        return QStringLiteral("loading");
    }
};

TEST_F(PhotoPageFlowTest, AYearOrAMonthIsSearchedFromLocalMidnightToTheLastSecond) {
    struct Case {
        int year;
        std::optional<int> month;
        QDate first, next;
    };
    // December has to run over into the next year, February 2024 has 29 days, and a year without a
    // month goes from 1 January to the next 1 January. For December 2023 the range is 1 December
    // 00:00 to 1 January 2024 00:00 less one second, in local time.
    const Case cases[] = {{2023, 12, {2023, 12, 1}, {2024, 1, 1}}, {2024, 2, {2024, 2, 1}, {2024, 3, 1}}, {2022, std::nullopt, {2022, 1, 1}, {2023, 1, 1}}};
    for (const Case& c : cases) {
        // The count of timeline requests below must cover this case's page alone.
        server.clearRequests();
        PhotoPage* page = open({.year = c.year, .month = c.month});
        const QUrlQuery q = lastQuery("/api/v1/photo/search");
        EXPECT_EQ(number(q, "from"), c.first.startOfDay().toSecsSinceEpoch()) << c.year;
        // "to" is inclusive, hence the second taken off; the items below are checked against the
        // open end instead, which comes to the same for whole seconds.
        EXPECT_EQ(number(q, "to"), c.next.startOfDay().toSecsSinceEpoch() - 1) << c.year;
        EXPECT_FALSE(q.hasQueryItem("q"));
        EXPECT_EQ(requestsTo("/api/v1/photo/timeline"), 0) << "the first page is the range, not the timeline";
        EXPECT_EQ(page->visibleYear(), c.year);
        for (const PhotoItem& item : page->items()) {
            EXPECT_GE(item.takenAt, c.first.startOfDay().toSecsSinceEpoch());
            EXPECT_LT(item.takenAt, c.next.startOfDay().toSecsSinceEpoch());
        }
        // Text in the box does not narrow a range.
        page->submitSearch(QStringLiteral("  beach "));
        settle(page);
        // The text is trimmed and kept as the page's query although the request leaves it out.
        EXPECT_EQ(page->query(), "beach");
        EXPECT_FALSE(lastQuery("/api/v1/photo/search").hasQueryItem("q"));
        EXPECT_EQ(requestsTo("/api/v1/photo/search/hybrid"), 0);
        window.reset();
    }
}

TEST_F(PhotoPageFlowTest, PagesFollowTheScrollOneAtATimeUntilTheCursorEnds) {
    usePageSize(30);
    PhotoPage* page = open();
    EXPECT_EQ(number(lastQuery("/api/v1/photo/timeline"), "limit"), 30);
    const int total = library([](testserver::PhotoLibrary& l) { return int(l.items.size()); });
    // More than 90 items make at least four pages of 30, so that there is something left to scroll
    // for.
    ASSERT_GT(total, 90);
    // The first pages come on their own until the cells reach far enough past the view.
    const int afterStart = int(page->items().size());
    EXPECT_GT(afterStart, 30);
    // The page goes on loading until the scroll range exceeds kLoadAhead, which is why more than
    // one page is there before anyone scrolls.
    EXPECT_GT(page->grid()->verticalScrollBar()->maximum(), PhotoPage::kLoadAhead);

    // The delay keeps the further page under way long enough to look at the spinner and to try a
    // second scroll.
    server.addKnob({.pathRegex = "/api/v1/photo/timeline", .latencyMs = 300});
    const int before = requestsTo("/api/v1/photo/timeline");
    QScrollBar* bar = page->grid()->verticalScrollBar();
    bar->setValue(bar->maximum());
    // A second change of position while the page is still loading; it must not send another
    // request.
    bar->setValue(bar->maximum() - 1);
    ASSERT_TRUE(page->loadingMore());
    // The spinner is a row of the model but no photo, so rowCount() exceeds visibleCount() by one.
    EXPECT_EQ(page->model()->rowCount(), page->model()->visibleCount() + 1) << "a spinner cell while the page loads";
    spinFor(50ms);
    EXPECT_EQ(requestsTo("/api/v1/photo/timeline"), before + 1) << "one further page at a time";
    EXPECT_TRUE(lastQuery("/api/v1/photo/timeline").hasQueryItem("cursor"));
    settle(page);
    EXPECT_GT(int(page->items().size()), afterStart);
    server.clearKnobs();

    // The maximum grows with each page, so the bar is set to the new end on each pass. The bound
    // of 100 makes a cursor that does not end fail the check below instead of hanging the test.
    for (int i = 0; i < 100 && page->nextCursor(); ++i) {
        bar->setValue(bar->maximum());
        settle(page);
    }
    EXPECT_FALSE(page->nextCursor());
    EXPECT_EQ(int(page->items().size()), total);
    const int requests = requestsTo("/api/v1/photo/timeline");
    // Setting a scroll bar to the value it already has signals nothing, so it goes to the top
    // first to make the move to the end count.
    bar->setValue(0);
    bar->setValue(bar->maximum());
    spinFor(50ms);
    EXPECT_EQ(requestsTo("/api/v1/photo/timeline"), requests) << "no request once the cursor has ended";
}

TEST_F(PhotoPageFlowTest, OnlyTheNewestLoadLandsAndAFurtherPageExtendsOnlyItsOwnList) {
    usePageSize(30);
    PhotoPage* page = open();
    // A slow further page overtaken by a change of order.
    server.addKnob({.pathRegex = "/api/v1/photo/timeline", .latencyMs = 400, .times = 1});
    QScrollBar* bar = page->grid()->verticalScrollBar();
    bar->setValue(bar->maximum());
    ASSERT_TRUE(page->loadingMore());
    // Only the further page is delayed, by 400 ms, so the first page in the new order is answered
    // ahead of it. The 500 ms spin below outlasts the delay, and an old page that was wrongly
    // appended would show as a break in the order.
    page->toggleOrder();
    EXPECT_FALSE(page->loadingMore()) << "a new first page clears the further page";
    settle(page);
    spinFor(500ms);
    ASSERT_FALSE(page->items().empty());
    EXPECT_TRUE(page->ascending());
    for (std::size_t i = 1; i < page->items().size(); ++i)
        ASSERT_LE(page->items()[i - 1].takenAt, page->items()[i].takenAt) << "no page of the newest-first list got in at " << i;

    // A slow search overtaken by clearing the box.
    server.addKnob({.pathRegex = "/api/v1/photo/search/hybrid", .latencyMs = 400});
    page->submitSearch(QStringLiteral("beach"));
    // Gives the search time to leave. Were the box cleared before that, no late answer would exist
    // to be dropped.
    spinFor(30ms);
    page->clearSearch();
    settle(page);
    // Taken once the load after clearing has landed. The spin that follows is longer than the 400
    // ms delay, so a late answer would have changed the list by then.
    const auto cleared = page->items();
    spinFor(500ms);
    EXPECT_EQ(page->items().size(), cleared.size());
    EXPECT_TRUE(page->hybridTags().isEmpty()) << "the late hybrid answer was dropped";
    EXPECT_EQ(page->query(), "");
}

TEST_F(PhotoPageFlowTest, AFailedLoadShowsTheErrorAndKeepsTheItemsUntilTheRetry) {
    usePageSize(30);
    PhotoPage* page = open();
    const std::size_t loaded = page->items().size();
    server.addKnob({.pathRegex = "/api/v1/photo/timeline", .status = 500, .body = R"({"code":"BOOM","message":"disk asleep"})"});
    // Changing the order starts a new first page. When that one fails the error covers the grid,
    // unlike a failed further page, which is told in a snack. The items stay loaded beneath the
    // error.
    page->toggleOrder();
    settle(page);
    ASSERT_TRUE(page->error());
    EXPECT_TRUE(page->error()->contains("disk asleep")) << page->error()->toStdString();
    EXPECT_EQ(gridState(page), "error");
    EXPECT_EQ(page->items().size(), loaded);
    auto* state = page->findChild<ui::NasErrorState*>();
    ASSERT_TRUE(state);
    // The button repeats the failed load, so the knob must be gone before it is pressed.
    server.clearKnobs();
    state->retryButton()->click();
    settle(page);
    EXPECT_FALSE(page->error());
    EXPECT_EQ(gridState(page), "grid");

    // A malformed page fails the same way.
    server.addKnob({.pathRegex = "/api/v1/photo/timeline", .status = 200, .body = R"({"items": 5})"});
    // The answer has status 200, but "items" is a number and not a list. Toggling the order is
    // just the way to start another first load.
    page->toggleOrder();
    settle(page);
    EXPECT_TRUE(page->error());
}

// A further page that fails leaves the cells on screen with their pictures and tells the failure in a snack; no
// further page is asked while the page stays as it is, and the page asks again once it is shown again.
TEST_F(PhotoPageFlowTest, AFailedFurtherPageKeepsTheGridAndIsAskedAgainWhenThePageIsShownAgain) {
    usePageSize(30);
    PhotoPage* page = open();
    const std::size_t loaded = page->items().size();
    // Without a further page to ask for, the scroll below would send nothing and the failure could
    // not happen.
    ASSERT_TRUE(page->nextCursor());
    server.addKnob({.pathRegex = "/api/v1/photo/timeline", .status = 500, .body = R"({"code":"BOOM","message":"disk asleep"})"});
    const int before = requestsTo("/api/v1/photo/timeline");
    QScrollBar* bar = page->grid()->verticalScrollBar();
    bar->setValue(bar->maximum());
    settle(page);
    ASSERT_EQ(requestsTo("/api/v1/photo/timeline"), before + 1);
    EXPECT_EQ(gridState(page), "grid");
    EXPECT_FALSE(page->error());
    EXPECT_EQ(page->items().size(), loaded);
    EXPECT_TRUE(spinUntil([&] { return snack().contains("disk asleep"); })) << snack().toStdString();
    // One step back and then to the end again, because setting the unchanged maximum would signal
    // no scroll at all.
    bar->setValue(bar->maximum() - 1);
    bar->setValue(bar->maximum());
    spinFor(100ms);
    EXPECT_EQ(requestsTo("/api/v1/photo/timeline"), before + 1) << "asked again on every scroll while it fails";

    // The server works again before the window is hidden, so the retry can succeed. The count
    // after hiding shows that neither the recovery nor the hiding sends a request; being shown
    // does.
    server.clearKnobs();
    window->hide();
    spinFor(50ms);  // the page sees itself hidden on the turn after
    EXPECT_EQ(requestsTo("/api/v1/photo/timeline"), before + 1);
    window->show();
    ASSERT_TRUE(spinUntil([&] { return page->items().size() > loaded; }));
    settle(page);
    EXPECT_EQ(gridState(page), "grid");
    EXPECT_FALSE(page->error());
}

TEST_F(PhotoPageFlowTest, AFilterThatHidesEverythingLoadsOnUntilSomethingShowsOrTheListEnds) {
    usePageSize(20);
    // Only the oldest item is a panorama.
    library([](testserver::PhotoLibrary& l) {
        // Square pictures do not count as panoramas. The last item alone becomes 5000 by 1000,
        // five times as wide as high, so the single match sits at the very end of the list.
        for (auto& e : l.items) e.width = e.height = 1000;
        l.items.back().width = 5000;
    });
    PhotoPage* page = open();
    const int total = library([](testserver::PhotoLibrary& l) { return int(l.items.size()); });
    page->setMediaType(PhotoMediaType::panorama);
    // Checked before the event loop turns again: the filter already hides what is loaded, but the
    // pages still to come may hold a match.
    EXPECT_NE(gridState(page), "empty") << "no empty state while pages remain";
    // The match is on the last page and each page brings 20 items, so the whole library has to
    // load first, hence the longer limit.
    ASSERT_TRUE(spinUntil([&] { return page->model()->visibleCount() == 1; }, 20s));
    settle(page);
    EXPECT_EQ(int(page->items().size()), total);
    EXPECT_EQ(gridState(page), "grid");

    // The filter works on the items already loaded, and by now that is the whole library, so the
    // result can be read at once without settling.
    page->setMediaType(PhotoMediaType::video);
    const int videos = int(page->visibleItems().size());
    EXPECT_GT(videos, 0);
    for (const PhotoItem& item : page->visibleItems()) EXPECT_EQ(item.mediaKind, "video");
    library([](testserver::PhotoLibrary& l) {
        for (auto& e : l.items) e.mediaKind = "image";
    });
    page->bootstrap();
    settle(page);
    // The page loads on by itself while the filter leaves nothing to show, so the loop only waits
    // and does not scroll. It gives up after 200 turns of 20 ms, about four seconds.
    for (int i = 0; i < 200 && page->nextCursor(); ++i) spinFor(20ms);
    settle(page);
    EXPECT_EQ(gridState(page), "noMatch") << "an exhausted list with nothing of the chosen type";
}

// A search, filter or period that matches nothing says so and offers every photo again; only a library with
// nothing in it says it has no photos yet.
TEST_F(PhotoPageFlowTest, NothingMatchingSaysSoAndOffersEveryPhotoAgain) {
    PhotoPage* page = open();
    const int shown = int(page->items().size());
    ASSERT_GT(shown, 0);
    struct Case {
        const char* what;
        std::function<void()> narrow;
    };
    // The two ways of narrowing reach the page differently, one through the search text and one
    // through a year and month before the library's photos. Both have to end in the same state.
    const Case cases[] = {
        {"search", [&] { page->submitSearch(QStringLiteral("zzz-nothing-like-it")); }},
        {"period", [&] { page->_filterRange(1990, 3); }},
    };
    // The cases share one page, so the button in the first case must bring back everything for the
    // second to start clean.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.narrow();
        settle(page);
        ASSERT_EQ(gridState(page), "noMatch");
        auto* state = page->findChild<QWidget*>(QStringLiteral("photoGridState"));
        auto* empty = state->findChild<ui::NasEmptyState*>();
        ASSERT_TRUE(empty);
        EXPECT_TRUE(test::shownTexts(empty).contains(tr("ui.photo.059")));
        EXPECT_EQ(empty->detailLabel()->text(), tr("photo.noMatch.detail"));
        auto* clear = state->findChild<QAbstractButton*>(QStringLiteral("photoNoMatchClear"));
        ASSERT_TRUE(clear);
        clear->click();
        settle(page);
        EXPECT_EQ(gridState(page), "grid");
        EXPECT_TRUE(page->query().isEmpty());
        EXPECT_TRUE(page->searchController()->text().isEmpty());
        // A period sets both the year and the range. If either stayed behind, the next load would
        // still be narrowed although the box looks empty.
        EXPECT_FALSE(page->year());
        EXPECT_FALSE(page->rangeFrom());
        EXPECT_EQ(int(page->items().size()), shown);
    }

    // Nothing narrows the page now, so the same lack of results must be told as an empty library
    // and not as "no match".
    library([](testserver::PhotoLibrary& l) { l.items.clear(); });
    page->bootstrap();
    settle(page);
    EXPECT_EQ(gridState(page), "empty") << "an empty library says it has no photos yet";
}

TEST_F(PhotoPageFlowTest, TheYearRailShowsPlausibleYearsAndChoosesOne) {
    PhotoPage* page = open();
    auto* rail = page->findChild<PhotoYearRail*>();
    ASSERT_TRUE(rail);
    ASSERT_TRUE(rail->isVisible());
    ASSERT_FALSE(rail->ticks().empty());
    const int year = rail->ticks().back().year;
    auto* tick = rail->findChild<QAbstractButton*>(QStringLiteral("yearTick:%1").arg(year));
    ASSERT_TRUE(tick);
    tick->click();
    // The year's search may start after the click returns: wait for it to reach the server.
    ASSERT_TRUE(spinUntil([&] { return number(lastQuery("/api/v1/photo/search"), "from") != 0; }));
    settle(page);
    EXPECT_EQ(page->year(), year);
    const QUrlQuery q = lastQuery("/api/v1/photo/search");
    EXPECT_EQ(number(q, "from"), QDate(year, 1, 1).startOfDay().toSecsSinceEpoch());
    // The bounds of the request are local midnights, so the items are checked by their local year
    // as well; in UTC a photo taken near New Year could fall into the neighbouring year.
    for (const PhotoItem& item : page->items()) EXPECT_EQ(photoLocalYear(item.takenAt), year);

    // The tick for the whole timeline carries the translated word in its object name where the
    // others have their year.
    rail->findChild<QAbstractButton*>(QStringLiteral("yearTick:") + nas::tr(QStringLiteral("photo.timeline.all")))->click();
    // As above, the timeline's request may start after the click returns.
    EXPECT_TRUE(spinUntil([&] { return requestsTo("/api/v1/photo/timeline") > 1; }));
    settle(page);
    EXPECT_FALSE(page->year());

    // Narrow windows have no rail.
    window->resize(500, 800);
    spinFor(30ms);
    EXPECT_FALSE(rail->isVisible());
}

TEST_F(PhotoPageFlowTest, HybridSearchPagesByOffsetAndAnotherLoadClearsIt) {
    usePageSize(20);
    PhotoPage* page = open();
    page->submitSearch(QStringLiteral("beach nosuchword"));
    settle(page);
    EXPECT_EQ(lastQuery("/api/v1/photo/search/hybrid").queryItemValue("q", QUrl::FullyDecoded), "beach nosuchword");
    // Hybrid results are paged by an offset and the timeline by a cursor. The cursor must
    // therefore be empty here, and hybridOffset() tells whether more is to come.
    EXPECT_FALSE(page->nextCursor());
    EXPECT_TRUE(page->hybridTags().contains("beach"));
    EXPECT_TRUE(page->hybridUnmatched().contains("nosuchword"));
    EXPECT_TRUE(page->hybridDegraded());
    EXPECT_GT(page->hybridTotal(), 0);
    EXPECT_TRUE(page->findChild<QWidget*>(QStringLiteral("photoHybridInfo")));
    // The offset goes away after the last page. At 20 items a page, 50 rounds are enough for 1000
    // results.
    for (int i = 0; i < 50 && page->hybridOffset(); ++i) {
        page->grid()->verticalScrollBar()->setValue(page->grid()->verticalScrollBar()->maximum());
        settle(page);
    }
    EXPECT_EQ(qint64(page->items().size()), page->hybridTotal());
    EXPECT_FALSE(page->hybridOffset());

    // A year is loaded another way than a hybrid search, and everything the search left behind has
    // to go with it, or the info line would describe results no longer on screen.
    page->filterYear(QDate::currentDate().year());
    settle(page);
    EXPECT_TRUE(page->hybridTags().isEmpty());
    EXPECT_FALSE(page->hybridDegraded());
    EXPECT_EQ(page->hybridTotal(), 0);

    // Typed "&", "#" and other scripts go out encoded.
    page->filterYear(std::nullopt);
    // The year has to be lifted first, because text does not narrow a period and the search below
    // would not reach the hybrid address.
    settle(page);
    page->submitSearch(QStringLiteral("a&b #海"));
    settle(page);
    // FullyDecoded matters here: by default QUrlQuery leaves delimiters such as "%26" and "%23"
    // encoded, and the comparison with the typed text would fail.
    EXPECT_EQ(lastQuery("/api/v1/photo/search/hybrid").queryItemValue("q", QUrl::FullyDecoded), "a&b #海");
}

TEST_F(PhotoPageFlowTest, TheFavouritesPageAsksForFavouritesAndHasNoSearch) {
    PhotoPage* page = open({.favoritesOnly = true});
    EXPECT_EQ(lastQuery("/api/v1/photo/timeline").queryItemValue("favorite"), "true");
    EXPECT_FALSE(page->findChild<QWidget*>(QStringLiteral("photoSearch")));
    for (const PhotoItem& item : page->items()) EXPECT_TRUE(item.favorite);
    // Called directly although the page has no search box, to show that the method itself keeps to
    // the favourites too.
    page->submitSearch(QStringLiteral("beach"));
    settle(page);
    EXPECT_EQ(requestsTo("/api/v1/photo/search/hybrid"), 0);
    EXPECT_EQ(requestsTo("/api/v1/photo/search/hot"), 0);
    EXPECT_EQ(lastQuery("/api/v1/photo/timeline").queryItemValue("favorite"), "true");
}

// A narrow window's app bar already names the page: the favourites page does not repeat its title under it.
TEST_F(PhotoPageFlowTest, TheFavouritesTitleShowsOnlyWhereNoAppBarNamesThePage) {
    PhotoPage* page = open({.favoritesOnly = true}, QSize(420, 800));
    auto* title = page->findChild<QWidget*>(QStringLiteral("photoTitle"));
    ASSERT_TRUE(title);
    // The last width repeats the first, so the title has to disappear again after it was shown and
    // not just be missing at the start.
    for (int width : {420, 1200, 420}) {
        window->resize(width, 800);
        spinFor(20ms);
        EXPECT_EQ(title->isVisibleTo(window.get()), width > 420) << width << " px";
        const QWidget* filter = page->findChild<QWidget*>(QStringLiteral("photoFilter"));
        // The position is mapped into the page, and the left edge of the button must lie in the
        // right half, also where the title no longer takes up the space before it.
        EXPECT_GT(filter->mapTo(page, QPoint(0, 0)).x(), page->width() / 2) << width << " px: the tools stay at the end";
    }
}

TEST_F(PhotoPageFlowTest, TheFavouritesPageKeepsToFavouritesWhenAYearOrTheOrderIsChosen) {
    PhotoPage* page = open({.favoritesOnly = true});
    ASSERT_FALSE(page->items().empty());
    const int year = photoLocalYear(page->items().front().takenAt);
    // Favourites of one year are asked for through the filter address, with both conditions in one
    // body, since the plain range search would drop the favourites condition.
    const auto expectFavouritesOf = [&](const char* order) {
        const Json body = lastBody("/api/v1/photo/filter");
        EXPECT_EQ(body["conditions"]["favorite"], true);
        EXPECT_EQ(body["conditions"]["from"], QDate(year, 1, 1).startOfDay().toSecsSinceEpoch());
        EXPECT_EQ(body["order"], order);
        // A missing "q" and one that is null both pass; a real text does not.
        EXPECT_FALSE(body.contains("q") && !body["q"].is_null());
        ASSERT_FALSE(page->items().empty());
        for (const PhotoItem& item : page->items()) {
            EXPECT_TRUE(item.favorite) << item.id.toStdString();
            EXPECT_EQ(photoLocalYear(item.takenAt), year) << item.id.toStdString();
        }
        // The page uses the filter address for its own purpose here, so it must not look as if a
        // filter had been set in the sheet.
        EXPECT_FALSE(page->findChild<QWidget*>(QStringLiteral("photoFilterTotal"))) << "no filter of the person's own";
    };
    page->filterYear(year);
    settle(page);
    expectFavouritesOf("desc");
    // The year is not chosen again: the second check shows that it and the favourites condition
    // survive a change of order.
    page->toggleOrder();
    settle(page);
    expectFavouritesOf("asc");
}

TEST_F(PhotoPageFlowTest, AtPhoneWidthTheHotSearchesScrollSidewaysWithoutTheBarCoveringThem) {
    PhotoPage* page = open({}, QSize(420, 800));
    ASSERT_TRUE(spinUntil([&] { return page->suggestionsAreHot() && !page->suggestionValues().empty(); }));
    QScrollArea* row = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (row = page->findChild<QScrollArea*>(QStringLiteral("photoSuggestRow"))) && row->isVisible(); }));
    spinFor(20ms);
    // If the chips fitted, there would be no bar and the checks below would say nothing about it
    // covering them.
    ASSERT_GT(row->horizontalScrollBar()->maximum(), 0) << "the chips are wider than a phone";
    EXPECT_TRUE(row->horizontalScrollBar()->isVisible());
    // The viewport's height leaves out the scroll bar, so this fails when the bar takes its space
    // from the chips.
    EXPECT_GE(row->viewport()->height(), row->widget()->sizeHint().height()) << "the bar lies below the chips";
}

TEST_F(PhotoPageFlowTest, TypingAsksForSuggestionsOnceAndDropsThoseForOldText) {
    PhotoPage* page = open();
    ASSERT_TRUE(spinUntil([&] { return page->suggestionsAreHot(); })) << "hot searches for the empty box";
    EXPECT_FALSE(page->suggestionValues().empty());
    // The three changes follow one another without the event loop turning, so they must end in one
    // request for the last text, with its trailing blank removed.
    page->searchController()->setText(QStringLiteral("bea"));
    page->searchController()->setText(QStringLiteral("beach"));
    page->searchController()->setText(QStringLiteral("beach "));
    ASSERT_TRUE(spinUntil([&] { return !page->suggestionsAreHot(); }));
    ASSERT_EQ(requestsTo("/api/v1/photo/search/suggest"), 1);
    EXPECT_EQ(lastBody("/api/v1/photo/search/suggest"), Json::parse(R"({"q":"beach","limit":6})"));

    // An answer for text that has left the box is dropped.
    server.addKnob({.pathRegex = "/api/v1/photo/search/suggest", .latencyMs = 500});
    page->searchController()->setText(QStringLiteral("mountain"));
    // The request has to reach the server before the text changes; only then is there an answer on
    // its way for text that has left the box.
    ASSERT_TRUE(spinUntil([&] { return requestsTo("/api/v1/photo/search/suggest") == 2; }));
    const auto before = page->suggestionValues();
    page->searchController()->setText(QStringLiteral("mountains and more"));
    spinFor(200ms);
    page->searchController()->setText(QString());
    server.clearKnobs();
    ASSERT_TRUE(spinUntil([&] { return page->suggestionsAreHot(); })) << "clearing asks for the hot searches at once";
    // Longer than the 500 ms delay, so a late answer would have replaced the hot searches by now.
    spinFor(600ms);
    EXPECT_TRUE(page->suggestionsAreHot()) << "the late suggestions did not replace the hot ones";

    // A chosen suggestion is searched and remembered.
    const QString chosen = page->suggestionValues().front();
    page->applySuggestion(chosen);
    settle(page);
    EXPECT_EQ(page->query(), chosen);
    EXPECT_EQ(page->recent().front(), chosen);
    // The list is stored as the text of a JSON array, not as an array in the settings, so the
    // expected value is dumped to a string as well.
    EXPECT_EQ(settings.store.getString(QStringLiteral("photo.recentSearches")), QString::fromStdString(Json::array({chosen.toStdString()}).dump()));
}

TEST_F(PhotoPageFlowTest, StoredSettingsAreClampedAndACorruptRecentListMeansNone) {
    // A page size of 0 is raised to 20 and an extent of 5000 lowered to 320. The recent searches
    // are an unclosed array that cannot be parsed; the page treats them as an empty list and still
    // opens.
    settings.loadFrom(R"({"guide.seen.v1":true,"photo.page.size":0,"photo.grid.extent":5000,"photo.recentSearches":"[oops"})");
    PhotoPage* page = open();
    EXPECT_EQ(number(lastQuery("/api/v1/photo/timeline"), "limit"), 20);
    EXPECT_EQ(page->extent(), 320);
    EXPECT_TRUE(page->recent().isEmpty());
    EXPECT_EQ(page->grid()->metrics().columns, 3);
    // One step down from the clamped 320 gives 280, so zooming goes on from the corrected value
    // and not from the stored 5000.
    page->zoom(-kPhotoExtentStep);
    EXPECT_EQ(page->extent(), 280);
}

// The wide timeline lets the window narrow to a phone's width in either language: past the breakpoint the compact
// layout takes over, so nothing of the wide page may hold the window wider.
TEST_F(PhotoPageFlowTest, TheWideTimelineNarrowsToAPhoneWidthInEitherLanguage) {
    for (const char* locale : {"en-US", "zh-CN"}) {
        runTask(I18n::instance().load(QLatin1String(locale)));
        auto* tab = host(new PhotoTimelineTab(context(), settings.store), QSize(1200, 800));
        ASSERT_TRUE(spinUntil([&] { return tab->widePage() != nullptr; }));
        auto* page = qobject_cast<PhotoPage*>(tab->widePage());
        settle(page);
        // Selection mode adds its bar to the page, and that bar must not hold the window wide
        // either.
        page->toggleSelecting();
        spinFor(20ms);
        // The minimum size is checked instead of resizing the window, since it is what would stop
        // the window from narrowing. On failure the message names the parts that are too wide.
        EXPECT_LE(tab->minimumSizeHint().width(), 420) << locale << ": " << widestParts(tab, 420).join(QStringLiteral(", ")).toStdString();
        window.reset();

        // The favourites page, with its title in the search field's place, also when its load failed.
        for (bool failing : {false, true}) {
            server.clearKnobs();
            // Set before open(), so the very first load fails and the error state is part of the
            // width that is measured. The pattern covers the photo addresses in general, not just
            // the timeline.
            if (failing) server.addKnob({.pathRegex = "/api/v1/photo/.*", .status = 500, .body = R"({"error":"down"})"});
            PhotoPage* favorites = open({.favoritesOnly = true});
            EXPECT_LE(favorites->minimumSizeHint().width(), 420)
                << locale << (failing ? " failing" : "") << ": " << widestParts(favorites, 420).join(QStringLiteral(", ")).toStdString();
            window.reset();
        }
        server.clearKnobs();
    }
}

TEST_F(PhotoPageFlowTest, TheTimelineTabIsThePageWhenWideAndFourKeptViewsWhenCompact) {
    auto* tab = host(new PhotoTimelineTab(context(), settings.store), QSize(1200, 800));
    spinFor(30ms);
    EXPECT_FALSE(tab->compact());
    EXPECT_TRUE(qobject_cast<PhotoPage*>(tab->widePage()));
    EXPECT_FALSE(tab->findChild<QWidget*>(QStringLiteral("timeline-chips")));

    window->resize(420, 800);
    spinFor(30ms);
    ASSERT_TRUE(tab->compact());
    // The wide page is given up in the compact layout, so pointers to it must not be used after
    // the resize.
    EXPECT_FALSE(tab->widePage());
    auto* all = qobject_cast<PhotoPage*>(tab->pageOf(PhotoTimelineTab::Mode::all));
    ASSERT_TRUE(all);
    settle(all);
    auto* chips = tab->findChild<ui::NasFloatingChips*>(QStringLiteral("timeline-chips"));
    ASSERT_TRUE(chips);
    for (QAbstractButton* chip : chips->chips())
        EXPECT_GE(chip->width(), chip->sizeHint().width()) << "\"" << chip->text().toStdString() << "\" shows whole at 420 px";
    tab->select(int(PhotoTimelineTab::Mode::favorite));
    auto* favorites = qobject_cast<PhotoPage*>(tab->pageOf(PhotoTimelineTab::Mode::favorite));
    ASSERT_TRUE(favorites);
    EXPECT_TRUE(favorites->params().favoritesOnly);
    tab->select(int(PhotoTimelineTab::Mode::all));
    // The same pointer means the page was kept with what it had loaded, and not built again on the
    // way back.
    EXPECT_EQ(tab->pageOf(PhotoTimelineTab::Mode::all), all) << "a view shown before is kept";
    EXPECT_FALSE(tab->pageOf(PhotoTimelineTab::Mode::year)) << "made only when first shown";
}

}  // namespace
}  // namespace nas::test
