#pragma once

#include "nas_ui/menus/nas_context_menu.h"

#include <vector>

namespace nas::music {

class MusicPlayServiceController;
class MusicSubListController;
struct MusicListItem;

// The menu of one track of a detail page, in the music lists' order: 文件浏览; 收藏 or 取消收藏, 下载; 添加到歌单 and,
// in a playlist's page, 移出歌单; 删除 in red. Nothing while the list is in multi-select mode. (Opening in the
// system has no place in this client.)
std::vector<ui::NasMenuEntry> detailTrackMenuEntries(MusicSubListController& controller, const MusicListItem& item, bool selecting);

// Switches to the file browser at the track's folder ("" does nothing).
void openTrackInFiles(const MusicListItem& item);

// Whether the player's current track is this one, by playable path (ids may differ).
bool isTrackCurrent(const MusicListItem& item, const MusicPlayServiceController& player);

}  // namespace nas::music
