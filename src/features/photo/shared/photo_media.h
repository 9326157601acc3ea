#pragma once

#include <QString>

#include <optional>

namespace nas {

struct PhotoItem;

// The poster frame of a video in seconds: a tenth of its length, kept between 0.5 and 3 s (0.5 s when the length
// is unknown); none for anything that is not a video.
std::optional<double> posterSeekOf(const PhotoItem& item);
std::optional<double> posterSeekFor(const QString& mediaKind, std::optional<qint64> durationMs);
bool isVideoItem(const PhotoItem& item);
bool isVideoKind(const QString& mediaKind);
// A live photo: a still with a motion clip. The kind is not trimmed; any text marks it.
bool isLiveItem(const PhotoItem& item);
// The last segment of a server path: the file's name.
QString photoFileName(const QString& path);

}  // namespace nas
