#pragma once

// From a stream answer to what the player opens and what the user copies. The server's url is used only when it
// is a path on the server or an absolute http(s) address; anything else is refused.

#include "features/video/player/player_page_args.h"

#include <QString>

#include <optional>

namespace nas {

struct VideoItem;
struct VideoStreamUrlResponse;

// The player's arguments for direct play of `item`; none when the answer's url is unusable.
std::optional<PlayerPageArgs> directPlayArgs(const QString& baseUrl, const VideoItem& item,
                                             const VideoStreamUrlResponse& answer);
// The address to put on the clipboard; none when the answer's url is unusable.
std::optional<QString> copyablePlayUrl(const QString& baseUrl, const VideoStreamUrlResponse& answer);
// How many hours a copied link stays valid, rounded half away from zero.
qint64 playLinkHours(qint64 expiresInSec);

// The failure line of play and copy: the translated "could not get a playable address" with the reason.
QString playUrlFailedText(const QString& reason);
// The reason for an answer whose url the client refuses.
QString unusablePlayUrlReason();

}  // namespace nas
