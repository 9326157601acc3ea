/*
 * Free functions without stored state that decide which items a filter shows, how many columns the
 * grid gets, and how epoch seconds map to calendar periods and year ticks. The calendar functions
 * work in the system's local time zone, so their results depend on the machine they run on.
 */
#include "features/photo/library/photo_timeline_rules.h"

#include "features/photo/shared/photo_media.h"
#include "nas_core/api/json/lenient_json.h"
#include "nas_core/api/models/photo_items.h"

#include <QDate>
#include <QDateTime>

#include <algorithm>
#include <cmath>

namespace nas {

const char* photoMediaTypeLabelKey(PhotoMediaType type) {
    switch (type) {
    case PhotoMediaType::all: return "photo.filter.typeAll";
    case PhotoMediaType::image: return "photo.filter.typeImage";
    case PhotoMediaType::video: return "photo.filter.typeVideo";
    case PhotoMediaType::live: return "photo.filter.typeLive";
    case PhotoMediaType::panorama: return "photo.filter.typePanorama";
    }
    return "photo.filter.typeAll";
}

bool matchesMediaType(const PhotoItem& item, PhotoMediaType type) {
    // The shape only refers to the item's strings, so it must not outlive this call.
    return matchesMediaType(PhotoMediaShape{item.mediaKind, item.liveKind, item.mime, item.width, item.height}, type);
}

bool matchesMediaType(const PhotoMediaShape& item, PhotoMediaType type) {
    if (type == PhotoMediaType::all) return true;
    const bool video = isVideoKind(item.mediaKind);
    const bool live = !item.liveKind.trimmed().isEmpty() || item.mime.toLower() == QLatin1String("image/gif");
    bool panorama = false;
    // A missing or non-positive side never counts as a panorama, which also keeps the divisions
    // below away from zero. 5000 x 2000 gives 2.5 and matches; 4000 x 3000 gives 1.33 and does
    // not.
    if (item.width && item.height && *item.width >= 1 && *item.height >= 1) {
        const double w = double(*item.width), h = double(*item.height);
        panorama = w / h >= 2.5 || h / w >= 2.5;
    }
    switch (type) {
    case PhotoMediaType::image: return !video && !live && !panorama;
    case PhotoMediaType::video: return video;
    case PhotoMediaType::live: return live;
    case PhotoMediaType::panorama: return panorama;
    case PhotoMediaType::all: break;
    }
    return true;
}

int photoGridColumns(double width, double extent) {
    // Written as a negation so that a NaN width also gets three columns.
    if (!(width >= 600)) return 3;
    const double e = std::clamp(std::isfinite(extent) && extent > 0 ? extent : 160.0, kPhotoExtentMin, kPhotoExtentMax);
    // The count comes from a fixed 960, not from the actual width: an extent of 160 gives 6
    // columns, 320 gives 3, and 100 gives 9.6, rounded to 10.
    return std::clamp(int(std::lround(960.0 / e)), 2, 12);
}

double photoZoomed(double extent, double delta) { return std::clamp(extent + delta, kPhotoExtentMin, kPhotoExtentMax); }

std::pair<qint64, qint64> photoPeriodBounds(int year, std::optional<int> month) {
    // A month outside 1..12 falls through to the whole year. Both ends are inclusive, and stepping
    // by calendar months carries December into the next January.
    if (month && *month >= 1 && *month <= 12) {
        const QDate first(year, *month, 1);
        return {first.startOfDay().toSecsSinceEpoch(), first.addMonths(1).startOfDay().toSecsSinceEpoch() - 1};
    }
    const QDate first(year, 1, 1);
    return {first.startOfDay().toSecsSinceEpoch(), first.addYears(1).startOfDay().toSecsSinceEpoch() - 1};
}

int photoLocalYear(qint64 seconds) { return QDateTime::fromSecsSinceEpoch(seconds).date().year(); }

std::vector<PhotoYearTick> photoYearTicks(const Json& byYear, int currentYear) {
    std::vector<PhotoYearTick> rows;
    if (!byYear.is_array()) return rows;
    for (const Json& entry : byYear) {
        if (!entry.is_object()) continue;
        const qint64 year = lenient::wholeOrZero(entry, "year");
        // An entry without a year reads as 0 and is dropped here.
        if (year < 1970 || year > currentYear + 1) continue;
        rows.push_back({int(year), lenient::wholeOrZero(entry, "count"), 1});
    }
    qint64 max = 0;
    for (const auto& r : rows) max = std::max(max, r.count);
    // Levels need a second pass, as the largest count is known only once all rows are in. Counts
    // of 120, 30 and 0 give 6, 2 (1.5 rounded up) and 1 (0 raised by the clamp); if no count is
    // positive, each row gets 1 without dividing.
    for (auto& r : rows)
        r.level = max <= 0 ? 1 : std::clamp(int(std::ceil(double(r.count) / double(max) * 6.0)), 1, 6);
    return rows;
}

}  // namespace nas
