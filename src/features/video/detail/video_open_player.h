#pragma once

#include "features/video/player/player_page_args.h"

#include <qcoro/qcorotask.h>

class QWidget;

namespace nas {

struct VideoItem;

// Asks the server for the item's stream and plays it directly in a full-window player over `page`; completes when
// the player closes. A failure (no answer, or an address the client does not open) is told in a snack on `page`.
QCoro::Task<void> openDirectPlayer(QWidget* page, VideoItem item, PlayerEnvironment env = PlayerEnvironment::application());

}  // namespace nas
