#pragma once

// The player page's arguments as its callers make them against the stand-in server: the detail page's direct play
// and the transcode dialog's session (created, then polled until it left "pending").
#include "core/api_session.h"
#include "features/video/player/player_page_args.h"
#include "nas_core/api/client.h"
#include "nas_core/api/models/video_items.h"
#include "nas_core/api/models/video_playback.h"
#include "support/run_task.h"

#include <QElapsedTimer>

namespace nas::test {

inline PlayerPageArgs directPlayerArgs(ApiSession& session, const QString& baseUrl, const QString& itemId) {
    const auto stream = runTask(session.client().videoStreamUrl(itemId));
    const auto item = runTask(session.client().videoItem(itemId));
    PlayerPageArgs args;
    args.url = baseUrl + stream.url;
    args.title = item.title;
    args.itemId = itemId;
    args.durationMs = item.durationMs;
    args.sourceHeight = item.height;
    args.size = item.size;
    if (stream.compat) args.compat = stream.compat->json();
    return args;
}

// None when the session stayed "pending" for `limit`.
inline std::optional<PlayerPageArgs> sessionPlayerArgs(ApiSession& session, const QString& baseUrl, const QString& itemId,
                                                       std::optional<QString> burned = std::nullopt,
                                                       std::chrono::milliseconds limit = std::chrono::seconds(30)) {
    const PlayerSessionCreateBody body{.id = itemId, .preset = QStringLiteral("480p_1m"), .codec = QStringLiteral("h264"), .subtitle = burned,
                                       .leadMinutes = 3};
    const auto created = runTask(session.client().playerSessionCreate(body));
    QElapsedTimer waited;
    waited.start();
    while (runTask(session.client().playerSessionGet(created.id)).status == Json("pending")) {
        if (waited.elapsed() > limit.count()) return std::nullopt;
        spinFor(std::chrono::milliseconds(50));
    }
    PlayerPageArgs args = directPlayerArgs(session, baseUrl, itemId);
    args.url = baseUrl + created.url;
    args.compat.reset();
    args.preset = body.preset;
    args.sessionId = created.id;
    args.burnedSubtitle = burned;
    return args;
}

}  // namespace nas::test
