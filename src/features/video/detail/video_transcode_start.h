#pragma once

// Playing an item through a transcode session that the detail page starts: the user picks quality, codec and a
// subtitle, the choice becomes the stored default, the session is made and watched until it runs, then the player
// opens on it.

#include "features/video/player/player_page_args.h"

#include <chrono>
#include <functional>

#include <qcoro/qcorotask.h>

class QWidget;

namespace nas {

struct VideoItem;

// How the new session is watched before the player opens: once at once, then every `interval` while it is
// pending, at most `extraPolls` more times.
struct TranscodePolling {
    std::chrono::milliseconds interval{1000};
    int extraPolls = 20;
};

// The whole road over `page`, completing when the player closes (or at once when the user cancels). `markBusy`
// runs once the choice is made and saved, right before the session is asked for. Failures are told in snacks on
// `page` while it lives: a session that ends "failed" or "canceled" opens no player.
QCoro::Task<void> openTranscodedPlayer(QWidget* page, VideoItem item, PlayerEnvironment env, std::function<void()> markBusy,
                                       TranscodePolling polling = {});

}  // namespace nas
