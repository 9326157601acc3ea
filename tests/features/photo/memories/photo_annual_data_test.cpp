// The annual report's data rules and drawing geometry: the heat strip by calendar date (Monday 1 January, a leap
// year from a Sunday, a zone with a clock change at midnight), the ring's segments, picks and their fallback,
// tops, stamps, day counts and the width breaks.
#include "features/photo/memories/annual/photo_annual_data.h"
#include "scoped_time_zone.h"

#include <gtest/gtest.h>

#include <set>

namespace nas::test {
namespace {

// A square's row is its weekday, Monday being row 0, and its column the week counted from the one
// holding 1 January. In 2012 that day is a Sunday and fills column 0 alone; the other 365 days
// make 52 weeks and one day, hence 54 columns.
TEST(AnnualHeat, WeekColumnsFromMondayWithOneSquarePerCalendarDay) {
    struct Case {
        int year;
        int squares;
        int columns;
        int lastColumn;
    };
    // 2018 and 2024 begin on a Monday (2024 is a leap year); 2012 is a leap year that begins on a Sunday.
    for (const Case& c : {Case{2018, 365, 53, 52}, Case{2024, 366, 53, 52}, Case{2012, 366, 54, 53}, Case{2023, 365, 53, 52}}) {
        const HeatLayout layout = heatLayout({}, c.year, QSizeF(800, 54));
        ASSERT_EQ(int(layout.cells.size()), c.squares) << c.year;
        EXPECT_EQ(layout.columns, c.columns) << c.year;
        // From one square to the next is the cell's side plus a gap of 2.
        const double step = 2 + layout.cell;
        EXPECT_EQ(layout.cells.front().day, QDate(c.year, 1, 1));
        EXPECT_DOUBLE_EQ(layout.cells.front().rect.left(), 0);
        EXPECT_DOUBLE_EQ(layout.cells.front().rect.top(), (QDate(c.year, 1, 1).dayOfWeek() - 1) * step);
        // Dividing by the step gives back the column; rounding takes up the floating point error.
        EXPECT_EQ(int(std::round(layout.cells.back().rect.left() / step)), c.lastColumn) << c.year;
    }
    // Monday 1 January sits at the top of the first column.
    EXPECT_DOUBLE_EQ(heatLayout({}, 2018, QSizeF(800, 54)).cells.front().rect.top(), 0);
}

TEST(AnnualHeat, AClockChangeAtMidnightNeitherDropsNorRepeatsADay) {
    // Sao Paulo moved its clocks forward at midnight on 4 November 2018: that day had no 00:00.
    for (const char* zone : {"America/Sao_Paulo", "Europe/Berlin", "Pacific/Apia"}) {
        // Set anew for each zone and undone at the end of each turn, so the layout is worked out
        // under that zone's clock.
        ScopedTimeZone tz(zone);
        const HeatLayout layout = heatLayout({{QStringLiteral("2018-11-04"), 3}, {QStringLiteral("2018-11-05"), 6}}, 2018, QSizeF(800, 54));
        ASSERT_EQ(layout.cells.size(), 365u) << zone;
        // Collects each day as a number: 365 different ones among 365 squares means none is
        // repeated and so none is left out.
        std::set<qint64> seen;
        const double step = 2 + layout.cell;
        for (size_t i = 0; i < layout.cells.size(); ++i) {
            const HeatCell& cell = layout.cells[i];
            EXPECT_EQ(cell.day, QDate(2018, 1, 1).addDays(qint64(i)));
            EXPECT_DOUBLE_EQ(cell.rect.top(), (cell.day.dayOfWeek() - 1) * step) << cell.day.toString().toStdString();
            seen.insert(cell.day.toJulianDay());
        }
        EXPECT_EQ(seen.size(), 365u);
        // 4 November is day 308 of a common year, so its index is 307.
        EXPECT_EQ(layout.cells[307].day, QDate(2018, 11, 4));
        EXPECT_EQ(layout.cells[307].count, 3);
        EXPECT_EQ(layout.cells[308].count, 6);
        EXPECT_EQ(layout.top, 6);
    }
}

TEST(AnnualHeat, OtherYearsAndTooNarrowAreasDrawNothingExtra) {
    // The only count lies in another year: it still sets the top of the scale but colours no
    // square.
    const HeatLayout layout = heatLayout({{QStringLiteral("2023-05-01"), 9}}, 2024, QSizeF(800, 54));
    EXPECT_EQ(layout.top, 9) << "the largest count of the map, as given";
    for (const HeatCell& cell : layout.cells) EXPECT_EQ(cell.count, 0);
    // 53 columns have 52 gaps of 2, which is 104 and already more than the width of 100.
    EXPECT_TRUE(heatLayout({}, 2024, QSizeF(100, 54)).cells.empty()) << "narrower than its gaps";
    // Seven rows have six gaps of 2, so a height of 12 leaves nothing for the squares.
    EXPECT_TRUE(heatLayout({}, 2024, QSizeF(800, 12)).cells.empty());
    EXPECT_DOUBLE_EQ(heatOpacity(9, 9), 1.0);
    // The opacity starts at 0.25 and the share of the top adds up to 0.75: 0.25 + 0.75 × 1/100 =
    // 0.2575.
    EXPECT_DOUBLE_EQ(heatOpacity(1, 100), 0.2575);
    // A top of 0 must not end in a division by zero; the square is drawn in full.
    EXPECT_DOUBLE_EQ(heatOpacity(1, 0), 1.0);
}

TEST(AnnualRing, SegmentsFromTheTopClockwise) {
    // The values add up to 10, so one unit is 36 degrees. Each pair is a start and a sweep, and
    // each start is the sum of the sweeps before it: 0, 180, then 180 + 108 = 288.
    const auto segments = donutSegments({5, 3, 2});
    ASSERT_EQ(segments.size(), 3u);
    EXPECT_DOUBLE_EQ(segments[0].first, 0);
    EXPECT_DOUBLE_EQ(segments[0].second, 180);
    EXPECT_DOUBLE_EQ(segments[1].first, 180);
    EXPECT_DOUBLE_EQ(segments[1].second, 108);
    EXPECT_DOUBLE_EQ(segments[2].first, 288);
    EXPECT_DOUBLE_EQ(segments[2].second, 72);
    EXPECT_TRUE(donutSegments({0, 0}).empty()) << "a full ring in the first colour";
    EXPECT_TRUE(donutSegments({}).empty());
}

PhotoMemoryPick annualPick(const char* path, qint64 takenAt) {
    PhotoMemoryPick p;
    p.path = QLatin1String(path);
    p.takenAt = takenAt;
    return p;
}

TEST(AnnualPicks, ServerPicksEarliestFirstElseTheChapterBookUpToNine) {
    _ReportData data;
    // Only two of the five entries survive: a blank path, a missing path and an entry that is not
    // an object are dropped. The rest are sorted by time, so 10 comes before 20.
    data.report.picks = LazyList<JsonObject>::fromJson(Json::parse(R"([{"path":"/b.jpg","takenAt":20,"reason":"people"},
        {"path":"  ","takenAt":1},{"path":"/a.jpg","takenAt":10},{"takenAt":5},"odd"])"));
    auto picks = _picks(data);
    ASSERT_EQ(picks.size(), 2u);
    EXPECT_EQ(picks[0].path, "/a.jpg");
    EXPECT_EQ(picks[0].reason, "");
    EXPECT_EQ(picks[1].reason, "people");

    // Blank server picks fall back to the book: covers first, each path once, at most nine.
    data.report.picks = LazyList<JsonObject>::fromJson(Json::parse(R"([{"path":" "}])"));
    // Five days share one cover and add two new paths each, 11 in all. The limit of nine ends the
    // list at the second photo of the fourth day, "/p3b.jpg"; the repeated cover and the empty
    // paths take up no place.
    for (int d = 0; d < 5; ++d) {
        PhotoChapterPage page;
        page.cover = annualPick("/cover.jpg", d);
        page.picks = {annualPick("/cover.jpg", d), annualPick(QString("/p%1a.jpg").arg(d).toLatin1().constData(), d), annualPick("", d),
                      annualPick(QString("/p%1b.jpg").arg(d).toLatin1().constData(), d)};
        data.book.days.push_back(page);
    }
    picks = _picks(data);
    ASSERT_EQ(picks.size(), 9u);
    EXPECT_EQ(picks[0].path, "/cover.jpg");
    EXPECT_EQ(picks[1].path, "/p0a.jpg");
    EXPECT_EQ(picks[8].path, "/p3b.jpg");
    // With neither server picks nor chapter days there is nothing to fall back to, and the result
    // is empty.
    data.report.picks.reset();
    data.book.days.clear();
    EXPECT_TRUE(_picks(data).empty());
}

TEST(AnnualRules, TopsStampsDayCountsAndBreaks) {
    // Zero and negative counts are dropped and the rest sorted downwards as 7, 5, 3; the limit of
    // 2 then cuts "a".
    const auto top = _top({{"a", 3}, {"b", 0}, {"c", 7}, {"d", -2}, {"e", 5}}, 2);
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(top[0].label, "c");
    EXPECT_EQ(top[1].label, "e");
    EXPECT_TRUE(_top({{"a", 0}}, 5).empty());

    {
        // Tokyo is nine hours ahead, so 15:00 UTC is midnight of the next day: the stamp follows
        // local time and writes no leading zeros. The block gives the zone back before the other
        // checks.
        ScopedTimeZone tz("Asia/Tokyo");
        EXPECT_EQ(_stamp(1709650800), "2024/3/6");  // 2024-03-05 15:00 UTC
    }
    EXPECT_EQ(_stamp(std::nullopt), QString::fromUtf8("—"));
    EXPECT_EQ(_stamp(0), QString::fromUtf8("—"));
    EXPECT_EQ(_stamp(-5), QString::fromUtf8("—"));

    PhotoStatsResponse stats;
    // Two days remain. An entry of 2023, one without a date and "20240-1-1" are left out; the last
    // begins with the digits 2024 but is not of that year.
    stats.byDay = LazyList<JsonObject>::fromJson(Json::parse(R"([{"date":"2024-03-05","count":4},{"date":"2023-03-05","count":9},
        {"date":"2024-03-05","count":6},{"count":2},{"date":"2024-04-01"},{"date":"20240-1-1","count":1}])"));
    const auto days = dayCounts(stats, 2024);
    EXPECT_EQ(days.size(), 2);
    EXPECT_EQ(days.value("2024-03-05"), 6) << "the later entry of a day wins";
    // The default of -1 tells a day that is present with a count of 0 from a day that is missing.
    EXPECT_EQ(days.value("2024-04-01", -1), 0);

    EXPECT_EQ(busiestDayLabel("2024-05-01 Lisbon"), "2024-05-01");
    EXPECT_EQ(busiestDayLabel("May 1"), "May 1");
    // 420 is the width from which the metrics stand in one row; one below it they go in two
    // columns.
    EXPECT_EQ(metricColumns(419, 4), 2);
    EXPECT_EQ(metricColumns(420, 4), 4);
    EXPECT_EQ(metricColumns(420, 3), 3);
    EXPECT_EQ(percentOf(1, 8), 13);  // 12.5 rounds away from zero
    // A total of 0 counts as 1, so 5 gives 500 and nothing is divided by zero.
    EXPECT_EQ(percentOf(5, 0), 500);

    PhotoYearReport report;
    // Each pair is a month from 1 to 12 and its count, while monthCounts() is indexed from 0, so
    // March is found at months[2].
    report.months = {{3, 10}, {12, 4}, {1, -3}, {3, 99}};
    const auto months = monthCounts(report);
    EXPECT_EQ(months[2], 10) << "the first entry of a month";
    EXPECT_EQ(months[0], 0) << "a negative count reads as none";
    // March's 10 lands in the first sum and December's 4 in the last; January adds nothing, since
    // its negative count was already read as 0.
    EXPECT_EQ(seasonSums(months), (std::array<qint64, 4>{10, 0, 0, 4}));
}

}  // namespace
}  // namespace nas::test
