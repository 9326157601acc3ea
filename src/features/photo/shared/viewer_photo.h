#pragma once

#include <QString>

#include <optional>

namespace nas {

struct PhotoItem;

// One item of the photo viewer.
struct ViewerPhoto {
    QString id;
    QString path;         // "/"-separated server path
    qint64 takenAt = 0;   // Unix seconds; 0 when unknown
    std::optional<qint64> width;
    std::optional<qint64> height;
    QString mediaKind;    // "video" for a video; anything else is a still image
    std::optional<qint64> durationMs;
    QString liveKind;     // not empty for a live photo

    static ViewerPhoto of(const PhotoItem& item);

    bool isVideo() const { return mediaKind == QLatin1String("video"); }
    bool isLive() const { return !liveKind.isEmpty(); }
    // The poster frame of a video, in seconds; none for a still.
    std::optional<double> posterAt() const;
    // The last "/"-separated part of the path.
    QString fileName() const;
};

}  // namespace nas
