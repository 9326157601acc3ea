/*
 * Turns a stream answer into player arguments, a link to copy and the texts for failures. Direct
 * play takes its address from copyablePlayUrl, so playing and copying accept and refuse the same
 * answers.
 */
#include "features/video/detail/video_play_request.h"

#include "features/video/player/playable_url.h"
#include "nas_core/api/models/video_items.h"
#include "nas_core/api/models/video_playback.h"
#include "nas_core/i18n.h"

#include <cmath>

namespace nas {

std::optional<PlayerPageArgs> directPlayArgs(const QString& baseUrl, const VideoItem& item,
                                             const VideoStreamUrlResponse& answer) {
    const auto url = copyablePlayUrl(baseUrl, answer);
    if (!url) return std::nullopt;
    PlayerPageArgs args;
    args.url = *url;
    args.title = item.title;
    args.itemId = item.id;
    args.durationMs = item.durationMs;
    args.sourceHeight = item.height;
    args.size = item.size;
    // The compat data is optional in the answer; without it the argument keeps its default.
    if (answer.compat) args.compat = answer.compat->json();
    return args;
}

std::optional<QString> copyablePlayUrl(const QString& baseUrl, const VideoStreamUrlResponse& answer) {
    return playableUrl(baseUrl, answer.url);
}

// Dividing as a double keeps the fraction for rounding: 5400 seconds are 1.5 hours and give 2,
// while 1500 seconds give 0.
qint64 playLinkHours(qint64 expiresInSec) { return std::llround(double(expiresInSec) / 3600.0); }

QString playUrlFailedText(const QString& reason) {
    return tr(QStringLiteral("video.playUrlFailed"), {{QStringLiteral("error"), reason}});
}

QString unusablePlayUrlReason() { return tr(QStringLiteral("video.playUrlUnusable")); }

}  // namespace nas
