#pragma once

#include "features/music/shell/common/music_track_helpers.h"
#include "nas_ui/menus/nas_context_menu.h"

#include <functional>
#include <vector>

namespace nas::music {

class MusicSubListController;
struct MusicListItem;

// The menu of one track of a detail page: the music lists' menu with its row actions, "open" running `open`, and
// 移出歌单 in a playlist's page. The list reads its rows again once a track left it. Nothing while the list is in
// multi-select mode. (Opening in the system has no place in this client.)
std::vector<ui::NasMenuEntry> detailTrackMenuEntries(MusicSubListController& controller, const MusicListItem& item, bool selecting,
                                                     std::function<void()> open = {});

}  // namespace nas::music
