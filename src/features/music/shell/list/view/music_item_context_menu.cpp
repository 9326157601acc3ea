#include "features/music/shell/list/view/music_item_context_menu.h"

#include "features/music/shell/compat/music_text_table.h"

namespace nas::music {

std::vector<MusicItemContextMenu::Command> MusicItemContextMenu::commands(bool playListContext, bool favorite, bool systemCommands,
                                                                          bool multiSelect, const Actions& actions) {
    std::vector<Command> out;
    if (multiSelect) return out;
    const auto add = [&out](const char* value, const char* label, ui::NasIcon icon, bool divider, const std::function<void()>& action,
                            bool danger = false) {
        out.push_back({QString::fromLatin1(value), divider,
                       ui::NasMenuEntry{MusicCompatTr::tr(QString::fromLatin1(label)), icon, action, danger, false}});
    };
    add("open", "open", ui::NasIcon::openInNew, false, actions.open);
    add("file_browse", "file_browse", ui::NasIcon::folderOpen, false, actions.fileBrowse);
    add("favorite", favorite ? "unfavorite" : "favorites", favorite ? ui::NasIcon::favorite : ui::NasIcon::favoriteBorder, true,
        actions.favorite);
    if (favorite) out.back().entry.iconTone = ui::NasMenuIconTone::favorite;  // the set heart is red
    add("download", "download", ui::NasIcon::download, false, actions.download);
    add("add_to_play_list", "add_to_play_list", ui::NasIcon::playlistAdd, true, actions.addToPlayList);
    if (playListContext) add("remove_from_play_list", "remove_from_play_list", ui::NasIcon::removeCircleOutline, false, actions.removeFromPlayList);
    if (systemCommands) {
        add("show_in_system", "file_show_in_folder", ui::NasIcon::folderOpen, true, actions.showInSystem);
        add("open_in_system", "file_open_in_system", ui::NasIcon::openInNew, false, actions.openInSystem);
    }
    add("delete", "delete", ui::NasIcon::deleteIcon, true, actions.deleteItem, true);
    return out;
}

std::vector<ui::NasMenuEntry> MusicItemContextMenu::buildEntries(bool playListContext, bool favorite, bool systemCommands, bool multiSelect,
                                                                 const Actions& actions) {
    std::vector<ui::NasMenuEntry> entries;
    for (auto& command : commands(playListContext, favorite, systemCommands, multiSelect, actions)) {
        if (command.dividerBefore) entries.push_back(ui::NasMenuEntry::divider());
        // A command without an action does nothing when chosen (rather than showing disabled).
        if (!command.entry.onSelected) command.entry.onSelected = [] {};
        entries.push_back(std::move(command.entry));
    }
    return entries;
}

}  // namespace nas::music
