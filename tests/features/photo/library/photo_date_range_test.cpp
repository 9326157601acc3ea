// The date range dialog: presets by calendar days (also in January and across a daylight-saving change), taps on
// days, the label, and what the dialog returns.
#include "features/photo/library/photo_date_range.h"
#include "features/photo/library/photo_date_range_dialog.h"
#include "nas_core/detached_task.h"
#include "../photo_page_fixture.h"
#include "support/language_switch.h"

#include <QDateTime>
#include <QLabel>

namespace nas::test {
namespace {

// Tests the range choice by itself with a fixed today, then the dialog around it. A choice turns
// presets or tapped days into a start and an end, from which the range, its bounds in seconds, the
// label and the left month shown are read. The dialog tests await the answer in a detached
// coroutine, and tap and confirm as a user would.
TEST(PhotoDateRangeChoiceTest, PresetsStepByCalendarDaysAndWrapAcrossYears) {
    struct Case {
        QDate today;
        int preset;
        QDate start, end;
    };
    // Presets 0 to 3 give today, yesterday, the last 7 days and the last 30 days, with today
    // counted: 3 January reaches back to 28 December. Presets 4 and 6 run from the first of the
    // month or year up to today, while 5 and 7 give the whole previous month or year. In the leap
    // year 2024 the previous month ends on 29 February.
    const Case cases[] = {
        {{2026, 1, 15}, 0, {2026, 1, 15}, {2026, 1, 15}},
        {{2026, 1, 1}, 1, {2025, 12, 31}, {2025, 12, 31}},
        {{2026, 1, 3}, 2, {2025, 12, 28}, {2026, 1, 3}},
        {{2026, 3, 30}, 3, {2026, 3, 1}, {2026, 3, 30}},
        {{2026, 1, 15}, 4, {2026, 1, 1}, {2026, 1, 15}},
        {{2026, 1, 15}, 5, {2025, 12, 1}, {2025, 12, 31}},
        {{2024, 3, 10}, 5, {2024, 2, 1}, {2024, 2, 29}},
        {{2026, 1, 15}, 6, {2026, 1, 1}, {2026, 1, 15}},
        {{2026, 1, 15}, 7, {2025, 1, 1}, {2025, 12, 31}},
    };
    for (const Case& c : cases) {
        PhotoDateRangeChoice choice(c.today);
        choice.applyPreset(c.preset);
        ASSERT_TRUE(choice.range()) << c.preset;
        EXPECT_EQ(*choice.range(), (PhotoDateRange{c.start, c.end})) << c.preset << " on " << c.today.toString(Qt::ISODate).toStdString();
        // The calendar must turn to the month in which the range begins, even when that lies in
        // the previous year.
        EXPECT_EQ(choice.leftMonth(), QDate(c.start.year(), c.start.month(), 1));
    }
}

TEST(PhotoDateRangeChoiceTest, AcrossDaylightSavingTheWeekHasSevenDaysAndBoundsAreLocalMidnights) {
    // Whatever the zone, a week that contains a clock change still starts 6 calendar days back.
    PhotoDateRangeChoice choice(QDate(2026, 3, 31));
    // Much of Europe changes its clocks on 29 March 2026. Going back 6 times 24 hours from
    // midnight on 31 March would there land at 23:00 on 24 March, a day too early.
    choice.applyPreset(2);
    EXPECT_EQ(choice.range()->start, QDate(2026, 3, 25));
    const PhotoDateRange range = *choice.range();
    EXPECT_EQ(QDateTime::fromSecsSinceEpoch(range.fromSeconds()).time(), QTime(0, 0));
    // The upper bound is the last second of the end day, so that day is included in full.
    EXPECT_EQ(QDateTime::fromSecsSinceEpoch(range.toSeconds()).time(), QTime(23, 59, 59));
    EXPECT_EQ(QDateTime::fromSecsSinceEpoch(range.toSeconds()).date(), QDate(2026, 3, 31));
    // The label in the interface's language: the dates, then the count of days in that language's brackets.
    useChinese();
    EXPECT_EQ(choice.label(), QStringLiteral("2026-03-25 ~ 2026-03-31（") + tr("photo.date.days", {{"n", "7"}}) + QStringLiteral("）"));
    runTask(I18n::instance().load(QStringLiteral("en-US")));
    EXPECT_EQ(choice.label(), QStringLiteral("2026-03-25 ~ 2026-03-31 (7 days)"));
    // The language is shared by the whole process, so it is put back for the tests that follow.
    I18n::instance().reset();
}

TEST(PhotoDateRangeChoiceTest, TapsStartAndEndARangeAndAnEarlierDayRestartsIt) {
    PhotoDateRangeChoice choice(QDate(2026, 3, 20));
    EXPECT_EQ(choice.label(), tr("photo.date.none"));
    EXPECT_FALSE(choice.range());
    choice.pickDay(QDate(2026, 3, 10));
    // The second tap lies before the start, so it becomes the new start and the end stays open.
    choice.pickDay(QDate(2026, 3, 5));
    EXPECT_EQ(choice.start(), QDate(2026, 3, 5));
    EXPECT_FALSE(choice.end());
    EXPECT_EQ(choice.label(), QStringLiteral("2026-03-05 ~ …"));
    // With the end still open, the range takes the start day for both ends.
    EXPECT_EQ(*choice.range(), (PhotoDateRange{{2026, 3, 5}, {2026, 3, 5}})) << "one day alone";
    choice.pickDay(QDate(2026, 3, 8));
    EXPECT_EQ(*choice.range(), (PhotoDateRange{{2026, 3, 5}, {2026, 3, 8}}));
    choice.pickDay(QDate(2026, 3, 12));
    EXPECT_EQ(choice.start(), QDate(2026, 3, 12)) << "a third tap begins anew";
    EXPECT_FALSE(choice.end());
    choice.shiftMonth(-3);
    EXPECT_EQ(choice.leftMonth(), QDate(2025, 12, 1));
    choice.clear();
    EXPECT_FALSE(choice.start());
    // Clearing drops the days but leaves the calendar on the month the user had moved to.
    EXPECT_EQ(choice.leftMonth(), QDate(2025, 12, 1));
}

class PhotoDateRangeDialogTest : public PhotoPageTest {};

TEST_F(PhotoDateRangeDialogTest, OkIsOffUntilADayIsTappedAndCancelReturnsNothing) {
    auto* host_ = host(new QWidget, QSize(1000, 700));
    // The outer optional says whether the dialog has returned, the inner one whether it returned a
    // range.
    std::optional<std::optional<PhotoDateRange>> result;
    const auto ask = [&]() -> QCoro::Task<void> { result = co_await showPhotoDateRangeDialog(host_); };
    runDetached(ask());
    PhotoDateRangeDialog* dialog = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (dialog = openDialog<PhotoDateRangeDialog>()) != nullptr; }));
    EXPECT_EQ(chineseShown(dialog), QStringList()) << "month and day names in English";
    EXPECT_FALSE(dialog->findChild<QWidget*>(QStringLiteral("dateOk"))->isEnabled());
    const QDate today = QDate::currentDate();
    auto* day = dialog->findChild<QAbstractButton*>(QStringLiteral("day:") + today.toString(Qt::ISODate));
    ASSERT_TRUE(day);
    day->click();
    spinFor(30ms);
    // The tap alone makes a one-day range, so OK is available without a second tap.
    ASSERT_TRUE(dialog->findChild<QWidget*>(QStringLiteral("dateOk"))->isEnabled());
    click(dialog, "dateOk");
    ASSERT_TRUE(spinUntil([&] { return result.has_value(); }));
    ASSERT_TRUE(*result);
    EXPECT_EQ(**result, (PhotoDateRange{today, today}));

    // Emptied so that the wait after the second dialog can't be met by the first one's answer.
    result.reset();
    runDetached(ask());
    ASSERT_TRUE(spinUntil([&] { return (dialog = openDialog<PhotoDateRangeDialog>()) != nullptr; }));
    dialog->reject();
    ASSERT_TRUE(spinUntil([&] { return result.has_value(); }));
    EXPECT_FALSE(*result);
}

}  // namespace
}  // namespace nas::test
