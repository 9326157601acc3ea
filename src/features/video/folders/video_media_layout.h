#pragma once

// Where the cells of the image library go: the folder section, the titles and the items as a grid or a
// waterfall, all as rectangles computed up front so that the view paints only what is in sight.

#include <QRectF>

#include <utility>
#include <vector>

namespace nas {

struct VideoItem;

inline constexpr double kVideoMediaGap = 12;
inline constexpr double kVideoMediaNameHeight = 22;
inline constexpr double kVideoFolderGap = 10;

struct VideoMediaGridMetrics {
    int columns = 2;
    double tileWidth = 0;
    double pictureHeight = 0;
    double cellHeight = 0;
};
// The item grid for an available width: tiles of about 176 px (120 px below 520 px), 2 to 12 columns, 4:3
// pictures with a name line under them when names are shown.
VideoMediaGridMetrics videoMediaGridMetrics(double width, bool showName);

struct VideoFolderGridMetrics {
    int columns = 2;
    double tileWidth = 0;
    double tileHeight = 0;
};
// The folder grid: tiles of about 220 px (150 px below 520 px), 2 to 8 columns, 4:3.
VideoFolderGridMetrics videoFolderGridMetrics(double width);

// Width over height of an item's picture: its own when both sides are known, else 4:3 for a picture and 16:9
// for anything else.
double videoMediaAspect(const VideoItem& item);

struct VideoWaterfall {
    int columns = 2;
    double columnWidth = 0;
    std::vector<QRectF> cells;  // one per item, relative to the waterfall's top left; picture plus name line
    double height = 0;
};
// Columns of about 240 px (2 to 6); each item goes into the shortest column, the leftmost of equal ones.
VideoWaterfall videoWaterfallLayout(double width, const std::vector<double>& aspects, bool showName);

// What the view lays out.
struct VideoMediaPageInput {
    double width = 0;                 // the view's width
    bool showName = true;
    bool waterfall = false;
    bool showFolders = false;         // the folder section (folder mode, not searching, folders present)
    int folderCount = 0;
    bool foldersLoading = false;      // a thin progress line under the folders
    std::vector<double> aspects;      // one per loaded item
    bool loadingMore = false;         // a spinner row at the end
};

enum class VideoMediaCellKind { folderTitle, folder, progress, itemsTitle, item, gap, spinner };

struct VideoMediaCell {
    VideoMediaCellKind kind = VideoMediaCellKind::item;
    int index = 0;        // folder or item index for those kinds
    QRectF rect;          // in content coordinates
    double pictureHeight = 0;
};

// The whole scrolling content: cells in reading order, whose tops never decrease.
struct VideoMediaPageLayout {
    std::vector<VideoMediaCell> cells;
    double height = 0;
    double tallestCell = 0;

    // Cells that touch the band [top, bottom), as indexes into `cells` ({0, -1} when none).
    std::pair<int, int> visible(double top, double bottom) const;
    // The cell under a content position, or -1.
    int cellAt(QPointF position) const;
};

inline constexpr double kVideoMediaSide = 8, kVideoMediaTop = 4, kVideoMediaBottom = 80;
inline constexpr double kVideoMediaTitleHeight = 34, kVideoMediaProgressHeight = 3, kVideoMediaEmptyGap = 40,
                        kVideoMediaSpinnerHeight = 40;

VideoMediaPageLayout layoutVideoMediaPage(const VideoMediaPageInput& input);

}  // namespace nas
