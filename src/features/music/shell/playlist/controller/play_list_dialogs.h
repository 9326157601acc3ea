#pragma once

#include "features/music/shell/playlist/service/play_list_records.h"

#include <qcoro/qcorotask.h>

#include <optional>

namespace nas::music {

class PlayListController;

struct PlayListDialogs {
    // "新建": asks for a name and creates the playlist; a failure (a blank name included) toasts "操作失败".
    static QCoro::Task<void> showCreateDialog(PlayListController& controller);
    // "新建" inside the picker: the created playlist, or none (a failure, a blank name included, toasts "操作失败").
    static QCoro::Task<std::optional<PlayListItem>> showCreateForSelection(PlayListController& controller);
    // "重命名" with the current name; a failure (a blank name included) toasts "操作失败".
    static QCoro::Task<void> showRenameDialog(PlayListController& controller, PlayListItem item);
    // Asks before deleting the playlist, then toasts "删除成功" or "删除失败".
    static QCoro::Task<void> confirmDelete(PlayListController& controller, PlayListItem item);
};

}  // namespace nas::music
