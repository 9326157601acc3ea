/*
 * Puts together the context menu of one track row from the controller's state and the shared music
 * list menu.
 */
#include "features/music/shell/detail/view/music_detail_track_menu.h"

#include "features/music/shell/compat/music_list_item.h"
#include "features/music/shell/list/view/music_item_context_menu.h"
#include "features/music/shell/sub_list/controller/music_sub_list_controller.h"
#include "nas_core/detached_task.h"

#include <QPointer>

namespace nas::music {

std::vector<ui::NasMenuEntry> detailTrackMenuEntries(MusicSubListController& controller, const MusicListItem& item, bool selecting,
                                                     std::function<void()> open) {
    if (selecting) return {};
    // A list without an id counts as 0, which turns off the playlist part of the menu below.
    const qint64 listId = controller.options().listId.value_or(0);
    // The callback may run after the controller is gone, so it holds a guarded pointer and then
    // does nothing.
    QPointer<MusicSubListController> list(&controller);
    const auto reload = [list] {
        if (list) runDetached(list->refreshList());
    };
    MusicItemContextMenu::Actions actions = MusicItemContextMenu::rowActions(controller, item, listId, reload);
    actions.open = std::move(open);
    return MusicItemContextMenu::buildEntries(listId > 0, item.isFavorite, false, false, actions);
}

}  // namespace nas::music
