/*
 * Turns the rows of four area tables into callable dialog openers, and lists the places in the
 * sources that build a dialog inline. A caller asks for the openers of one page and width, or for
 * all of them. Running one on a page performs the row's clicks, if need be through an outer
 * dialog, sets up what follows the dialog's end and checks the class of what came up. That
 * aftermath hangs on the dialog's `destroyed` signal, so the dialog has to be deleted, not merely
 * hidden, before the outer dialog closes and the `leave` steps run.
 */
#include "dialog_openers.h"

#include "dialog_steps.h"
#include "support/run_task.h"

#include <QMetaObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace nas::sweep {
namespace {

using namespace std::chrono_literals;

// The joined table is built on the first call and shared from then on. Being local to the
// function, it does not depend on the order in which the static data of other source files is set
// up.
const std::vector<ControlOpener>& controls() {
    static const std::vector<ControlOpener> all = [] {
        std::vector<ControlOpener> joined;
        // The list holds the tables' addresses, so only their rows are copied, once. The order of
        // the areas matters where two rows share a name: the lookup of an `inside` dialog takes
        // the first.
        for (const auto* area : {&frameControls(), &photoControls(), &filesControls(), &mediaControls()}) joined.insert(joined.end(), area->begin(), area->end());
        return joined;
    }();
    return all;
}

// Opens the dialog of `c` in the page's window, or in the dialog it is opened from (which closes after it).
QWidget* openThrough(const ControlOpener& c, QWidget* where) {
    // A row without `inside` is clicked straight in the window, and there is no outer dialog to
    // look after.
    if (!c.inside) return openWith(where, QLatin1String(c.control));
    // `inside` is matched against the whole name of a row, such as "NasTitledDialog x", over all
    // areas and without looking at the page. A name used on two pages would therefore find
    // whichever row was joined first.
    const auto first = std::find_if(controls().begin(), controls().end(), [&](const ControlOpener& o) { return QLatin1String(o.name) == QLatin1String(c.inside); });
    // Only the control of the outer row is used: its own `inside` and `leave` are not followed, so
    // nesting goes one level deep. An unknown name leaves `outer` null, and the result is then
    // null as well.
    QPointer<QWidget> outer = first == controls().end() ? nullptr : openWith(where, QLatin1String(first->control));
    // The second click is looked for in the outer dialog, not in the window. The QPointer turns
    // null if the outer dialog is deleted while that click is being handled.
    QWidget* inner = outer ? openWith(outer, QLatin1String(c.control)) : nullptr;
    // The dialog it was opened from closes after it, as a user closes both.
    const auto closeOuter = [outer] {
        // Closing can already delete the dialog, hence the second test before `deleteLater`. That
        // call in turn removes a dialog which `close` only hides.
        if (outer) outer->close();
        if (outer) outer->deleteLater();
    };
    // With `outer` as the context object, the connection ends if the outer dialog goes first. When
    // no inner dialog came up, nothing would ever signal the end, so the outer one is closed right
    // here instead of staying open over the page.
    if (inner) QObject::connect(inner, &QObject::destroyed, outer, closeOuter);
    else closeOuter();
    return inner;
}

// Clicks the steps of `leave` in the window once `dialog` is gone (at once when none opened).
void leaveAfter(QWidget* dialog, QWidget* where, const QString& leave) {
    // The steps run later, when the window may be gone. The QPointer lets each of them notice
    // that.
    const QPointer<QWidget> window(where);
    const auto clickLeave = [window, leave] {
        // `destroyed` is emitted from inside the dialog's destructor. The zero timer puts the
        // clicks off until control is back in the event loop, and with the window as context it
        // does not fire once the window is deleted.
        QTimer::singleShot(0, window, [window, leave] {
            // The steps are taken in order, so "a > b" clicks a and then b. Each is tried until
            // `clickStep` reports success, with a limit of 2 s. The outcome is not looked at, so a
            // step that never succeeds does not hold back the next one.
            for (const QString& step : leave.split(QStringLiteral(" > ")))
                if (window) test::spinUntil([&] { return clickStep(window, step); }, 2s);
        });
    };
    // With no dialog there is no `destroyed` to wait for, yet the control may still have changed
    // the page's state, so the steps are queued straight away.
    if (dialog) QObject::connect(dialog, &QObject::destroyed, window, clickLeave);
    else clickLeave();
}

// Whether `widget` is of the class named (without its namespace); the music area's helper builds titled dialogs.
bool ofClass(const QWidget* widget, QString name) {
    // This name stands for a function, not a class, so no meta object could ever match it. `name`
    // is taken by value so that it can be replaced here.
    if (name == QLatin1String("createAlertDialog")) name = QStringLiteral("NasTitledDialog");
    // Walking up the base classes lets a subclass of the named dialog pass too.
    for (const QMetaObject* meta = widget->metaObject(); meta; meta = meta->superClass()) {
        // `className` includes the namespace: "nas::ClusterSheet" matches "ClusterSheet" through
        // the "::" ending, while "OtherClusterSheet" does not.
        const QString className = QLatin1String(meta->className());
        if (className == name || className.endsWith(QLatin1String("::") + name)) return true;
    }
    return false;
}

// The row is captured by copy, so the returned function does not refer to the vector it came from.
// The copy still holds plain `const char*` members, whose texts must outlive the opener.
AppDialogOpener openerOf(const ControlOpener& c) {
    return {QLatin1String(c.page), QLatin1String(c.name), [c](QWidget* page) -> QWidget* {
                QWidget* where = page->window();
                // Held in a QPointer because the class check below must not touch a dialog that
                // was deleted in the meantime.
                QPointer<QWidget> opened = openThrough(c, where);
                // Set up before the class check on purpose: a dialog of the wrong class is deleted
                // below, and its `destroyed` then still brings the page out of the state the
                // control left it in.
                if (c.leave) leaveAfter(opened, where, QLatin1String(c.leave));
                // The opener's name says which class it opens (the table of dialog classes counts on it): another one
                // is not what it should have opened.
                const QString expected = QString::fromLatin1(c.name).section(u' ', 0, 0);
                // `expected` is the name up to its first space: "NasConfirmDialog syncRun" gives
                // "NasConfirmDialog". The second word only tells rows of the same class apart.
                if (opened && !ofClass(opened, expected)) {
                    qWarning("the opener %s opened a %s", c.name, opened->metaObject()->className());
                    // The rejected dialog is removed and null returned, so the caller sees the
                    // same result as when nothing opened. Its deletion also closes an outer
                    // dialog, if there was one.
                    opened->close();
                    opened->deleteLater();
                    return nullptr;
                }
                return opened;
            }};
}

}  // namespace

// The page name must match exactly, and an unknown one gives an empty list. A row without `at`
// counts at any width; otherwise its function decides. The openers keep the order of the joined
// table.
std::vector<AppDialogOpener> controlOpeners(const QString& page, int width) {
    std::vector<AppDialogOpener> found;
    for (const ControlOpener& c : controls())
        if (page == QLatin1String(c.page) && (!c.at || c.at(width))) found.push_back(openerOf(c));
    return found;
}

// Neither page nor width filters here, so a row that exists only on a narrow layout is listed too,
// and a site can name it whatever the window's size.
std::vector<AppDialogOpener> allControlOpeners() {
    std::vector<AppDialogOpener> all;
    for (const ControlOpener& c : controls()) all.push_back(openerOf(c));
    return all;
}

// The fields go by position: site, opener, reason. Each row fills exactly one of the last two,
// leaving the other as `{}`. An opener has to be spelled just like the `name` of a control row,
// for example "NasConfirmDialog cacheClear"; a text put in the wrong place would turn a reason
// into an opener's name.
const std::vector<DialogSite>& dialogSites() {
    static const std::vector<DialogSite> sites = {
        {"features/settings/settings_maintenance.cpp SettingsPage::confirm", "NasConfirmDialog cacheClear", {}},
        {"features/accounts/accounts_page.cpp AccountsPage::_deleteUser", "NasConfirmDialog cardDelete", {}},
        {"features/accounts/tokens_tab.cpp TokensTab::_revoke", "NasConfirmDialog tokenRevoke", {}},
        {"features/accounts/account_widgets.cpp accountsDialog", "NasTitledDialog ipRuleAdd", {}},
        {"features/discover/rss/rss_tab.cpp RssTab::confirmClearLedger", "NasTitledDialog ledgerClear", {}},
        {"features/music/shell/common/music_name_form_dialog.cpp askMusicName", "createAlertDialog create", {}},
        {"features/music/shell/compat/ui/dialog_util.cpp DialogUtil::createAlertDialog", {},
         "the music area's helper that builds the dialogs of its callers; each caller is a site of its own"},
        {"shell/app_shell.cpp AppShell::showGuide", {}, "the first start's guide: the sweep closes it before it reads the pages, as a user does"},
        // Shown only after a change the stand-in keeps for the rest of the run, or while a request runs.
        {"features/accounts/tokens_tab.cpp TokensTab::_showSecret", {}, "shows a new token's secret once it is made: making one changes the stand-in for the rest of the case"},
        {"features/accounts/accounts_page.cpp AccountsPage::_disable2fa", {}, "needs a user with two-factor sign-in on; the stand-in's users have it off"},
        {"features/video/detail/video_progress_dialog.cpp showVideoProgressDialog", "NasTitledDialog watchedPoint", {}},
        {"features/transfer/transfer_name_conflicts.cpp askAboutTakenNames", {}, "asked after files are picked in the platform's file dialog, which the sweep cannot drive"},
        {"features/photo/backup/photo_backup_page.cpp PhotoBackupPage::confirmCellular", {}, "photo backup: mobile app only"},
        {"features/photo/backup/photo_backup_page.cpp PhotoBackupPage::rescanAll", {}, "photo backup: mobile app only"},
        {"features/video/jp/video_jp_actor_page.cpp VideoJpActorPage::_deleteFilteredWorks", {}, "shown only with a JP library, which the stand-in does not serve"},
        {"features/sync/sync_page.cpp SyncPage::offerMassDeletion", {}, "asked when a run would delete many files on the server"},
        {"features/sync/sync_page.cpp SyncPage::offerEditedChoice", {}, "asked when a task's folders were edited while it ran"},
        {"features/sync/sync_page.cpp SyncPage::confirmOtherDevice", "NasConfirmDialog syncOtherDevice", {}},
        // Reached through what the pages show of the stand-in's data (rows, tasks, a playing episode, a map).
        {"features/blog/ai_news_episodes.cpp AiNewsPage::_removeEpisode", "NasConfirmDialog blogTileDelete", {}},
        {"features/blog/blog_queue_sheet.cpp BlogQueueSheet::BlogQueueSheet", "BlogQueueSheet playerQueue", {}},
        {"features/discover/pt_results_sheet.cpp PtResultsSheet::PtResultsSheet", "PtResultsSheet detailSearchPt", {}},
        {"features/discover/tasks/tasks_tab.cpp TasksTab::confirmDelete", "NasTitledDialog taskDelete", {}},
        {"features/files/files_page.cpp FilesPage::deleteFlow", "NasConfirmDialog filesDelete", {}},
        {"features/music/player_views/file_properties_dialog.cpp MusicPlayCtrlFullScreenFilePropertiesDialog::show", "createAlertDialog musicStageProperties", {}},
        {"features/music/player_views/lyric_search_dialog.cpp MusicPlayCtrlFullScreenLyricSearchDialog::show", "createAlertDialog musicLyricBlockSearch", {}},
        {"features/music/shell/list/batch/music_batch_actions.cpp confirmMusicDeletion", "createAlertDialog musicDeleteDialog", {}},
        {"features/music/shell/list/view/music_list_page.cpp MusicListPage::openSourceSheet", "NasDialogFrame musicSourceSheet", {}},
        {"features/music/standalone/music_page.cpp MusicPage::addToPlaylist", {}, "the standalone music window's (a launch mode of its own): the sweep reads the shell, whose music app has the dock and the full player instead"},
        {"features/music/standalone/music_queue_sheet.cpp MusicQueueSheet::MusicQueueSheet", {}, "the standalone music window's (a launch mode of its own): the sweep reads the shell, whose music app has the dock and the full player instead"},
        {"features/photo/intelligence/photo_cleanup_page.cpp PhotoCleanupPage::_apply", "NasConfirmDialog cleanupApply", {}},
        {"features/photo/intelligence/photo_face_relations_page.cpp PhotoFaceRelationsPage::_openPerson", "NasTitledDialog relationsPerson", {}},
        {"features/photo/intelligence/photo_smart_faces.cpp PhotoSmartPage::_dissolveCluster", "NasConfirmDialog faceDissolve", {}},
        {"features/photo/intelligence/photo_smart_faces.cpp PhotoSmartPage::_manageFaces", "NasTitledDialog faceManager", {}},
        {"features/photo/intelligence/photo_smart_faces.cpp PhotoSmartPage::_renameCluster", "NasTitledDialog renameClusterDialog", {}},
        {"features/photo/intelligence/photo_smart_faces.cpp PhotoSmartPage::pickTarget", "NasTitledDialog clusterPicker", {}},
        {"features/photo/intelligence/photo_smart_faces.cpp PhotoSmartPage::sendFaceMove", "NasConfirmDialog faceRemove", {}},
        {"features/photo/intelligence/photo_smart_merges.cpp PhotoSmartPage::_openMergeCandidates", "NasTitledDialog mergeCandidates", {}},
        {"features/photo/intelligence/photo_smart_merges.cpp PhotoSmartPage::_undoMerge", {}, "needs a merge made first: making one changes the stand-in's faces for the rest of the case"},
        {"features/photo/intelligence/photo_smart_rules.cpp PhotoSmartPage::_deleteRule", "NasConfirmDialog ruleDelete", {}},
        {"features/photo/intelligence/photo_smart_rules.cpp PhotoSmartPage::_editRule", "NasTitledDialog ruleEditor", {}},
        {"features/photo/intelligence/settings/photo_ai_settings_page.cpp PhotoAiSettingsPage::_confirm", "NasConfirmDialog faceResetAll", {}},
        {"features/photo/library/albums/photo_album_dialog.cpp showAlbumPicker", "NasTitledDialog albumPicker", {}},
        {"features/photo/library/albums/photo_page_albums.cpp PhotoPage::_deleteAlbum", "NasConfirmDialog albumDelete", {}},
        {"features/photo/library/photo_album_pickers.cpp pickFrom", "NasTitledDialog pickScene", {}},
        {"features/photo/library/photo_page_actions.cpp PhotoPage::_pruneMissing", "NasConfirmDialog pruneMissing", {}},
        {"features/photo/library/photo_similar_dialog.cpp PhotoSimilarDialog::show", "NasTitledDialog selectSimilar", {}},
        {"features/photo/maps/cluster_sheet.cpp openClusterSheet", "ClusterSheet mapCluster", {}},
        {"features/photo/photo_delete_dialog.cpp confirmPhotoDelete", "NasTitledDialog photoDelete", {}},
        {"features/photo/photo_source_page.cpp PhotoSourcePage::remove", "NasConfirmDialog sourceRemove", {}},
        {"features/photo/photo_trash_page.cpp PhotoTrashPage::empty", {}, "needs photos in the trash: the stand-in's is empty, and deleting some changes the library for the rest of the case"},
        {"features/photo/shared/photo_info_sheet.cpp PhotoInfoSheet::PhotoInfoSheet", "PhotoInfoSheet viewerInfo", {}},
        {"features/sync/sync_page.cpp SyncPage::remove", "NasConfirmDialog syncDelete", {}},
        {"features/sync/sync_page.cpp SyncPage::run", "NasConfirmDialog syncRun", {}},
        {"features/transmission/torrent_dialogs.cpp openRemovalQuestion", "NasConfirmDialog torrentRemove", {}},
        {"features/video/collections/video_collection_dialogs.cpp askCollectionDraft", "NasTitledDialog collectionNew", {}},
        {"features/video/collections/video_collection_dialogs.cpp askMergeTarget", {}, "needs a second collection to merge into: the stand-in serves one"},
        {"features/video/collections/video_collection_dialogs.cpp confirmCollectionDelete", "NasTitledDialog collectionDelete", {}},
        {"features/video/collections/video_collection_picker.cpp showAddToCollectionDialog", "NasTitledDialog addToCollection", {}},
        {"features/video/detail/video_detail_actions.cpp VideoDetailPage::cleanup", "NasConfirmDialog scrapeCleanup", {}},
        {"features/video/detail/video_transcode_dialog.cpp askTranscodeChoice", "NasTitledDialog transcodeChoice", {}},
        {"features/video/duplicates/video_duplicates_page.cpp confirmDuplicateDelete", {},
         "not opened yet: the opener (a copy's toggle, then the delete button, the toggle again after) opens it, but at 700 px the "
         "page's pictures then stopped arriving (6 poster loads of the shared image loader open for 20 s, video/poster?id=dup-*, while the "
         "stand-in held only idle connections): to be looked into first"},
        {"features/video/folders/video_image_library_page.cpp VideoImageLibraryPage::_deleteFolder", "NasConfirmDialog folderDelete", {}},
        {"features/video/folders/video_media_viewer_page.cpp VideoMediaViewerPage::_delete", "NasConfirmDialog mediaDelete", {}},
        {"features/video/list/video_batch_scrape.cpp confirmBatchScrape", "NasTitledDialog videoBatchScrapeDialog", {}},
        {"features/video/pages/video_history_page.cpp VideoHistoryPage::clear", "NasConfirmDialog videoHistoryClear", {}},
        {"features/video/settings/video_library_settings_page.cpp VideoLibrarySettingsPage::_remove", "NasConfirmDialog remove", {}},
        {"features/video/video_item_actions/video_item_actions.cpp confirmVideoDelete", "NasTitledDialog videoDeleteDialog", {}},
    };
    // The list lives as long as the program, so callers may keep the reference.
    return sites;
}

}  // namespace nas::sweep
