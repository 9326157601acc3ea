// The year view: which years show, opening a year's months, picks (embedded and on its own page), and month
// lists that fail or come late.
#include "features/photo/library/photo_page.h"
#include "features/photo/library/photo_timeline_tab.h"
#include "features/photo/library/photo_year_view_page.h"
#include "nas_ui/feedback/nas_states.h"
#include "shell/full_window_route.h"
#include "shell/shell_back.h"
#include "../photo_page_fixture.h"

#include <QAbstractButton>
#include <QDate>

#include <numeric>

namespace nas::test {
namespace {

// Drives the year view through its buttons and methods against a test server whose answers can be
// failed or delayed. The fixture opens a page, waits until it has loaded and collects the picks it
// reports, so a test clicks and then compares. The last test follows a picked range into the
// library page and the timeline tab. This first one needs no page: with 2026 as the current year,
// 2027 is still kept, 1969 and 2028 drop out for their year and 2024 for its zero count, and the
// unsorted rest comes back as 2027, 2025, 2020.
TEST(PhotoYearViewYears, OnlyPlausibleYearsWithPhotosShowNewestFirst) {
    const std::vector<PhotoYearCover> years = {{1969, 4, {}}, {2020, 3, {}}, {2027, 1, {}}, {2028, 2, {}}, {2024, 0, {}}, {2025, 9, {}}};
    std::vector<int> shown;
    for (const auto& y : photoYearsToShow(years, 2026)) shown.push_back(int(y.year));
    EXPECT_EQ(shown, (std::vector<int>{2027, 2025, 2020}));
    EXPECT_TRUE(photoYearsToShow({{1969, 4, {}}, {2024, 0, {}}}, 2026).empty());
}

class PhotoYearViewTest : public PhotoPageTest {
protected:
    // Year and month of each pick in the order reported. An empty month stands for the whole year.
    std::vector<std::pair<int, std::optional<int>>> picks;

    // The page is hosted before its window gets the "photo" back scope, so the page's own scope
    // has to be resolved after the install. The page is returned once its first load has settled.
    PhotoYearViewPage* open(bool embedded = true) {
        auto* page = host(new PhotoYearViewPage(context(), [this](int y, std::optional<int> m) { picks.emplace_back(y, m); }, embedded), QSize(1000, 760));
        ShellBackScope::install(window.get(), QStringLiteral("photo"));
        page->backScope()->resolveScope();
        settle(page);
        return page;
    }
    // Waits for the years and the months alike, then lets the event loop run a little longer. A
    // failed assertion here leaves only this helper, not the test that called it.
    void settle(PhotoYearViewPage* page) {
        ASSERT_TRUE(spinUntil([&] { return !page->loading() && !page->monthLoading(); }));
        spinFor(20ms);
    }
    // Finds the button by its object name. A click on a disabled button does nothing, so a tap
    // that has no effect shows up only in the checks that follow.
    void tap(QWidget* root, const QString& name) {
        auto* cell = root->findChild<QAbstractButton*>(name);
        ASSERT_TRUE(cell) << name.toStdString();
        cell->click();
        spinFor(20ms);
    }
};

TEST_F(PhotoYearViewTest, AYearOpensItsMonthsAndOnlyMonthsWithPhotosCanBePicked) {
    PhotoYearViewPage* page = open();
    ASSERT_FALSE(page->years().empty());
    const int year = int(page->years().front().year);
    EXPECT_FALSE(page->findChild<QWidget*>(QStringLiteral("yearViewHeader"))) << "embedded without a year: no header";
    tap(page, QStringLiteral("yearCell:%1").arg(year));
    settle(page);
    ASSERT_EQ(page->openYear(), year);
    EXPECT_TRUE(page->backScope()->isActive());
    const auto counts = page->monthCounts();
    int empty = -1, full = -1;
    // Keeps the last month of each sort, counted from 1: with photos only in March and May, `full`
    // ends as 5 and `empty` as 12. A sort that does not occur stays -1, which is why the check of
    // the dimmed cell is conditional.
    for (int i = 0; i < 12; ++i) (counts[std::size_t(i)] == 0 ? empty : full) = i + 1;
    ASSERT_GT(full, 0);
    if (empty > 0) {
        auto* dimmed = page->findChild<QAbstractButton*>(QStringLiteral("monthCell:%1").arg(empty));
        EXPECT_FALSE(dimmed->isEnabled());
    }
    tap(page, QStringLiteral("monthCell:%1").arg(full));
    ASSERT_EQ(picks.size(), 1u);
    EXPECT_EQ(picks[0], std::make_pair(year, std::optional<int>(full)));
    EXPECT_FALSE(page->openYear()) << "embedded, the years show again";

    // The shell's back leaves the months first; the whole year is a pick too.
    tap(page, QStringLiteral("yearCell:%1").arg(year));
    settle(page);
    // Calls the handler registered under the key that `open` installed, so this takes the shell's
    // route back rather than the page's own `closeYear`.
    ShellBack::handlerFor(QStringLiteral("photo"))();
    EXPECT_FALSE(page->openYear());
    EXPECT_EQ(requestsTo("/api/v1/photo/year-covers"), 1) << "going back does not reload the years";
    tap(page, QStringLiteral("yearCell:%1").arg(year));
    settle(page);
    click(page, "yearViewWholeYear");
    ASSERT_EQ(picks.size(), 2u);
    EXPECT_EQ(picks[1], std::make_pair(year, std::optional<int>()));
}

TEST_F(PhotoYearViewTest, AFailedMonthListIsRetriedForItsYearAndLateMonthsOfAnotherYearAreDropped) {
    PhotoYearViewPage* page = open();
    ASSERT_GE(page->years().size(), 2u);
    const int year = int(page->years()[0].year), other = int(page->years()[1].year);
    // The failure applies to one request only, so the first month list gets the 500 and the retry
    // is answered normally.
    server.addKnob({.pathRegex = "/api/v1/photo/calendar", .status = 500, .body = R"({"code":"DOWN","message":"calendar asleep"})", .times = 1});
    page->openYearOf(year);
    settle(page);
    ASSERT_TRUE(page->error());
    auto* state = page->findChild<ui::NasErrorState*>();
    ASSERT_TRUE(state);
    state->retryButton()->click();
    settle(page);
    EXPECT_FALSE(page->error());
    EXPECT_EQ(page->openYear(), year);
    const auto counts = page->monthCounts();
    EXPECT_GT(std::accumulate(counts.begin(), counts.end(), qint64(0)), 0) << "the retry loaded the months again";

    // A slow month list of a year left behind does not land on the next one.
    page->closeYear();
    server.addKnob({.pathRegex = "/api/v1/photo/calendar", .latencyMs = 400, .times = 1});
    page->openYearOf(other);
    // Gives the delayed request time to go out before the year is closed. Otherwise the one-time
    // delay could fall on the request for `year` instead.
    spinFor(50ms);
    page->closeYear();
    page->openYearOf(year);
    settle(page);
    // `settle` can return while the slow answer is still on its way. Waiting longer than its 400
    // ms makes sure it has had its chance to overwrite the months.
    spinFor(500ms);
    EXPECT_EQ(page->openYear(), year);
    const auto yearCounts = page->monthCounts();
    // The twelve months must add up to the count of the year now open, which ties them to that
    // year and not to `other`.
    EXPECT_EQ(std::accumulate(yearCounts.begin(), yearCounts.end(), qint64(0)), page->years()[0].count);
}

TEST_F(PhotoYearViewTest, TheLibraryPageTakesAMonthPickAsItsRangeAndTheTabDrillsIn) {
    auto* library = host(new PhotoPage(context(), settings.store), QSize(1200, 800));
    ASSERT_TRUE(spinUntil([&] { return !library->loading(); }));
    library->_filterRange(2023, 12);
    ASSERT_TRUE(spinUntil([&] { return !library->loading(); }));
    EXPECT_EQ(library->rangeFrom(), QDate(2023, 12, 1).startOfDay().toSecsSinceEpoch());
    EXPECT_EQ(library->rangeTo(), QDate(2024, 1, 1).startOfDay().toSecsSinceEpoch() - 1);
    EXPECT_EQ(library->year(), 2023);
    // The first window goes before the tab is hosted at its own, narrow size. `library` is not
    // used after this.
    window.reset();

    auto* tab = host(new PhotoTimelineTab(context(), settings.store), QSize(420, 800));
    spinFor(30ms);
    ASSERT_TRUE(tab->compact());
    tab->select(int(PhotoTimelineTab::Mode::year));
    auto* years = qobject_cast<PhotoYearViewPage*>(tab->pageOf(PhotoTimelineTab::Mode::year));
    ASSERT_TRUE(years);
    tab->drillIntoRange(2024, 3);
    EXPECT_EQ(tab->mode(), PhotoTimelineTab::Mode::all);
    // The key carries the range, with 0 as the month for a whole year. An equal key keeps the page
    // and a different one brings another, as the pointer comparisons below check.
    EXPECT_EQ(tab->allKey(), "all:2024:3");
    auto* march = qobject_cast<PhotoPage*>(tab->pageOf(PhotoTimelineTab::Mode::all));
    ASSERT_TRUE(march);
    EXPECT_EQ(march->params().month, 3);
    tab->drillIntoRange(2024, 3);
    EXPECT_EQ(tab->pageOf(PhotoTimelineTab::Mode::all), march) << "the same pick keeps its page";
    tab->drillIntoRange(2024, std::nullopt);
    EXPECT_EQ(tab->allKey(), "all:2024:0");
    EXPECT_NE(tab->pageOf(PhotoTimelineTab::Mode::all), march);
}

}  // namespace
}  // namespace nas::test
