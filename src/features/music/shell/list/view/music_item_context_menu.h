#pragma once

#include "nas_ui/menus/nas_context_menu.h"

#include <QString>

#include <functional>
#include <vector>

namespace nas::music {

class MusicSelectedRowsActions;
struct MusicListItem;

// The context menu of a song entry (song tiles and the detail track tables), always in one order: open, browse the
// folder, favourite, download, add to a playlist, remove from it (playlists only), the two system commands (when
// asked for) and delete. Empty in multi-select mode.
class MusicItemContextMenu {
public:
    struct Actions {
        std::function<void()> addToPlayList;
        std::function<void()> deleteItem;
        std::function<void()> download;
        std::function<void()> fileBrowse;
        std::function<void()> removeFromPlayList;
        std::function<void()> favorite;
        std::function<void()> showInSystem;
        std::function<void()> openInSystem;
        std::function<void()> open;
    };

    // One command: its value ("open", "favorite", ...) and its menu entry.
    struct Command {
        QString value;
        bool dividerBefore = false;
        ui::NasMenuEntry entry;
    };

    // The actions every list offers for one of its rows (the song grid, the detail track tables, the sub-lists):
    // browse its folder, favourite, download, add to a playlist, take it out of playlist `playListId` (when above
    // 0) and delete. Each acts on the row as it was when the menu opened and does nothing once the list is gone;
    // `afterRowLeft` runs once a removal or a delete took the row out of the list. "open" and the system commands
    // are the view's to give.
    static Actions rowActions(MusicSelectedRowsActions& list, const MusicListItem& item, qint64 playListId = 0,
                              std::function<void()> afterRowLeft = {});

    static std::vector<Command> commands(bool playListContext, bool favorite, bool systemCommands, bool multiSelect, const Actions& actions);
    // The menu entries with their dividers.
    static std::vector<ui::NasMenuEntry> buildEntries(bool playListContext, bool favorite, bool systemCommands, bool multiSelect,
                                                      const Actions& actions);
};

}  // namespace nas::music
