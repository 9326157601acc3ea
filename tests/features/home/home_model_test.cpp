/*
 * Checks the plain functions behind the home page: the order of the apps, the texts and bars of
 * the status tiles, the reading of numbers and the column counts. No widget, session or server
 * takes part; the tests pass values or parsed JSON straight in and compare what comes back. A
 * saved order goes from text through parseSavedAppOrder to homeAppIds, and a monitor answer goes
 * through HomeStatus::fromAnswer to homeLoadTiles and homeDiskTile.
 */
#include "features/home/home_model.h"
#include "nas_core/api/errors.h"
#include "nas_core/api/json/json_parse.h"
#include "nas_core/i18n.h"
#include "nas_ui/format/format_helpers.h"

#include <gtest/gtest.h>

namespace nas {
namespace {

// homeAppIds({}) has to equal this list item by item, so a change to the visible apps or to their
// default order must be repeated here.
const QStringList kRegistryOrder = {"photo", "files", "video", "discover", "music", "blog", "monitor",
                                    "sync", "transfer", "transmission", "accounts", "terminal", "settings"};

TEST(HomeAppOrder, SavedOrderComesFirstAndUnknownIdsAreSkipped) {
    EXPECT_EQ(homeAppIds({}), kRegistryOrder);  // "ai" is hidden
    // Parsing does not check ids against the registry; "unknown" is dropped later, in homeAppIds.
    const QStringList saved = parseSavedAppOrder(QString("files,photo,unknown"));
    QStringList expected = kRegistryOrder;
    expected.removeOne("files");
    expected.removeOne("photo");
    EXPECT_EQ(homeAppIds(saved), QStringList({"files", "photo"}) + expected);

    struct Case {
        std::optional<QString> text;
        QStringList pieces;
    };
    // Blank pieces go, but the others are not trimmed: " , ,music" leaves only "music", while "
    // video" keeps its leading blank.
    const Case cases[] = {{std::nullopt, {}}, {QString(""), {}}, {QString(" , ,music"), {"music"}},
                          {QString("photo, video"), {"photo", " video"}}};
    for (const Case& c : cases) EXPECT_EQ(parseSavedAppOrder(c.text), c.pieces) << c.text.value_or("<none>").toStdString();
    // A piece with blanks around an id matches nothing.
    EXPECT_EQ(homeAppIds({" video"}), kRegistryOrder);
}

TEST(HomeAppOrder, MovingPutsTheDraggedAppAtTheTarget) {
    const QStringList ids = {"a", "b", "c", "d"};
    // The moved app takes the index the target had. Upwards "d" lands before "a"; downwards "a"
    // takes index 2 from "c" and so ends up behind it.
    EXPECT_EQ(movedAppOrder(ids, "d", "a"), (QStringList{"d", "a", "b", "c"}));
    EXPECT_EQ(movedAppOrder(ids, "a", "c"), (QStringList{"b", "c", "a", "d"}));
    EXPECT_FALSE(movedAppOrder(ids, "b", "b"));
    EXPECT_FALSE(movedAppOrder(ids, "x", "a"));
}

TEST(HomeStatus, TilesShowValuesBarsAndCaptions) {
    using ui::formatBytes;
    const auto status = HomeStatus::fromAnswer(parseJson(
        R"({"cpu":{"usagePercent":37.8},"gpu":null,"mem":{"used":10,"total":0,"free":5},
            "disks":[{"mount":"/data","total":1000,"used":455,"free":545},{"mount":"/zero","total":0,"used":0,"free":0},7]})"));
    const auto tiles = homeLoadTiles(status);
    // 37.8 is cut to 37 before the ratio is made, so the bar gets 0.37 and agrees with the text.
    EXPECT_EQ(tiles[0].value, "37%");
    EXPECT_DOUBLE_EQ(*tiles[0].ratio, 0.37);
    EXPECT_EQ(tiles[1].value, "\u2014");  // null counts as missing
    EXPECT_FALSE(tiles[1].ratio);
    EXPECT_EQ(tiles[1].caption, tr("home.gpuUnavailable"));
    // A total of 0 still gives a text but no ratio, as there is nothing to divide by.
    EXPECT_EQ(tiles[2].value, formatBytes(10) + " / " + formatBytes(0));
    EXPECT_FALSE(tiles[2].ratio);
    EXPECT_EQ(tiles[2].caption, tr("home.free") + " " + formatBytes(5));

    ASSERT_EQ(status.disks.size(), 2u);  // the non-object entry is dropped
    const HomeTile data = homeDiskTile(status.disks[0]);
    EXPECT_EQ(data.label, "/data");
    // Disk shares are rounded, unlike the processor figure: 455 of 1000 is 45.5 %, shown as 46 %,
    // while the bar keeps the exact 0.455.
    EXPECT_EQ(data.share, "46%");
    EXPECT_DOUBLE_EQ(*data.ratio, 0.455);
    const HomeTile zero = homeDiskTile(status.disks[1]);
    EXPECT_EQ(zero.share, "0%");
    EXPECT_FALSE(zero.ratio);

    const auto empty = homeLoadTiles(HomeStatus{});
    EXPECT_EQ(empty[2].value, "\u2014");
    EXPECT_EQ(empty[2].caption, "");
    // An answer whose top level is an array is refused, not read as an empty status.
    EXPECT_THROW(HomeStatus::fromAnswer(parseJson("[1]")), Error);
}

TEST(HomeStatus, NumbersAreTruncatedAndWrongKindsCountAsZero) {
    const std::optional<Json> o = parseJson(R"({"a":-3.9,"b":"12","c":12,"d":1e300})");
    // Cut towards zero: rounding down would give -4.
    EXPECT_EQ(homeNumber(o, "a"), -3);
    EXPECT_EQ(homeNumber(o, "b"), 0);
    EXPECT_EQ(homeNumber(o, "c"), 12);
    EXPECT_EQ(homeNumber(o, "missing"), 0);
    EXPECT_EQ(homeNumber(std::nullopt, "a"), 0);
}

TEST(HomeLayout, ColumnsFollowTheAvailableWidth) {
    struct Case {
        double width;
        int status;
        int disks;
    };
    // 979 and 980 sit on either side of the widest step, from 3 and 3 columns to 6 and 5. At 640
    // the status row already has three columns while the disks still have two.
    const Case cases[] = {{500, 2, 2}, {640, 3, 2}, {700, 3, 3}, {979, 3, 3}, {980, 6, 5}};
    for (const Case& c : cases) {
        EXPECT_EQ(homeStatusColumns(c.width), c.status) << c.width;
        EXPECT_EQ(homeDiskColumns(c.width), c.disks) << c.width;
    }
    // (980 - 80) / 6 is 150, above the minimum of 118, so the computed width stands. In a width of
    // 200 two tiles could get 100 each at best, so the minimum wins although the row is then wider
    // than the space.
    EXPECT_DOUBLE_EQ(homeTileWidth(980, 6, 118), (980 - 80) / 6.0);
    EXPECT_DOUBLE_EQ(homeTileWidth(200, 2, 118), 118);
}

}  // namespace
}  // namespace nas
