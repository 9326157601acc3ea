#pragma once

#include "shell/app_dialog_table.h"

#include <QString>

#include <vector>

namespace nas::sweep {

// Dialogs the sweep opens with the click a user makes on a page's control (a button of the page, or of a dialog
// that page opened), over the page as it shows the stand-in's data: the page as SweepPlace names it.
std::vector<AppDialogOpener> controlOpeners(const QString& page);
// Every one of them, for the table of dialog sites.
std::vector<AppDialogOpener> allControlOpeners();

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
