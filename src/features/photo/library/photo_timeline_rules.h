#pragma once

#include "nas_core/api/json/json_value.h"

#include <QString>
#include <QtGlobal>

#include <optional>
#include <utility>
#include <vector>

namespace nas {

struct PhotoItem;

// The client-side media-type filter of the timeline, in chip order.
enum class PhotoMediaType { all, image, video, live, panorama };

const char* photoMediaTypeLabelKey(PhotoMediaType type);
// Video: media kind "video". Live: a live kind (trimmed) or a GIF. Panorama: a known size with one side at least
// 2.5 times the other. A live video is both video and live; an image is none of the three.
bool matchesMediaType(const PhotoItem& item, PhotoMediaType type);
// What the filter reads of an item, for lists that hold their items in another form.
struct PhotoMediaShape {
    const QString& mediaKind;
    const QString& liveKind;
    const QString& mime;
    std::optional<qint64> width;
    std::optional<qint64> height;
};
bool matchesMediaType(const PhotoMediaShape& shape, PhotoMediaType type);

// Tile sizes: the grid's columns for the width it gets, and the zoom steps.
inline constexpr double kPhotoExtentMin = 100;
inline constexpr double kPhotoExtentMax = 320;
inline constexpr double kPhotoExtentStep = 40;
int photoGridColumns(double width, double extent);
double photoZoomed(double extent, double delta);

// Epoch seconds of a calendar period: local midnight of its first day up to one second before the next period
// starts. A month of 1..12 gives that month, none the whole year.
std::pair<qint64, qint64> photoPeriodBounds(int year, std::optional<int> month = std::nullopt);
// The local calendar year of an epoch second.
int photoLocalYear(qint64 seconds);

// One tick of the year rail: the year, its count and its dots (1..6, relative to the largest year).
struct PhotoYearTick {
    int year = 0;
    qint64 count = 0;
    int level = 1;
};
// The rail's rows from the statistics' byYear array: years from 1970 to `currentYear` + 1 in the server's order;
// a missing year or count is 0 and an entry that is no object is skipped.
std::vector<PhotoYearTick> photoYearTicks(const Json& byYear, int currentYear);

}  // namespace nas
