#pragma once

#include "nas_ui/menus/nas_context_menu.h"

#include <vector>

namespace nas::ui {
class NasActionSheet;
}

namespace nas::music {

class MusicSubListController;
struct MusicListItem;

// What a track row does: its tap, the phone row's action sheet, the desktop row's context menu, the series it
// opens and the folder it browses.
struct MusicSubListRowActions {
    // A tap: in multi-select mode the row's selection flips; on the player's current track playback pauses or
    // resumes; a phone row of a series opens the series; else the list plays from the row.
    static void tap(MusicSubListController& controller, int index, bool phone);
    // The heart: the row's favourite flag flips once the server took it.
    static void toggleFavorite(MusicSubListController& controller, const MusicListItem& item);
    // Opens the series of a series entry in the track-list overlay (an entry without id does nothing).
    static void openSeries(const MusicListItem& item);
    // Opens the row's folder in the file manager app.
    static void openInFileBrowser(const MusicListItem& item);
    // This client opens no server file with the local system: both answer their refusal as a toast.
    static void openInSystem(const MusicListItem& item);
    static void showInSystem(const MusicListItem& item);

    // The phone row's sheet: open, file browsing, favourite, download, playlist add (and remove in a playlist),
    // delete; nothing in multi-select mode.
    static std::vector<ui::NasMenuEntry> sheetEntries(MusicSubListController& controller, int index);
    // The sheet of row `index` over `over`, headed by the row's cover, name and subtitle.
    static ui::NasActionSheet* openSheet(QWidget* over, MusicSubListController& controller, int index);
    // The desktop row's context menu; empty in multi-select mode.
    static std::vector<ui::NasMenuEntry> contextEntries(MusicSubListController& controller, int index);
};

}  // namespace nas::music
