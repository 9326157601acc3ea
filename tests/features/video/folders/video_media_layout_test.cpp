// Where the image library's cells go: grid and folder metrics, the waterfall and the visible band.
#include "features/video/folders/video_media_layout.h"
#include "nas_core/api/models/video_items.h"

#include <gtest/gtest.h>

#include <random>

namespace nas {
namespace {

// Checks the layout arithmetic without widgets or a server: column counts and cell sizes, the
// aspect of an item, the waterfall, the order of page sections and the lookup of visible cells.
// The expected values are worked out by hand, except for the visible band, which is compared with
// a scan over every cell. Widths, heights and gaps are in pixels, and an aspect is width divided
// by height.
TEST(VideoMediaLayout, GridAndFolderTargetsSwitchAtExactly520AndKeepTheirColumnRanges) {
    struct Case {
        double width;
        int gridColumns;
        int folderColumns;
    };
    const Case cases[] = {
        {519, 3, 3},    // 120 px tiles: floor(519 / 132) = 3; folders of 150: floor(529 / 160) = 3
        {520, 2, 2},    // 176 px tiles: floor(520 / 188) = 2; folders of 220: floor(530 / 230) = 2
        {100, 2, 2},    // never fewer than 2
        {4000, 12, 8},  // never more than 12 and 8
        {1200, 6, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        const VideoMediaGridMetrics grid = videoMediaGridMetrics(c.width, true);
        EXPECT_EQ(grid.columns, c.gridColumns);
        // Tiles and the gaps between them must fill the width exactly. At 519 px, 3 tiles share
        // 519 - 2 * 12 = 495, so each is 165 wide, its picture 123.75 high and the cell with a
        // name 145.75.
        EXPECT_DOUBLE_EQ(grid.tileWidth * grid.columns + (grid.columns - 1) * kVideoMediaGap, c.width);
        EXPECT_DOUBLE_EQ(grid.pictureHeight, grid.tileWidth * 3 / 4);
        EXPECT_DOUBLE_EQ(grid.cellHeight, grid.pictureHeight + 22);
        EXPECT_DOUBLE_EQ(videoMediaGridMetrics(c.width, false).cellHeight, grid.pictureHeight) << "hidden names take their 22 px away";
        // Folders are counted with 10 px added to the width, since the last column has no gap
        // after it. At 1200 px that gives floor(1210 / 230) = 5.
        const VideoFolderGridMetrics folders = videoFolderGridMetrics(c.width);
        EXPECT_EQ(folders.columns, c.folderColumns);
        EXPECT_DOUBLE_EQ(folders.tileHeight, folders.tileWidth * 3 / 4);
    }
}

TEST(VideoMediaLayout, AspectFallsBackByKindWhenASideIsMissingOrZero) {
    VideoItem picture;
    picture.mediaType = QStringLiteral("image");
    VideoItem clip;
    clip.mediaType = QStringLiteral("video");
    EXPECT_DOUBLE_EQ(videoMediaAspect(picture), 4.0 / 3.0);
    EXPECT_DOUBLE_EQ(videoMediaAspect(clip), 16.0 / 9.0);
    // One known side is not enough: a height of 0 counts as missing and gives the picture default
    // instead of a division by zero.
    picture.width = 3000;
    picture.height = 0;
    EXPECT_DOUBLE_EQ(videoMediaAspect(picture), 4.0 / 3.0);
    picture.height = 4000;
    EXPECT_DOUBLE_EQ(videoMediaAspect(picture), 0.75);
}

TEST(VideoMediaLayout, WaterfallFillsTheShortestColumnAndTheLeftmostOfEqualOnes) {
    // 740 px: 3 columns of (740 - 24) / 3.
    const VideoWaterfall w = videoWaterfallLayout(740, {1.0, 1.0, 2.0, 1.0, 0.5}, false);
    // A cell's height is the column width divided by its aspect. With columns of about 238.67, the
    // first three cells are 238.67, 238.67 and 119.33 high, so the columns then stand at 250.67,
    // 250.67 and 131.33 with the gap included.
    ASSERT_EQ(w.columns, 3);
    const double cw = w.columnWidth;
    EXPECT_DOUBLE_EQ(cw, (740 - 24) / 3.0);
    // All empty: left, then the next equal ones from the left.
    EXPECT_DOUBLE_EQ(w.cells[0].left(), 0);
    EXPECT_DOUBLE_EQ(w.cells[1].left(), cw + 12);
    EXPECT_DOUBLE_EQ(w.cells[2].left(), 2 * (cw + 12));
    // The wide third item left its column shortest.
    EXPECT_DOUBLE_EQ(w.cells[3].left(), 2 * (cw + 12));
    EXPECT_DOUBLE_EQ(w.cells[3].top(), cw / 2 + 12);
    // Columns 0 and 1 both stand at cw + 12: the left one wins.
    EXPECT_DOUBLE_EQ(w.cells[4].left(), 0);
    // An aspect of 0.5 means a cell twice as tall as it is wide.
    EXPECT_DOUBLE_EQ(w.cells[4].height(), cw * 2);
    const VideoWaterfall named = videoWaterfallLayout(740, {1.0}, true);
    EXPECT_DOUBLE_EQ(named.cells[0].height(), named.columnWidth + 22);
    // The column count keeps to its range of 2 to 6 even when there is nothing to lay out.
    EXPECT_EQ(videoWaterfallLayout(100, {}, true).columns, 2);
    EXPECT_EQ(videoWaterfallLayout(5000, {}, true).columns, 6);
}

TEST(VideoMediaLayout, SectionsComeInOrderAndAnEmptyFolderShowsAGapInPlaceOfItems) {
    VideoMediaPageInput input;
    input.width = 800;
    input.showFolders = true;
    // Folders are given but no aspects, which is how the input says that there are no items to
    // show.
    input.folderCount = 3;
    const VideoMediaPageLayout onlyFolders = layoutVideoMediaPage(input);
    ASSERT_FALSE(onlyFolders.cells.empty());
    EXPECT_EQ(onlyFolders.cells.front().kind, VideoMediaCellKind::folderTitle);
    EXPECT_EQ(onlyFolders.cells.back().kind, VideoMediaCellKind::gap);
    EXPECT_DOUBLE_EQ(onlyFolders.cells.back().rect.height(), 40);
    for (const auto& cell : onlyFolders.cells) EXPECT_NE(cell.kind, VideoMediaCellKind::itemsTitle) << "no items title without items";

    // The same input now gets two items and a pending load, so the gap gives way to the title and
    // the items, and the spinner comes last.
    input.aspects = {1.0, 1.5};
    input.loadingMore = true;
    const VideoMediaPageLayout full = layoutVideoMediaPage(input);
    std::vector<VideoMediaCellKind> kinds;
    for (const auto& cell : full.cells) kinds.push_back(cell.kind);
    const std::vector<VideoMediaCellKind> expected{VideoMediaCellKind::folderTitle, VideoMediaCellKind::folder, VideoMediaCellKind::folder,
                                                   VideoMediaCellKind::folder,      VideoMediaCellKind::itemsTitle, VideoMediaCellKind::item,
                                                   VideoMediaCellKind::item,        VideoMediaCellKind::spinner};
    EXPECT_EQ(kinds, expected);
    // The page reaches 80 px below its last cell, here the spinner.
    EXPECT_DOUBLE_EQ(full.height, full.cells.back().rect.bottom() + 80);
}

TEST(VideoMediaLayout, VisibleBandMatchesAFullScanForTheWaterfall) {
    // The fixed seed gives the same aspects on every run, so a failure can be repeated.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> aspect(0.3, 3.0);
    VideoMediaPageInput input;
    input.width = 1100;
    input.waterfall = true;
    for (int i = 0; i < 2000; ++i) input.aspects.push_back(aspect(random));
    const VideoMediaPageLayout layout = layoutVideoMediaPage(input);
    // The last band starts 300 px above the end and is 700 high, so it reaches past the page.
    for (double top : {0.0, 1234.5, 20000.0, layout.height - 300}) {
        SCOPED_TRACE(top);
        const double bottom = top + 700;
        // Both indices are inclusive. Cells of different columns interleave, so the range may also
        // hold some that are out of sight; the scan fails only on a visible cell that was left
        // out.
        const auto [first, last] = layout.visible(top, bottom);
        for (int i = 0; i < int(layout.cells.size()); ++i) {
            const QRectF& r = layout.cells[size_t(i)].rect;
            if (r.bottom() > top && r.top() < bottom) {
                EXPECT_TRUE(i >= first && i <= last) << "cell " << i << " is in sight";
            }
        }
        // Stops on an empty range before first is used as an index below.
        ASSERT_LE(first, last);
        const QPointF inside = layout.cells[size_t(first)].rect.center();
        EXPECT_EQ(layout.cellAt(inside), first);
    }
}

}  // namespace
}  // namespace nas
