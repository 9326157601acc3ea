/*
 * Answers two questions about a track: which folder to open for it, and whether the player is on
 * it. The second reads the player's queue and index afresh at each call and compares trimmed
 * paths.
 */
#include "features/music/shell/common/music_track_helpers.h"

#include "features/music/shell/compat/format_util.h"
#include "features/music/shell/compat/music_host.h"
#include "features/music/shell/compat/music_list_item.h"
#include "features/music/shell/play_service/controller/music_play_service_controller.h"

namespace nas::music {

void openTrackInFiles(const MusicListItem& item) {
    const QString full = item.fullPath.trimmed();
    // The full path wins; the plain path is used only when the full one is blank.
    const QString folder = browseFolderPathMusic(full.isEmpty() ? item.path.trimmed() : full);
    if (folder.isEmpty()) return;
    AppRoutes::toFiles(folder);
}

QString currentTrackPath(const MusicPlayServiceController& player) {
    const int index = player.currentIndex();
    const auto& queue = player.playlist();
    // A negative index must be ruled out before the cast, which would turn it into a huge number.
    if (index < 0 || std::size_t(index) >= queue.size()) return {};
    return queue[std::size_t(index)].playablePath().trimmed();
}

bool isTrackCurrent(const MusicListItem& item, const MusicPlayServiceController& player) {
    const QString current = currentTrackPath(player);
    // Without the empty check, a track without a path would count as current while nothing is
    // playing.
    return !current.isEmpty() && current == item.playablePath().trimmed();
}

}  // namespace nas::music
