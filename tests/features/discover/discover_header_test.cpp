// The browse header over a scripted server: each control writes its field and reloads (or not) as it should, the
// catalogue chips follow the provider and the media type, the keyword bar searches and goes back, and a late
// genre answer never replaces the newer one.
#include "features/discover/core/compat/compat_tr.h"
#include "features/discover/discover_browse_tab.h"
#include "features/discover/header/discover_chips.h"
#include "features/discover/header/discover_header.h"
#include "features/discover/header/media_search_bar.h"
#include "features/discover_core/discover_typed_answers.h"
#include "nas_core/detached_task.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/inputs/nas_search_field.h"
#include "nas_ui/inputs/nas_text_controller.h"
#include "nas_ui/menus/nas_context_menu.h"
#include "support/page_fixture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

namespace nas::test {
namespace {

using namespace nas::discover;
using std::chrono::milliseconds;

// Works the header's chips, slider, menu and search bar, then checks both ends: the fields of the
// controller and the requests that reached the fake server. A control writes to the controller,
// the controller asks the server, and the header redraws itself from the controller's fields, so
// tests may also set those fields directly. Counting tests note the number of calls, act, wait for
// the loading to end and compare. The browse list and the named catalogues share this route and
// differ in their query, where browse requests carry a sort.
const QString kCatalog = QStringLiteral("GET /api/v1/discover/catalog");

class DiscoverHeaderTest : public ::testing::Test {
protected:
    // The order of these three matters: members are destroyed in reverse, so the header goes
    // before the controller it was built on, and the fake client goes last.
    DiscoverFakeClient fake;
    DiscoverController controller{std::make_shared<DiscoverApiService>()};
    std::unique_ptr<DiscoverHeader> header;

    void SetUp() override {
        answerTypedRoutes(*fake.server);
        // Set after the general answers so that this test's own pages are served. The page number
        // asked for is passed on to the answer, so the two pages of one reload are not the same
        // page twice.
        fake.server->on("GET /api/v1/discover/catalog", [](const DiscoverCall& call) {
            return DiscoverAnswer{200, cataloguePage(100, 20, call.query.queryItemValue("page").toLongLong(), 5), 0};
        });
        header = std::make_unique<DiscoverHeader>(controller);
        // heightForWidth() gives -1 for a widget without a height that depends on its width; 600
        // is used then.
        header->resize(900, header->heightForWidth(900) > 0 ? header->heightForWidth(900) : 600);
        header->show();
    }

    static QStringList labels(const QList<DiscoverPill*>& pills) {
        QStringList out;
        for (const DiscoverPill* p : pills) out << p->label();
        return out;
    }
    // Null when no chip carries the label. Callers use the result directly, so they must pass the
    // text of a chip that is on show in the current language.
    static DiscoverPill* pill(const QList<DiscoverPill*>& pills, const QString& label) {
        for (DiscoverPill* p : pills)
            if (p->label() == label) return p;
        return nullptr;
    }
    // Waits until the browse reloads started so far have answered.
    void settle() { ASSERT_TRUE(spinUntil([&] { return !controller.loading(); })); }
    // Counts from the start of the test and includes named catalogues as well as browse pages, so
    // callers compare two readings instead of using the number itself.
    size_t catalogCalls() const { return fake.server->callsTo(kCatalog).size(); }
};

TEST_F(DiscoverHeaderTest, FiltersReloadOnlyOnAChange) {
    struct Case {
        const char* what;
        std::function<void()> act;
        size_t requests;  // browse page requests the act sends (a reload asks two pages side by side)
    };
    // The cases run in this order on one controller. The "same" ones pick what is already set:
    // "all" for year and country, popularity.desc for the sort. Moving "other year" before "same
    // year" would make the latter a change.
    const Case cases[] = {
        {"same year", [&] { pill(header->pills("year"), dtr("discover_year_all"))->click(); }, 0},
        {"other year", [&] { pill(header->pills("year"), dtr("discover_year_90s"))->click(); }, 2},
        {"same country", [&] { pill(header->pills("country"), dtr("discover_country_all"))->click(); }, 0},
        {"other country", [&] { pill(header->pills("country"), dtr("discover_country_jpkr"))->click(); }, 2},
        {"same sort", [&] { controller.setSort("popularity.desc"); }, 0},
    };
    for (const Case& c : cases) {
        const size_t before = catalogCalls();
        c.act();
        settle();
        // settle() returns at once when nothing is loading, so this short wait gives an unwanted
        // request time to show up in the count.
        spinFor(milliseconds(10));
        EXPECT_EQ(catalogCalls() - before, c.requests) << c.what;
    }
    EXPECT_EQ(controller.year(), "90s");
    EXPECT_TRUE(pill(header->pills("year"), dtr("discover_year_90s"))->isSelected());
    // The last request carries the filters of both changes: the 90s chip from two cases earlier
    // gives yearFrom 1990, and the Japan and Korea chip gives JP alone.
    const auto last = fake.server->callsTo(kCatalog).back();
    EXPECT_EQ(last.query.queryItemValue("yearFrom"), "1990");
    EXPECT_EQ(last.query.queryItemValue("country"), "JP") << "the server takes one region";

    // A genre chip always reloads and toggles its id.
    controller.genres.set(Json::parse(R"([{"id": 18, "name": "Drama"}, {"id": 35.0, "name": "Comedy"}, {"name": "No id"}])"));
    // The row without an id still gets its chip, and the labels keep the order of the answer.
    EXPECT_EQ(labels(header->pills("genre")), QStringList({"Drama", "Comedy", "No id"}));
    const size_t before = catalogCalls();
    pill(header->pills("genre"), "Comedy")->click();
    settle();
    // The id came as 35.0, a floating-point number in JSON, and must still be held as the integer
    // 35.
    EXPECT_EQ(controller.genreIds(), QList<qint64>({35}));
    EXPECT_TRUE(pill(header->pills("genre"), "Comedy")->isSelected());
    // Asks for more requests, not for an exact number as the filter cases do.
    EXPECT_GT(catalogCalls(), before);

    // Reset keeps the year and the media type.
    header->findChild<ui::NasButton*>("discoverReset")->click();
    settle();
    EXPECT_TRUE(controller.genreIds().isEmpty());
    EXPECT_EQ(controller.country(), "all");
    EXPECT_EQ(controller.year(), "90s");
    // The expected text is built from the controller's own total, so it holds whatever number the
    // scripted pages report.
    EXPECT_EQ(header->totalText()->text(), dtr("discover_total") + " " + QString::number(controller.totalResults()));
}

TEST_F(DiscoverHeaderTest, ScoreSliderReloadsOncePerRelease) {
    QSlider* slider = header->scoreSlider();
    // The slider counts half points: 15 stands for 7.5 below, so the starting 12 stands for 6.0.
    EXPECT_EQ(slider->value(), 12);
    const size_t before = catalogCalls();
    // Marks the slider as held, as a mouse drag would, so the value changes that follow count as
    // dragging.
    slider->setSliderDown(true);
    for (int step : {13, 14, 15}) slider->setValue(step);
    // The score and its text follow the drag at once; the reload is what waits for the release.
    EXPECT_DOUBLE_EQ(controller.minVote(), 7.5);
    EXPECT_EQ(header->scoreText()->text(), dtr("discover_min_score") + "：7.5 " + dtr("discover_score_unit"));
    spinFor(milliseconds(20));
    EXPECT_EQ(catalogCalls(), before) << "no request while dragging";
    // QSlider emits sliderReleased when it goes from down to up, which starts the reload.
    slider->setSliderDown(false);  // the release
    settle();
    // Three steps of dragging end in one reload, and a reload asks two pages: 2 requests, not 6.
    EXPECT_EQ(catalogCalls() - before, 2u);
    EXPECT_EQ(fake.server->callsTo(kCatalog).back().query.queryItemValue("minVote"), "7.5");

    controller.resetFilters();
    // The change runs the other way here: the controller's score is reset and the slider must move
    // back from 15.
    EXPECT_EQ(slider->value(), 12) << "the slider follows the controller";
}

TEST_F(DiscoverHeaderTest, SortChipMenuAndLabels) {
    struct Case {
        const char* type;
        const char* sort;
        const char* label;
    };
    // The date sort has one field name for films and another for series but shares its labels. A
    // sort that is not known falls back to the label for popularity, descending.
    const Case cases[] = {{"movie", "popularity.desc", "discover_sort_popularity_desc"},
                          {"movie", "primary_release_date.asc", "discover_sort_date_asc"},
                          {"tv", "first_air_date.desc", "discover_sort_date_desc"},
                          {"tv", "vote_average.asc", "discover_sort_vote_asc"},
                          {"movie", "no.such", "discover_sort_popularity_desc"}};
    for (const Case& c : cases) {
        // The fields are set directly because setMediaType() would rewrite a date sort before its
        // label could be checked.
        controller.mediaType.set(c.type);
        controller.sortBy.set(c.sort);
        EXPECT_EQ(controller.sortLabelKey(), c.label) << c.sort;
        EXPECT_EQ(header->sortChip()->label(), dtr(c.label)) << c.sort;
    }
    controller.mediaType.set("movie");
    ui::NasMenuPopup* menu = header->showSortMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->rows().size(), 6u);
    // Rows count from 0; row 3 is the ascending date sort, which for films is stored as
    // primary_release_date.asc.
    menu->activate(3);
    EXPECT_EQ(controller.sortBy(), "primary_release_date.asc");

    // A media switch turns a date sort into the new type's descending date sort.
    controller.setMediaType("tv");
    // The direction is not carried over: primary_release_date.asc becomes first_air_date.desc, not
    // first_air_date.asc.
    EXPECT_EQ(controller.sortBy(), "first_air_date.desc");
    controller.setSort("vote_average.desc");
    controller.setMediaType("movie");
    // A vote sort has the same name for films and series, so the switch leaves it alone.
    EXPECT_EQ(controller.sortBy(), "vote_average.desc");
    // The changes above start reloads; they are let finish before the header and the controller
    // are destroyed.
    settle();
}

TEST_F(DiscoverHeaderTest, CatalogueChipsFollowProviderAndMediaType) {
    const auto codes = [&] {
        QStringList out;
        for (const auto& d : controller.availableCatalogs()) out << d.code;
        return out;
    };
    struct Case {
        const char* provider;
        const char* type;
        QStringList expected;
    };
    // The expected lists are in the order of the chips, so a changed order fails as well as a
    // missing code.
    const Case cases[] = {
        {"tmdb", "movie", {"today", "week", "popular", "top_rated", "upcoming"}},
        {"tmdb", "tv", {"today", "week", "popular", "top_rated", "on_air"}},
        {"douban", "movie", {"showing", "hot", "top250", "weekly"}},
        {"douban", "tv", {"hot", "weekly", "weekly_global", "domestic", "american", "korean", "japanese", "variety", "documentary"}},
    };
    for (const Case& c : cases) {
        controller.ratingProvider.set(c.provider);
        controller.mediaType.set(c.type);
        EXPECT_EQ(codes(), c.expected) << c.provider << " " << c.type;
        // No catalogue is open here, so the row holds the catalogues alone, without the chip that
        // leads back.
        EXPECT_EQ(header->pills("catalog").size(), c.expected.size());
    }

    // Open "upcoming" (films only) and switch to series: the catalogue closes; "popular" follows the switch.
    controller.ratingProvider.set("tmdb");
    controller.mediaType.set("movie");
    // Opening a catalogue hides the filters and adds the way back as the last chip of the row,
    // which is why back() finds it.
    pill(header->pills("catalog"), dtr("discover_catalog_upcoming"))->click();
    EXPECT_EQ(controller.catalogCode(), "upcoming");
    EXPECT_FALSE(header->filtersShown());
    EXPECT_EQ(header->pills("catalog").back()->label(), dtr("discover_catalog_back"));
    ASSERT_TRUE(spinUntil([&] { return !controller.catalogLoading(); }));
    // The list for series has no "upcoming", so the open catalogue cannot follow the switch and
    // the filters come back.
    pill(header->pills("type"), dtr("discover_tv"))->click();
    EXPECT_EQ(controller.catalogCode(), "");
    EXPECT_TRUE(header->filtersShown());
    settle();

    // Catalogue requests carry no sort; browse requests always do.
    const auto catalogueCallsFor = [&](const char* media) {
        size_t n = 0;
        // The condition adds 1 or 0 for each call. The earlier "upcoming" request is left out by
        // its kind, so the count for series starts at zero.
        for (const auto& call : fake.server->callsTo(kCatalog))
            n += !call.query.hasQueryItem("sort") && call.query.queryItemValue("kind") == "popular" && call.query.queryItemValue("media") == media;
        return n;
    };
    pill(header->pills("catalog"), dtr("discover_catalog_popular"))->click();
    ASSERT_TRUE(spinUntil([&] { return !controller.catalogLoading(); }));
    EXPECT_EQ(catalogueCallsFor("tv"), 1u);
    // "popular" is in the lists of both types, so it stays open and is asked for again with the
    // new type.
    pill(header->pills("type"), dtr("discover_movie"))->click();
    EXPECT_EQ(controller.catalogCode(), "popular");
    ASSERT_TRUE(spinUntil([&] { return catalogueCallsFor("movie") == 1; }));
    // Lets any browse reload from the type switch end first, or its requests would be counted
    // against the way back.
    settle();
    const size_t before = catalogCalls();
    header->pills("catalog").back()->click();  // back to the browse list: no reload
    spinFor(milliseconds(20));
    EXPECT_EQ(controller.catalogCode(), "");
    EXPECT_EQ(catalogCalls(), before);
}

TEST_F(DiscoverHeaderTest, KeywordSearchAndBack) {
    // The answer is held back for a moment so that the search is still running when the button is
    // checked right after submit().
    fake.server->on("GET /api/v1/discover/search", cataloguePage(900, 2, 1, 1), 60);
    MediaSearchBar* bar = header->searchBar();
    // isHidden() tells whether the button itself was hidden, whatever the state of its parents.
    EXPECT_TRUE(bar->backButton()->isHidden());
    bar->field()->editor()->setText("  harbor  ");
    bar->submit();
    // The keyword is trimmed and set within submit(), before the answer comes, so no wait is
    // needed here.
    EXPECT_EQ(controller.mediaKeyword(), "harbor");
    EXPECT_FALSE(bar->searchButton()->isEnabled()) << "while the search runs";
    ASSERT_TRUE(spinUntil([&] { return !controller.mediaSearching(); }));
    EXPECT_TRUE(bar->searchButton()->isEnabled());
    EXPECT_EQ(controller.mediaResults().size(), 2u);
    EXPECT_FALSE(bar->backButton()->isHidden());
    const auto search = fake.server->callsTo("GET /api/v1/discover/search").back();
    EXPECT_EQ(search.query.queryItemValue("q"), "harbor");
    EXPECT_FALSE(search.query.hasQueryItem("media")) << "films and series alike";

    // Counts requests to every route, so neither a new search nor a browse reload would go
    // unnoticed.
    const size_t before = fake.server->calls.size();
    bar->goBack();
    EXPECT_EQ(bar->field()->editor()->text(), "");
    EXPECT_EQ(controller.mediaKeyword(), "");
    EXPECT_TRUE(controller.mediaResults().empty());
    EXPECT_EQ(fake.server->calls.size(), before) << "going back sends nothing";

    bar->field()->editor()->setText("   ");
    // Trimmed, the blanks leave an empty keyword, so the bar stays out of the search state.
    bar->submit();
    EXPECT_EQ(controller.mediaKeyword(), "");

    // The flag is set by hand to see the button follow it without a real load.
    controller.loading.set(true);
    EXPECT_FALSE(bar->refreshButton()->isEnabled());
    controller.loading.set(false);
    const size_t browseBefore = catalogCalls();
    bar->refreshButton()->click();
    settle();
    EXPECT_EQ(catalogCalls() - browseBefore, 2u) << "refresh reloads the browse list";
}

TEST_F(DiscoverHeaderTest, LateGenreAnswersAreDropped) {
    // The film genres answer slowly; by then the series ones have come.
    fake.server->on("GET /api/v1/discover/genres/movie", Json{{"items", Json::parse(R"([{"id": 1, "name": "Slow film genre"}])")}}, 150);
    // The film genres are asked for first and answer after 150, the series ones second and after
    // 10, so the older request is the last to be answered.
    fake.server->on("GET /api/v1/discover/genres/tv", Json{{"items", Json::parse(R"([{"id": 2, "name": "Series genre"}])")}}, 10);
    // Not waited for: the switch to series has to come while the film request is still open.
    runDetached(controller.loadGenres());
    controller.setMediaType("tv");
    // Makes sure that the film request really went out; without it there would be no late answer
    // to drop.
    ASSERT_TRUE(spinUntil([&] { return fake.server->callsTo("GET /api/v1/discover/genres/movie").size() == 1; }));
    // Twice the delay of the slow answer, so it has arrived by the time the genres are checked.
    spinFor(milliseconds(300));
    ASSERT_EQ(controller.genres().size(), 1u);
    EXPECT_EQ(controller.genres()[0]["name"], "Series genre");
    EXPECT_EQ(labels(header->pills("genre")), QStringList({"Series genre"}));
    settle();
}

TEST_F(DiscoverHeaderTest, BrowseTabShowsTheHeaderByDefault) {
    DiscoverTab tab(controller);
    // The cast gives null for a header of another class, so this checks the kind of header and not
    // just that there is one.
    EXPECT_NE(qobject_cast<DiscoverHeader*>(tab.header()), nullptr);
}

// Tab goes through the header in reading order, also once its rows were filled again (a switch of the media type
// rebuilds them, the genres come later): chips put into a row after the header was built come where the row is, not
// after the slider and the reset button below it.
TEST_F(DiscoverHeaderTest, TabReadsTheHeaderInTheOrderItShows) {
    // The switch fills rows again after the header was built, which is the state whose Tab order
    // is in question.
    pill(header->pills("type"), dtr("discover_tv"))->click();
    settle();
    ASSERT_TRUE(spinUntil([&] { return !header->pills("genre").isEmpty(); }));
    header->activateWindow();
    // Qt gives keyboard focus to widgets of the active window; without this focusWidget() could be
    // null.
    ASSERT_TRUE(QTest::qWaitForWindowActive(header.get()));
    auto* field = header->findChild<QLineEdit*>();
    ASSERT_TRUE(field);
    field->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(field->hasFocus());
    QList<QWidget*> walked{field};
    // Tab moves on from whatever has the focus until it meets a widget seen before, which closes
    // the circle. The limit of 200 ends the walk if that never happens.
    for (int step = 0; step < 200; ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* focused = QApplication::focusWidget();
        if (!focused || walked.contains(focused)) break;
        walked << focused;
    }
    // Pairs compare by y first and then by x: a chip centred at y 40, x 300 reads before one at y
    // 80, x 20. Mapping to the header puts widgets from different rows into one coordinate system.
    const auto place = [&](QWidget* w) {
        const QPoint centre = w->mapTo(header.get(), w->rect().center());
        return std::pair(centre.y(), centre.x());
    };
    QList<QWidget*> reading = walked;
    // Stable, so widgets with the same centre keep the order in which Tab reached them and cause
    // no false difference.
    std::stable_sort(reading.begin(), reading.end(), [&](QWidget* a, QWidget* b) { return place(a) < place(b); });
    QStringList walkedNames, readingNames;
    for (QWidget* w : walked) walkedNames << (w->accessibleName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->accessibleName());
    for (QWidget* w : reading) readingNames << (w->accessibleName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->accessibleName());
    // A walk that stopped after the first few widgets would be in order too, so it must have gone
    // past more than the genre and type chips.
    EXPECT_GT(walked.size(), header->pills("genre").size() + header->pills("type").size());
    // Compared as one joined line so that a failure prints both orders in full.
    EXPECT_EQ(walkedNames.join(QStringLiteral(" | ")).toStdString(), readingNames.join(QStringLiteral(" | ")).toStdString());
}

}  // namespace
}  // namespace nas::test
