/*
 * Answers small questions about a photo item from its kind, length and path, with the item
 * versions resting on those that take plain values.
 */
#include "features/photo/shared/photo_media.h"

#include "nas_core/api/models/photo_items.h"

#include <algorithm>

namespace nas {

std::optional<double> posterSeekFor(const QString& mediaKind, std::optional<qint64> durationMs) {
    if (!isVideoKind(mediaKind)) return std::nullopt;
    if (!durationMs || *durationMs <= 0) return 0.5;
    // 12 s gives 1.2, 2 s is raised to 0.5 and 60 s is lowered to 3.
    return std::clamp(double(*durationMs) / 1000.0 * 0.1, 0.5, 3.0);
}

std::optional<double> posterSeekOf(const PhotoItem& item) { return posterSeekFor(item.mediaKind, item.durationMs); }

bool isVideoItem(const PhotoItem& item) { return isVideoKind(item.mediaKind); }

bool isVideoKind(const QString& mediaKind) { return mediaKind == QLatin1String("video"); }

bool isLiveItem(const PhotoItem& item) { return !item.liveKind.isEmpty(); }

// A path without a slash comes back whole.
QString photoFileName(const QString& path) { return path.split(u'/').last(); }

}  // namespace nas
