#pragma once

#include "shell/app_dialog_table.h"

#include <QString>

#include <vector>

namespace nas::sweep {

// Dialogs the sweep opens with the click a user makes on a page's control (a button of the page, or of a dialog
// that page opened), over the page as it shows the stand-in's data: the page as SweepPlace names it.
// At a window `width` wide: those whose control the page shows at that width.
std::vector<AppDialogOpener> controlOpeners(const QString& page, int width);
// Every one of them, for the table of dialog sites.
std::vector<AppDialogOpener> allControlOpeners();

// A dialog opened by the clicks a user makes in the page's window (the page as SweepPlace names it), or in the
// dialog `inside` opened first (a control opener of the same page): the window that shows up after the last click.
// `control` is one click or several in turn, "a > b > c", each on what the one before showed (a menu, a sheet, a
// dialog) or else on the window. A click is on a shown widget (see shownWidget), or:
//   "tile:<grid>"       the first tile that shows whole in the grid named (see tapFirstTile)
//   "right:<key>"       a right click on the widget, as for its menu ("right:tile:<grid>" on the first tile)
//   "menu:<action>"     the entry of the shown menu (the kit's pop-up list or a platform menu) with that object name,
//                       or with that text, or worded by that catalogue key; "menu:#<n>" the kit's menu's row at n
//                       (separators counted), for a menu worded by its area's own table
//   "label:<key>"       a shown widget whose tool tip reads as the catalogue key's words (an icon button without a name)
//   "type:<field>=<t>"  types t into the shown line field of that name, in place of what it held
//   "=<name>"           (last) no click: the steps changed the dialog they are in, which is the one that shows <name>
//   "spot:<key>"        a click on the first target the shown widget paints itself and tells by its own hit test (a
//                       person of the relations drawing, a marker of a map)
//   "<key>?<step>"      the step only while the widget <key> shows (a state to leave), else nothing: done either way
//   "back:<app>"        the app's back action, as the back key or a narrow window's back button takes it
// A step "a | b" clicks the first of them that is there (a tool bar's button on a wide window, the shell's bulk bar's
// on a narrow one). A named button that a tool bar folded into its "more" menu is chosen from that menu.
// `leave` is clicked in the window once the dialog is gone, for a state its control left the page in (a selection).
// `at`, when set, tells the window widths at which the page shows the control (a button that only a narrow or only a
// wide layout has, a row that only the long-name data set brings).
struct ControlOpener {
    const char* page;
    const char* name;
    const char* control;
    const char* inside = nullptr;
    const char* leave = nullptr;
    bool (*at)(int width) = nullptr;
};
// The openers of each area, a file each (dialog_openers_<area>.cpp); the table adds them up.
const std::vector<ControlOpener>& frameControls();
const std::vector<ControlOpener>& photoControls();
const std::vector<ControlOpener>& filesControls();
const std::vector<ControlOpener>& mediaControls();

// A place in the sources that builds a dialog inline (`new NasTitledDialog`, a `NasConfirmDialog` question, the music
// area's `DialogUtil::createAlertDialog`, a sheet that places itself): "file under src/ function", with the control
// opener that reaches it or why the sweep does not.
struct DialogSite {
    QString site;
    QString opener;  // the name of a control opener
    QString reason;  // why no opener reaches it
};
const std::vector<DialogSite>& dialogSites();

}  // namespace nas::sweep
