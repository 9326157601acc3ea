// The timeline's rules without a page: columns and zoom, the media-type filter, calendar periods, the year rail's
// rows and the recent searches.
#include "features/photo/library/photo_page.h"
#include "features/photo/library/photo_timeline_rules.h"
#include "nas_core/api/models/photo_items.h"

#include <QDate>
#include <QDateTime>
#include <gtest/gtest.h>

namespace nas {
namespace {

// Feeds fixed inputs to free functions and compares what they return. No test needs a server, a
// page or state left by another, so they can run in any order. Where a rule has many cases, a
// table of inputs and expected results is looped over, and the failure message names the row.
// Several rows sit right at the value where a rule changes, so moving a limit in the code means
// changing rows here.
TEST(PhotoTimelineRules, ColumnsFollowTheWidthAndTheExtent) {
    struct Case {
        double width, extent;
        int columns;
    };
    // One unit of width, 599 to 600, takes the same extent from 3 columns to 6. Zero and negative
    // widths count as narrow. At width 1200 the extents 1 and 100 both give 10 columns, and 320
    // and 5000 both give 3, so an extreme extent cannot push the count further.
    const Case cases[] = {{599, 160, 3}, {600, 160, 6}, {0, 160, 3}, {-5, 160, 3}, {1200, 100, 10},
                          {1200, 320, 3}, {1200, 1, 10}, {1200, 5000, 3}, {2000, 0, 6}};
    for (const Case& c : cases) EXPECT_EQ(photoGridColumns(c.width, c.extent), c.columns) << c.width << " / " << c.extent;
    for (double extent = 60; extent <= 400; extent += 7) {
        const int columns = photoGridColumns(900, extent);
        EXPECT_GE(columns, 2);
        EXPECT_LE(columns, 12);
    }
    // From 160 a full step leads to 200, that is 40. From 300 and 120 the same step would reach
    // 340 and 80, but the results stop at 320 and 100.
    EXPECT_EQ(photoZoomed(300, kPhotoExtentStep), 320);
    EXPECT_EQ(photoZoomed(120, -kPhotoExtentStep), 100);
    EXPECT_EQ(photoZoomed(160, kPhotoExtentStep), 200);
}

// Width and height are optional because an unknown size and a size of zero are separate cases
// below. The defaults describe a JPEG still without a live part.
PhotoItem item(const char* kind, std::optional<qint64> w, std::optional<qint64> h, const char* live = "", const char* mime = "image/jpeg") {
    PhotoItem i;
    i.id = QStringLiteral("p");
    i.mediaKind = QLatin1String(kind);
    i.width = w;
    i.height = h;
    i.liveKind = QLatin1String(live);
    i.mime = QLatin1String(mime);
    return i;
}

TEST(PhotoTimelineRules, MediaTypesOfStillsVideosLivePhotosGifsAndPanoramas) {
    using T = PhotoMediaType;
    struct Case {
        const char* name;
        PhotoItem item;
        bool image, video, live, panorama;
    };
    // `image` is what remains: a still that is live, a GIF or a panorama does not match it. A
    // panorama starts at a ratio of exactly 2.5, lying or standing: 3000 / 1200 and 3000 / 1200
    // turned upright both match. Without a usable height there is no ratio, so the item stays a
    // plain image. Only the live video matches two types besides `all`. A live kind of blanks
    // counts as none, and the GIF type is recognised in capitals too.
    const Case cases[] = {
        {"plain photo", item("image", 4032, 3024), true, false, false, false},
        {"wide 2.67", item("image", 4000, 1500), false, false, false, true},
        {"wide exactly 2.5", item("image", 3000, 1200), false, false, false, true},
        {"tall 2.5", item("image", 1200, 3000), false, false, false, true},
        {"no size", item("image", std::nullopt, std::nullopt), true, false, false, false},
        {"zero height", item("image", 4000, 0), true, false, false, false},
        {"video", item("video", 1920, 1080), false, true, false, false},
        {"live video", item("video", 1920, 1080, "motion"), false, true, true, false},
        {"live still", item("image", 4032, 3024, "motion"), false, false, true, false},
        {"blank live kind", item("image", 4032, 3024, "  "), true, false, false, false},
        {"gif", item("image", 400, 300, "", "IMAGE/GIF"), false, false, true, false},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(matchesMediaType(c.item, T::all)) << c.name;
        EXPECT_EQ(matchesMediaType(c.item, T::image), c.image) << c.name;
        EXPECT_EQ(matchesMediaType(c.item, T::video), c.video) << c.name;
        EXPECT_EQ(matchesMediaType(c.item, T::live), c.live) << c.name;
        EXPECT_EQ(matchesMediaType(c.item, T::panorama), c.panorama) << c.name;
    }
}

TEST(PhotoTimelineRules, PeriodsRunFromLocalMidnightToOneSecondBeforeTheNext) {
    const auto [decFrom, decTo] = photoPeriodBounds(2023, 12);
    // Both ends belong to the period, hence the second taken off the next midnight. December has
    // to roll over into January of the next year.
    EXPECT_EQ(decFrom, QDate(2023, 12, 1).startOfDay().toSecsSinceEpoch());
    EXPECT_EQ(decTo, QDate(2024, 1, 1).startOfDay().toSecsSinceEpoch() - 1);
    const auto [febFrom, febTo] = photoPeriodBounds(2024, 2);
    EXPECT_EQ(QDateTime::fromSecsSinceEpoch(febTo).date(), QDate(2024, 2, 29));
    EXPECT_EQ(QDateTime::fromSecsSinceEpoch(febFrom).time(), QTime(0, 0));
    // Without a month the bounds cover the whole year.
    const auto [yearFrom, yearTo] = photoPeriodBounds(2022);
    EXPECT_EQ(yearFrom, QDate(2022, 1, 1).startOfDay().toSecsSinceEpoch());
    EXPECT_EQ(QDateTime::fromSecsSinceEpoch(yearTo).toString(Qt::ISODate), QStringLiteral("2022-12-31T23:59:59"));
}

TEST(PhotoTimelineRules, YearRailRowsKeepPlausibleYearsAndScaleTheirDots) {
    // With 2026 as the current year, 1969 and 2028 are dropped, as are the string and the entry
    // without a year. The year 2020.9 is cut to 2020 and its null count read as 0.
    const Json byYear = Json::parse(R"([
        {"year": 2025, "count": 1000}, {"year": 1969, "count": 5}, {"year": 2028, "count": 3},
        {"year": 2024, "count": 10}, {"year": 2027, "count": 500}, "odd", {"count": 7}, {"year": 2020.9, "count": null}
    ])");
    const auto ticks = photoYearTicks(byYear, 2026);
    // The rows keep the order of the input, so the indexes below follow the JSON. Levels scale
    // with the largest count: 500 of 1000 gives 3 of 6, while 10 and 0 still get the lowest level,
    // 1.
    ASSERT_EQ(ticks.size(), 4u);
    EXPECT_EQ(ticks[0].year, 2025);
    EXPECT_EQ(ticks[0].level, 6) << "the largest year";
    EXPECT_EQ(ticks[1].year, 2024);
    EXPECT_EQ(ticks[1].level, 1) << "1 % of the largest";
    EXPECT_EQ(ticks[2].year, 2027) << "next year is kept, the one after is not";
    EXPECT_EQ(ticks[2].level, 3);
    EXPECT_EQ(ticks[3].year, 2020);
    EXPECT_EQ(ticks[3].count, 0);
    EXPECT_TRUE(photoYearTicks(Json::array(), 2026).empty());
    EXPECT_TRUE(photoYearTicks(Json::object(), 2026).empty());
    // When the largest count is itself 0 there is nothing to scale by, and the row still gets
    // level 1.
    const auto allZero = photoYearTicks(Json::parse(R"([{"year": 2020, "count": 0}])"), 2026);
    ASSERT_EQ(allZero.size(), 1u);
    EXPECT_EQ(allZero[0].level, 1);
}

TEST(PhotoTimelineRules, RecentSearchesAreReadLenientlyAndRecordedNewestFirst) {
    struct Read {
        std::optional<QString> stored;
        QStringList expected;
    };
    // Anything that is not a JSON array reads as an empty list. Inside an array, entries that are
    // not strings are skipped, and of seven strings the first six stay.
    const Read reads[] = {
        {std::nullopt, {}},
        {QStringLiteral("null"), {}},
        {QStringLiteral("not json ["), {}},
        {QStringLiteral("{\"a\": 1}"), {}},
        {QStringLiteral("[\"sea\", 3, null, \"山\"]"), {QStringLiteral("sea"), QStringLiteral("山")}},
        {QStringLiteral("[\"1\",\"2\",\"3\",\"4\",\"5\",\"6\",\"7\"]"), {"1", "2", "3", "4", "5", "6"}},
    };
    for (const Read& r : reads) EXPECT_EQ(photoRecentSearchesFrom(r.stored), r.expected) << r.stored.value_or("(none)").toStdString();

    const QStringList start{"a", "b", "c", "d", "e", "f"};
    // A term already in the list moves to the front instead of appearing twice, so the length
    // stays 6. A new one, "g", pushes out the oldest, "f".
    const QStringList afterB = photoRecentSearchesWith(start, "b");
    EXPECT_EQ(afterB, QStringList({"b", "a", "c", "d", "e", "f"}));
    EXPECT_EQ(photoRecentSearchesWith(afterB, "g"), QStringList({"g", "b", "a", "c", "d", "e"}));
    EXPECT_EQ(photoRecentSearchesWith({"Sea"}, "sea"), QStringList({"sea", "Sea"})) << "letter case makes two entries";
}

}  // namespace
}  // namespace nas
