// The filter sheet: its samples, chip rules, and the list it steers (OK filters anew, a dismissal changes nothing).
#include "features/video/labels/video_region_labels.h"
#include "features/video/list/video_filter_sheet.h"
#include "features/video/list/video_list_view.h"
#include "nas_core/api/client.h"
#include "nas_core/detached_task.h"
#include "nas_ui/feedback/nas_snack.h"
#include "nas_ui/images/nas_image_loader.h"
#include "nas_ui/inputs/nas_chip.h"
#include "support/page_fixture.h"

#include <QAbstractButton>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace nas::test {
namespace {

// Tests the filter choices first as plain functions on made-up items, then through a real sheet
// over a list view that loads from the test server. In the second part openList() hosts the view
// and waits for items, openSheet() starts the sheet without waiting for it to close, and tap()
// clicks a chip and waits for the redraw. The tests then accept or reject the sheet and compare
// the recorded list requests with the count taken before. Accepting is expected to send one new
// request, rejecting none.
VideoItem sampleItem(std::optional<qint64> year, QStringList genres, QStringList regions) {
    VideoItem item;
    item.year = year;
    item.genres = LazyList<QString>::of({genres.begin(), genres.end()});
    item.regions = LazyList<QString>::of({regions.begin(), regions.end()});
    return item;
}

TEST(VideoFilterSamples, YearsRunNewestFirstAndValuesKeepTheirFirstOrder) {
    const auto samples = VideoFilterSamples::of({sampleItem(1999, {"Drama", "Sci-Fi & Fantasy"}, {"USA"}),
                                                 sampleItem(2021, {"剧情片", "Drama"}, {"美国", "USA"}),
                                                 sampleItem(0, {}, {"Hong Kong, China"}), sampleItem(std::nullopt, {}, {}),
                                                 sampleItem(-3, {}, {}), sampleItem(2021, {}, {})});
    // 2021 occurs twice and is listed once. The year 0, the year -3 and the missing year are left
    // out.
    EXPECT_EQ(samples.years, (QStringList{"2021", "1999"}));
    // Texts are merged only if they are identical: "Drama" appears once, while its Chinese wording
    // stays a value of its own at this stage.
    EXPECT_EQ(samples.genres, (QStringList{"Drama", "Sci-Fi & Fantasy", "剧情片"}));
    EXPECT_EQ(samples.regions, (QStringList{"USA", "美国", "Hong Kong, China"}));
    EXPECT_TRUE(VideoFilterSamples::of({sampleItem(std::nullopt, {}, {})}).empty());
}

TEST(VideoFilterChips, ARegionChipTakesAllItsValuesAndGivesThemBack) {
    const QStringList raw{QStringLiteral("USA"), QStringLiteral("美国")};
    // An unrelated region chosen beforehand; it has to survive both taps.
    QStringList chosen{QStringLiteral("JP")};
    EXPECT_FALSE(video_filter::regionChosen(chosen, raw));
    video_filter::toggleRegion(chosen, raw);
    EXPECT_TRUE(video_filter::regionChosen(chosen, raw));
    // Choosing the chip adds the whole set of query values for the region, which can be wider than
    // the raw values passed in.
    for (const QString& v : regionQueryValues(raw)) EXPECT_TRUE(chosen.contains(v)) << v.toStdString();
    // USA is one of the raw values and of the region's query values, yet it may be added just
    // once.
    EXPECT_EQ(chosen.count(QStringLiteral("USA")), 1);
    video_filter::toggleRegion(chosen, raw);
    EXPECT_EQ(chosen, QStringList{QStringLiteral("JP")});

    std::optional<bool> flag;
    // The flag carries over from one row to the next: unset, tap true gives true, tap false gives
    // false, and tapping false again clears it. Three states are needed because an unset flag
    // means no filter at all.
    for (const auto& [tap, after] : std::vector<std::pair<bool, std::optional<bool>>>{{true, true}, {false, false}, {false, std::nullopt}}) {
        video_filter::toggleFlag(flag, tap);
        EXPECT_EQ(flag, after);
    }
}

class VideoFilterSheetFlow : public SignedInPageTest {
protected:
    // Asks for the session when an image is loaded; this member is built before SetUp() has run.
    ui::NasImageLoader images{[this] { return ui::NasImageLoader::Session{QUrl(session->baseUrl()), session->authHeaders()}; }, {}};
    std::unique_ptr<QWidget> window;
    VideoListView* view = nullptr;

    // Short enough by default that a page of posters fills the grid: no further page loads on its own.
    void openList(VideoListViewConfig config, QSize size = QSize(1200, 500)) {
        view = new VideoListView(*session, std::move(config), nullptr, &images);
        window = hostPage(view, ui::NasBrightness::light, size);
        // Waits for items as well as for the end of loading, so that the tests start from a list
        // that has something to show.
        ASSERT_TRUE(spinUntil([&] { return !view->loading() && !view->items().empty(); }));
    }
    // The opening task runs on while the sheet is open, so waiting for it here would block the
    // test before it could press anything. The result is nullptr if no sheet turned up in time.
    VideoFilterSheet* openSheet() {
        QCoro::Task<void> opening = view->openFilterSheet();
        runDetached(std::move(opening));
        VideoFilterSheet* sheet = nullptr;
        spinUntil([&] { return (sheet = window->findChild<VideoFilterSheet*>()) != nullptr && sheet->isVisible(); });
        return sheet;
    }
    QAbstractButton* chip(VideoFilterSheet* sheet, const QString& name) { return sheet->findChild<QAbstractButton*>(name); }
    // Taps a chip and waits for the sheet to redraw.
    void tap(VideoFilterSheet* sheet, const QString& name) {
        // A redraw replaces the chips, so this pointer turning null is the sign that it has
        // happened. For the same reason a chip has to be looked up again after each tap.
        QPointer<QAbstractButton> button = chip(sheet, name);
        // Collected before the click, for the failure message: a misspelt chip name then shows
        // next to the names that exist.
        QStringList names;
        for (auto* b : sheet->findChildren<QAbstractButton*>()) names << b->objectName();
        ASSERT_TRUE(button) << name.toStdString() << " among " << names.join(", ").toStdString();
        button->click();
        ASSERT_TRUE(spinUntil([&] { return button.isNull(); }));
    }
    std::vector<QUrlQuery> listQueries() const {
        std::vector<QUrlQuery> out;
        for (const auto& request : server.requests()) {
            const QUrl url(QString::fromStdString(request.target));
            // The sheet reads its samples from the same route, so the path alone would count those
            // requests too. The limit of 24 picks out the view's own loads.
            if (url.path() == QLatin1String("/api/v1/video/list") && QUrlQuery(url).queryItemValue("limit") == "24") out.emplace_back(url);
        }
        return out;
    }
};

// The sheet opens with what it has when its samples or the library's facets cannot be read, and says what failed.
TEST_F(VideoFilterSheetFlow, TheSheetSaysWhenItsChoicesCouldNotBeRead) {
    struct Case {
        const char* name;
        const char* path;
        bool beforeTheList;  // the facets are first read after the list loads
    };
    // The moment of the failure differs. Samples come from the list route, so failing it too early
    // would keep the list itself from loading; the facets are read as soon as the list is in, so
    // their failure has to be set up beforehand.
    for (const Case& c : {Case{"samples", "^/api/v1/video/list$", false}, Case{"facets", "^/api/v1/video/facets$", true}}) {
        SCOPED_TRACE(c.name);
        // Removes the failure left by the previous case, which would otherwise hit this case's
        // list.
        server.clearKnobs();
        const testserver::RouteKnob failing{.pathRegex = c.path, .status = 500, .body = R"({"message":"choices offline"})"};
        if (c.beforeTheList) server.addKnob(failing);
        openList({.scope = {.libraryId = QStringLiteral("lib-movie")}, .embedded = true});
        // Installed before the sheet opens, so that the message has a place to appear and the test
        // can read it.
        ui::NasSnackHost* snacks = ui::NasSnackHost::install(window.get());
        if (!c.beforeTheList) server.addKnob(failing);
        VideoFilterSheet* sheet = openSheet();
        ASSERT_NE(sheet, nullptr);
        // Looks for the server's own message text, which proves that the reason is passed on and
        // not just a general notice.
        EXPECT_TRUE(spinUntil([&] { return snacks->currentText().contains(QStringLiteral("choices offline")); })) << snacks->currentText().toStdString();
        sheet->reject();
        // Lets the task started in openSheet() finish after the rejection, before the window it
        // works in is destroyed.
        spinFor(std::chrono::milliseconds(50));
        window.reset();
    }
}

TEST_F(VideoFilterSheetFlow, TheSheetShowsEverySectionWholeWhenTheWindowHasRoomAndFitsANarrowWindow) {
    struct Case {
        QSize window;
        bool whole;  // every section without scrolling
    };
    // The tall window has to show all sections at once. For the narrow one just the outer size is
    // checked, and scrolling is allowed there.
    for (const Case& c : {Case{QSize(1200, 1000), true}, Case{QSize(420, 800), false}}) {
        SCOPED_TRACE(c.window.width());
        openList({.scope = {.libraryId = QStringLiteral("lib-movie")}, .embedded = true}, c.window);
        VideoFilterSheet* sheet = openSheet();
        ASSERT_NE(sheet, nullptr);
        auto* scroll = sheet->findChild<QScrollArea*>();
        ASSERT_NE(scroll, nullptr);
        // Lets pending layout work run first; sizes and the scroll range read earlier could be out
        // of date.
        QCoreApplication::processEvents();
        EXPECT_LE(sheet->width(), c.window.width()) << "wider than its window";
        EXPECT_LE(sheet->height(), c.window.height());
        if (c.whole) {
            // A scroll bar maximum of 0 means the content fits completely.
            EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0) << "squeezed into a scroll box of " << scroll->height() << " px";
        }
        sheet->reject();
        spinFor(std::chrono::milliseconds(50));
        window.reset();
    }
}

TEST_F(VideoFilterSheetFlow, OkFiltersAnewADismissalRestoresAndResetClearsEverything) {
    openList({.scope = {.libraryId = QStringLiteral("lib-movie")}, .embedded = true});
    // The baseline for the whole test: it must still hold after the dismissal, then grow to one
    // more after the first OK and two more after the second.
    const size_t loads = listQueries().size();

    VideoFilterSheet* sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(chip(sheet, "filterChip:source:*"), nullptr) << "one source offers no choice";
    EXPECT_EQ(chip(sheet, "filterChip:genre:*"), nullptr) << "the single-choice genre is for performer lists";
    tap(sheet, "filterChip:years:0");
    tap(sheet, "filterChip:state:unwatched");
    EXPECT_TRUE(chip(sheet, "filterChip:years:0")->isChecked());
    sheet->reject();
    // Leaves time for an unwanted request to show up, since its absence cannot be waited for.
    spinFor(std::chrono::milliseconds(100));
    EXPECT_EQ(listQueries().size(), loads) << "a dismissal loads nothing";
    EXPECT_FALSE(view->query().filter.active());

    // A new sheet starts from the view's filter, which the dismissal left untouched.
    sheet = openSheet();
    EXPECT_FALSE(chip(sheet, "filterChip:years:0")->isChecked()) << "the dismissed choice is gone";
    tap(sheet, "filterChip:years:0");
    tap(sheet, "filterChip:state:unwatched");
    tap(sheet, "filterChip:genres:Drama");
    chip(sheet, "videoFilterOk")->click();
    // Waits for exactly one further request and for its answer, so the query read next belongs to
    // this OK.
    ASSERT_TRUE(spinUntil([&] { return listQueries().size() == loads + 1 && !view->loading(); }));
    const QUrlQuery filtered = listQueries().back();
    EXPECT_EQ(filtered.queryItemValue("years"), "0");
    // The unwatched choice is sent as watched=false, not under a name of its own.
    EXPECT_EQ(filtered.queryItemValue("watched"), "false");
    EXPECT_EQ(filtered.queryItemValue("genres"), "Drama");
    EXPECT_TRUE(view->query().filter.active());

    sheet = openSheet();
    EXPECT_TRUE(chip(sheet, "filterChip:genres:Drama")->isChecked());
    chip(sheet, "videoFilterReset")->click();
    // The reset redraws the sheet, so the chip is looked up on each try and may be missing for a
    // moment. The chip ending in * being checked shows that no year is chosen any more.
    ASSERT_TRUE(spinUntil([&] { return chip(sheet, "filterChip:years:*") && chip(sheet, "filterChip:years:*")->isChecked(); }));
    EXPECT_TRUE(sheet->isVisible()) << "reset keeps the sheet open";
    chip(sheet, "videoFilterOk")->click();
    ASSERT_TRUE(spinUntil([&] { return listQueries().size() == loads + 2 && !view->loading(); }));
    // A cleared filter leaves its keys out altogether; an empty value would count as present and
    // fail here.
    for (const char* key : {"years", "genres", "regions", "watched", "scraped", "resolution", "jpTag", "sourceId"})
        EXPECT_FALSE(listQueries().back().hasQueryItem(key)) << key;
}

TEST_F(VideoFilterSheetFlow, ARegionChipSendsEveryFormOfItsRegion) {
    openList({.scope = {.libraryId = QStringLiteral("lib-tv")}, .embedded = true});
    const size_t loads = listQueries().size();
    VideoFilterSheet* sheet = openSheet();
    QString usa, hongKong;
    for (auto* button : sheet->findChildren<QAbstractButton*>()) {
        const QString name = button->objectName();
        // Skips the other sections and the chip ending in *, which stands for no choice of region.
        if (!name.startsWith(QLatin1String("filterChip:regions:")) || name.endsWith(QLatin1Char('*'))) continue;
        if (name.contains(QLatin1String("United States"))) usa = name;
        if (name.contains(QLatin1String("Hong Kong"))) hongKong = name;
    }
    ASSERT_FALSE(usa.isEmpty());
    ASSERT_FALSE(hongKong.isEmpty());
    tap(sheet, usa);
    tap(sheet, hongKong);
    chip(sheet, "videoFilterOk")->click();
    ASSERT_TRUE(spinUntil([&] { return listQueries().size() == loads + 1 && !view->loading(); }));
    // QUrlQuery does not decode a plus sign as a space, so that is done by hand before the list is
    // split at its commas: "United+States+of+America" becomes "United States of America".
    const QStringList regions = listQueries().back().queryItemValue("regions", QUrl::FullyDecoded).replace(u'+', u' ').split(QLatin1Char(','));
    for (const char* form : {"USA", "美国", "United States of America", "中国香港", "HK"})
        EXPECT_TRUE(regions.contains(QString::fromUtf8(form))) << form << " in " << regions.join(QLatin1Char('|')).toStdString();
    // The values are joined by commas, so "Hong Kong, China" would fall apart and leave "Hong
    // Kong" as an entry. That this entry is missing shows the value was not sent.
    EXPECT_FALSE(regions.contains(QStringLiteral("Hong Kong"))) << "a text holding a comma is left out";
    // A filter sent in the wrong form could match nothing, so the answer has to hold items as
    // well.
    EXPECT_FALSE(view->items().empty());
}

TEST_F(VideoFilterSheetFlow, EachGenreShowsOnceAndItsChipSendsEveryWordingOfIt) {
    openList({.scope = {.libraryId = QStringLiteral("lib-tv")}, .embedded = true});
    const size_t loads = listQueries().size();
    VideoFilterSheet* sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    QStringList shown;
    for (auto* button : sheet->findChildren<QAbstractButton*>())
        if (button->objectName().startsWith(QLatin1String("filterChip:genres:"))) shown << button->text();
    ASSERT_TRUE(shown.contains(QStringLiteral("Drama"))) << shown.join(QLatin1Char('|')).toStdString();
    // Compares the visible texts, not the object names: two wordings of one genre must not appear
    // as two chips with the same label.
    for (const QString& label : shown) EXPECT_EQ(shown.count(label), 1) << label.toStdString() << " in " << shown.join(QLatin1Char('|')).toStdString();

    tap(sheet, "filterChip:genres:Drama");
    EXPECT_TRUE(chip(sheet, "filterChip:genres:Drama")->isChecked());
    chip(sheet, "videoFilterOk")->click();
    ASSERT_TRUE(spinUntil([&] { return listQueries().size() == loads + 1 && !view->loading(); }));
    const QStringList genres = listQueries().back().queryItemValue("genres", QUrl::FullyDecoded).split(QLatin1Char(','));
    // One tap has to send the English text and both Chinese wordings, so that items tagged with
    // any of the three can be found.
    for (const char* wording : {"Drama", "剧情", "剧情片"})
        EXPECT_TRUE(genres.contains(QString::fromUtf8(wording))) << wording << " in " << genres.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(view->items().empty());

    // Tapped again, the chip gives every wording back.
    sheet = openSheet();
    tap(sheet, "filterChip:genres:Drama");
    // A wording left behind would keep filtering the list although the chip looks unchosen.
    EXPECT_TRUE(sheet->filter().genres.isEmpty()) << sheet->filter().genres.join(QLatin1Char('|')).toStdString();
    sheet->reject();
}

TEST_F(VideoFilterSheetFlow, APerformerListChoosesOneGenreFromTheFacets) {
    openList({.scope = {.libraryId = QStringLiteral("lib-jp")}, .embedded = true, .jpMode = true});
    // Asks the server directly for the same facets, so the chip names come from its data and are
    // not fixed here.
    const auto facets = runTask(session->client().videoFacets(QStringLiteral("lib-jp")));
    // Two genres are needed to show that the second choice replaces the first.
    ASSERT_GE(facets.genres.size(), 2u);
    VideoFilterSheet* sheet = openSheet();
    // The section with several choices, named "genres", gives way here to the single-choice one,
    // named "genre".
    EXPECT_EQ(chip(sheet, "filterChip:genres:*"), nullptr);
    const QString first = facets.genres[0].name, second = facets.genres[1].name;
    tap(sheet, "filterChip:genre:" + first);
    tap(sheet, "filterChip:genre:" + second);
    // Just the second genre is left; in the other lists' genre section both taps would add up.
    EXPECT_EQ(sheet->filter().genres, QStringList{second});
    tap(sheet, "filterChip:genre:*");
    EXPECT_TRUE(sheet->filter().genres.isEmpty());
    sheet->reject();
}

}  // namespace
}  // namespace nas::test
