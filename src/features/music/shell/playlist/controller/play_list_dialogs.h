#pragma once

#include <qcoro/qcorotask.h>

namespace nas::music {

class PlayListController;

struct PlayListDialogs {
    // "新建": asks for a name and creates the playlist; a failure (a blank name included) toasts "操作失败".
    static QCoro::Task<void> showCreateDialog(PlayListController& controller);
};

}  // namespace nas::music
