/*
 * Decides which apps and navigation entries are visited and keeps the tables of what is left out,
 * each with its reason. An entry's id is joined to its app as "app/entry" and dropped when the
 * page table holds that name. The tables are built on first use and handed out by reference, so
 * they stay valid between calls.
 */
#include "sweep_pages.h"

#include "nas_core/app_nav_spec.h"
#include "shell/app_shell.h"

#include <algorithm>

namespace nas::sweep {

// The sweep hides a page behind entry 0 or 1 of this list, so it needs at least two apps.
QStringList sweptApps() { return AppShell::shellIds(); }

const std::vector<LeftOut>& pagesLeftOut() {
    static const std::vector<LeftOut> pages = {
        {"video/jp_rank", "shown only with a JP library, which the stand-in does not serve"},
        {"video/jp_actor", "shown only with a JP library, which the stand-in does not serve"},
        {"video/lib", "one entry per library the server lists; the home tab shows the same library grid"},
        {"photo/backup", "offered only in the mobile app"},
    };
    return pages;
}

QStringList sweptEntries(const QString& app) {
    // The one empty entry keeps a caller's loop running once, for the app's own page; an empty
    // list would skip the app.
    if (!appNavSpecs().contains(app)) return {QString()};
    QStringList entries;
    for (const NavSectionSpec& section : appNavSpec(app).sections) {
        for (const NavItemSpec& item : section.items) {
            const QString page = app + u'/' + item.id;
            // The whole name must match: "video" with the item "jp_rank" gives "video/jp_rank" and
            // is dropped, while the same id under another app stays.
            const bool left = std::any_of(pagesLeftOut().begin(), pagesLeftOut().end(), [&](const LeftOut& l) { return l.name == page; });
            if (!left) entries << item.id;
        }
    }
    return entries;
}

// Names here are bare class names without an app in front, unlike those of pagesLeftOut.
const std::vector<LeftOut>& dialogsLeftOut() {
    static const std::vector<LeftOut> dialogs = {
        {"ServerPickerDialog", "the sign-in page's, before the window has pages"},
        {"NasActionSheet", "the kit's menu sheet, opened by a long press on a row"},
        {"ActorExcludeDialog", "needs a duplicate group with performers from the page"},
        {"AddFeedDialog", "needs the discover controller of the page"},
        {"AddSiteDialog", "needs the discover controller of the page"},
        {"SetTokenDialog", "needs the discover controller and a site record"},
        {"BackupRunFilesDialog", "photo backup: mobile app only"},
        {"BackupRunsSheet", "photo backup: mobile app only"},
        {"BackupTargetPicker", "photo backup: mobile app only"},
        {"PhotoBackupAlbumPicker", "photo backup: mobile app only"},
        {"GpsPickerDialog", "needs a photo record of the page"},
        {"PlacePickerDialog", "needs a smart rule of the page"},
        {"LoadingDialog", "the music area's busy dialog, shown only while a request runs"},
        {"MusicQueueSheet", "the standalone music window's (a launch mode of its own), which the sweep does not start"},
        {"PlayerSheet", "the video player's sheets, over a playing film: the sweep starts no player (a full-window page over the "
                        "shell, whose pages under it the audit would read as shown; the engine starts slowly without a sound "
                        "output); the quality's name they show is read on the video settings page"},
        {"TicketPhotoDialog", "needs a ticket of the page"},
        {"VideoDeleteProgressDialog", "shown only while a deletion runs"},
        {"VideoJpFilterSheet", "shown only with a JP library"},
    };
    return dialogs;
}

}  // namespace nas::sweep
