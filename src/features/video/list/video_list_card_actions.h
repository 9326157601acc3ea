#pragma once

#include "features/video/video_item_actions/video_item_actions.h"

#include <vector>

namespace nas {

struct VideoItem;

// The entries of a library grid card, for its context menu and its "more" sheet: watched, select, detail, a
// divider, scrape, match, cleanup, exclude, a divider, delete.
std::vector<VideoItemActionSpec> videoListCardActions(const VideoItem& item);

}  // namespace nas
