#pragma once

// The detail page's actions that start from the item's stream address: play it directly, copy a ready-to-play link.

#include "features/video/player/player_page_args.h"

#include <qcoro/qcorotask.h>

class QWidget;

namespace nas {

class ApiSession;
struct VideoItem;

// Asks the server for the item's stream and plays it directly in a full-window player over `page`; completes when
// the player closes. A failure (no answer, or an address the client does not open) is told in a snack on `page`.
QCoro::Task<void> openDirectPlayer(QWidget* page, VideoItem item, PlayerEnvironment env = PlayerEnvironment::application());

// Puts a ready-to-play link of the item on the clipboard and tells for how many hours it works; failures as above.
QCoro::Task<void> copyPlayUrl(QWidget* page, VideoItem item, ApiSession& session);

}  // namespace nas
