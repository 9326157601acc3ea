/*
 * Turns one song entry into the commands its context menu offers. A view calls rowActions() for
 * the callbacks, adds or replaces its own, and hands them to buildEntries(), which walks the
 * ordered commands and puts the dividers between them. No state is kept between calls: the
 * callbacks carry a copy of the entry and a guard for the list. The list's own actions run as
 * detached coroutines that look at the guard before they start and again once they end.
 */
#include "features/music/shell/list/view/music_item_context_menu.h"

#include "features/music/shell/common/music_multi_select_actions.h"
#include "features/music/shell/common/music_track_helpers.h"
#include "features/music/shell/compat/music_list_item.h"
#include "features/music/shell/compat/music_text_table.h"
#include "nas_core/detached_task.h"

namespace nas::music {

namespace {

// Runs a row's action unless its list went meanwhile; `afterRowLeft` follows when the action answers that the row
// left the list.
QCoro::Task<void> runRowAction(QPointer<QObject> guard, std::function<QCoro::Task<bool>()> action, std::function<void()> afterRowLeft) {
    // The action uses a raw pointer to the list, so the guard has to be checked before it is
    // called.
    if (!guard) co_return;
    QCoro::Task<bool> running = action();
    const bool left = co_await std::move(running);
    // The list may have gone during the wait, hence the second look at the guard.
    if (left && guard && afterRowLeft) afterRowLeft();
}

// An action after which the row stays.
QCoro::Task<bool> rowStays(QCoro::Task<void> task) {
    // The parameter is held by value, so the task lives in this coroutine's frame until it ends.
    co_await std::move(task);
    co_return false;
}

}  // namespace

MusicItemContextMenu::Actions MusicItemContextMenu::rowActions(MusicSelectedRowsActions& list, const MusicListItem& item, qint64 playListId,
                                                               std::function<void()> afterRowLeft) {
    const QPointer<QObject> guard = list.guard();
    // Usable only behind `guard`; the lambdas below rely on runRowAction() for that check.
    MusicSelectedRowsActions* rows = &list;
    // Binds one action of the list to this row; `leaves` marks those after which the row is gone.
    const auto bind = [guard, afterRowLeft](std::function<QCoro::Task<bool>()> action, bool leaves) -> std::function<void()> {
        // With `leaves` false the follow-up is an empty function: toggleFavorite() may answer true
        // and still nothing runs after it.
        return [guard, action = std::move(action), after = leaves ? afterRowLeft : std::function<void()>()] {
            runDetached(runRowAction(guard, action, after));
        };
    };
    Actions actions;
    // Not bound through the guard, since it needs the copied entry and nothing of the list.
    actions.fileBrowse = [item] { openTrackInFiles(item); };
    actions.favorite = bind([rows, item] { return rows->toggleFavorite(item); }, false);
    actions.download = bind([rows, item] { return rowStays(rows->downloadItem(item)); }, false);
    actions.addToPlayList = bind([rows, item] { return rowStays(rows->addToPlayListItem(item)); }, false);
    // With the default id of 0 the callback stays empty.
    if (playListId > 0) actions.removeFromPlayList = bind([rows, item, playListId] { return rows->removeFromPlayListItem(item, playListId); }, true);
    actions.deleteItem = bind([rows, item] { return rows->deleteItem(item); }, true);
    return actions;
}

std::vector<MusicItemContextMenu::Command> MusicItemContextMenu::commands(bool playListContext, bool favorite, bool systemCommands,
                                                                          bool multiSelect, const Actions& actions) {
    std::vector<Command> out;
    // An empty result is what tells MusicListGrid::openMenuFor() to open no popup.
    if (multiSelect) return out;
    const auto add = [&out](const char* value, const char* label, ui::NasIcon icon, bool divider, const std::function<void()>& action,
                            bool danger = false) {
        out.push_back({QString::fromLatin1(value), divider,
                       ui::NasMenuEntry{MusicCompatTr::tr(QString::fromLatin1(label)), icon, action, danger, false}});
    };
    add("open", "open", ui::NasIcon::openInNew, false, actions.open);
    add("file_browse", "file_browse", ui::NasIcon::folderOpen, false, actions.fileBrowse);
    // The value stays "favorite" in both states; the label and the icon are what change with the
    // flag.
    add("favorite", favorite ? "unfavorite" : "favorites", favorite ? ui::NasIcon::favorite : ui::NasIcon::favoriteBorder, true,
        actions.favorite);
    add("download", "download", ui::NasIcon::download, false, actions.download);
    add("add_to_play_list", "add_to_play_list", ui::NasIcon::playlistAdd, true, actions.addToPlayList);
    if (playListContext) add("remove_from_play_list", "remove_from_play_list", ui::NasIcon::removeCircleOutline, false, actions.removeFromPlayList);
    if (systemCommands) {
        add("show_in_system", "file_show_in_folder", ui::NasIcon::folderOpen, true, actions.showInSystem);
        add("open_in_system", "file_open_in_system", ui::NasIcon::openInNew, false, actions.openInSystem);
    }
    // The last argument marks the entry as dangerous, the only one here that is.
    add("delete", "delete", ui::NasIcon::deleteIcon, true, actions.deleteItem, true);
    return out;
}

std::vector<ui::NasMenuEntry> MusicItemContextMenu::buildEntries(bool playListContext, bool favorite, bool systemCommands, bool multiSelect,
                                                                 const Actions& actions) {
    std::vector<ui::NasMenuEntry> entries;
    for (auto& command : commands(playListContext, favorite, systemCommands, multiSelect, actions)) {
        // A divider goes in ahead of its command, so the flag has to be read before the entry is
        // moved out below.
        if (command.dividerBefore) entries.push_back(ui::NasMenuEntry::divider());
        // A command without an action does nothing when chosen (rather than showing disabled).
        if (!command.entry.onSelected) command.entry.onSelected = [] {};
        entries.push_back(std::move(command.entry));
    }
    return entries;
}

}  // namespace nas::music
