#include "dialog_openers.h"

#include "sweep_clicks.h"
#include "support/run_task.h"

#include "nas_ui/grid/nas_tile_grid.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QMenu>
#include <QPointer>
#include <QSet>
#include <QTest>
#include <QWidget>

namespace nas::sweep {
namespace {

using namespace std::chrono_literals;

const std::vector<ControlOpener>& controls() {
    static const std::vector<ControlOpener> all = [] {
        std::vector<ControlOpener> joined;
        for (const auto* area : {&frameControls(), &photoControls(), &filesControls(), &mediaControls()}) joined.insert(joined.end(), area->begin(), area->end());
        return joined;
    }();
    return all;
}

// What shows as a dialog: a window of the kind, or a question the kit lays over the whole window it asks in.
QSet<QWidget*> shownDialogs() {
    QSet<QWidget*> shown;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible()) continue;
        if (qobject_cast<QDialog*>(top)) shown.insert(top);
        for (QWidget* child : top->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (child->isVisible() && !child->isWindow() && child->geometry() == top->rect() && child->inherits("nas::ui::NasConfirmDialog")) shown.insert(child);
    }
    return shown;
}

// The shown popups and dialogs above `where`, the newest first, then `where`: where a step's control is looked for.
std::vector<QWidget*> placesToLook(QWidget* where) {
    std::vector<QWidget*> places;
    const QWidgetList tops = QApplication::topLevelWidgets();
    for (auto it = tops.crbegin(); it != tops.crend(); ++it)
        if ((*it)->isVisible() && *it != where && ((*it)->windowType() == Qt::Popup || qobject_cast<QDialog*>(*it))) places.push_back(*it);
    for (QWidget* dialog : shownDialogs())
        if (!dialog->isWindow()) places.push_back(dialog);
    places.push_back(where);
    return places;
}

// One click of a control's steps (see ControlOpener); false while what it clicks is not there.
bool clickStep(QWidget* where, QString step) {
    Qt::MouseButton button = Qt::LeftButton;
    if (step.startsWith(QLatin1String("right:"))) {
        button = Qt::RightButton;
        step = step.mid(6);
    }
    if (step.startsWith(QLatin1String("menu:"))) {
        const QString action = step.mid(5);
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* menu = qobject_cast<QMenu*>(top);
            if (!menu || !menu->isVisible()) continue;
            for (QAction* a : menu->actions())
                if (a->isVisible() && a->isEnabled() && (a->objectName() == action || a->text() == action)) {
                    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(a).center());
                    return true;
                }
        }
        return false;
    }
    for (QWidget* place : placesToLook(where)) {
        if (step.startsWith(QLatin1String("tile:"))) {
            if (tapFirstTile(qobject_cast<ui::NasTileGrid*>(shownWidget(place, step.mid(5))), button)) return true;
            continue;
        }
        if (QWidget* control = shownWidget(place, step)) {
            const QPoint centre = control->rect().center();
            if (button == Qt::LeftButton) {
                QTest::mouseClick(control, button, Qt::NoModifier, centre);
            } else {
                QContextMenuEvent menuAsked(QContextMenuEvent::Mouse, centre, control->mapToGlobal(centre));
                QApplication::sendEvent(control, &menuAsked);
            }
            return true;
        }
    }
    return false;
}

// Clicks the control's steps in `where` and waits for the dialog the last opens; starts again while none came (a page
// that is still loading what the dialog shows lets a click pass, as a user finds and clicks again).
QWidget* openWith(QWidget* where, const QString& control) {
    QPointer<QWidget> opened;
    const QSet<QWidget*> before = shownDialogs();
    const QStringList steps = control.split(QStringLiteral(" > "));
    for (int attempt = 0; attempt < 10 && !opened; ++attempt) {
        for (qsizetype i = 0; i + 1 < steps.size(); ++i) test::spinUntil([&] { return clickStep(where, steps[i]); }, 2s);
        clickStep(where, steps.last());
        test::spinUntil(
            [&] {
                for (QWidget* w : shownDialogs())
                    if (!before.contains(w)) opened = w;
                return !opened.isNull();
            },
            2s);
        // A menu left open by a step that came to nothing closes before the next try.
        if (!opened)
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top->isVisible() && top->windowType() == Qt::Popup) top->close();
    }
    return opened;
}

AppDialogOpener openerOf(const ControlOpener& c) {
    return {QLatin1String(c.page), QLatin1String(c.name), [c](QWidget* page) -> QWidget* {
                QWidget* where = page->window();
                if (!c.inside) return openWith(where, QLatin1String(c.control));
                const auto first = std::find_if(controls().begin(), controls().end(), [&](const ControlOpener& o) { return QLatin1String(o.name) == QLatin1String(c.inside); });
                QPointer<QWidget> outer = first == controls().end() ? nullptr : openWith(where, QLatin1String(first->control));
                QWidget* inner = outer ? openWith(outer, QLatin1String(c.control)) : nullptr;
                // The dialog it was opened from closes after it, as a user closes both.
                const auto closeOuter = [outer] {
                    if (outer) outer->close();
                    if (outer) outer->deleteLater();
                };
                if (inner) QObject::connect(inner, &QObject::destroyed, outer, closeOuter);
                else closeOuter();
                return inner;
            }};
}

}  // namespace

std::vector<AppDialogOpener> controlOpeners(const QString& page) {
    std::vector<AppDialogOpener> found;
    for (const ControlOpener& c : controls())
        if (page == QLatin1String(c.page)) found.push_back(openerOf(c));
    return found;
}

std::vector<AppDialogOpener> allControlOpeners() {
    std::vector<AppDialogOpener> all;
    for (const ControlOpener& c : controls()) all.push_back(openerOf(c));
    return all;
}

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
        {"features/video/detail/video_progress_dialog.cpp showVideoProgressDialog", {}, "shown only while a batch runs"},
        {"features/transfer/transfer_name_conflicts.cpp askAboutTakenNames", {}, "asked after files are picked in the platform's file dialog, which the sweep cannot drive"},
        {"features/photo/backup/photo_backup_page.cpp PhotoBackupPage::confirmCellular", {}, "photo backup: mobile app only"},
        {"features/photo/backup/photo_backup_page.cpp PhotoBackupPage::rescanAll", {}, "photo backup: mobile app only"},
        {"features/video/jp/video_jp_actor_page.cpp VideoJpActorPage::_deleteFilteredWorks", {}, "shown only with a JP library, which the stand-in does not serve"},
        {"features/sync/sync_page.cpp SyncPage::offerMassDeletion", {}, "asked when a run would delete many files on the server"},
        {"features/sync/sync_page.cpp SyncPage::offerEditedChoice", {}, "asked when a task's folders were edited while it ran"},
        {"features/sync/sync_page.cpp SyncPage::confirmOtherDevice", {}, "asked when a task was made on another computer"},
        // Reachable on the stand-in, not opened yet: what the opener needs.
        {"features/blog/ai_news_episodes.cpp AiNewsPage::_removeEpisode", {}, "not yet opened: an episode tile's ⋯ menu, then Delete"},
        {"features/blog/blog_queue_sheet.cpp BlogQueueSheet::BlogQueueSheet", {}, "not yet opened: needs a playing episode (the queue button of the player bar)"},
        {"features/discover/pt_results_sheet.cpp PtResultsSheet::PtResultsSheet", {}, "not yet opened: the detail page's tracker search button"},
        {"features/discover/tasks/tasks_tab.cpp TasksTab::confirmDelete", {}, "not yet opened: needs a task in the tasks tab"},
        {"features/files/files_page.cpp FilesPage::deleteFlow", {}, "not yet opened: a file's menu, then Delete"},
        {"features/music/player_views/file_properties_dialog.cpp MusicPlayCtrlFullScreenFilePropertiesDialog::show", {}, "not yet opened: the full player's properties button"},
        {"features/music/player_views/lyric_search_dialog.cpp MusicPlayCtrlFullScreenLyricSearchDialog::show", {}, "not yet opened: the full player's lyric search button"},
        {"features/music/shell/list/batch/music_batch_actions.cpp confirmMusicDeletion", {}, "not yet opened: needs songs selected, then Delete"},
        {"features/music/shell/list/view/music_list_page.cpp MusicListPage::openSourceSheet", {}, "not yet opened: the songs page's source button on a narrow window"},
        {"features/music/standalone/music_page.cpp MusicPage::addToPlaylist", {}, "not yet opened: the standalone music page's add-to-playlist action"},
        {"features/music/standalone/music_queue_sheet.cpp MusicQueueSheet::MusicQueueSheet", {}, "not yet opened: the dock's queue button"},
        {"features/photo/intelligence/photo_cleanup_page.cpp PhotoCleanupPage::_apply", {}, "not yet opened: the cleanup page's apply button with groups chosen"},
        {"features/photo/intelligence/photo_face_relations_page.cpp PhotoFaceRelationsPage::_openPerson", {}, "not yet opened: a click on a person of the relations map"},
        {"features/photo/intelligence/photo_smart_faces.cpp PhotoSmartPage::_dissolveCluster", {}, "not yet opened: a person's menu, then Dissolve"},
        {"features/photo/intelligence/photo_smart_faces.cpp PhotoSmartPage::_manageFaces", {}, "not yet opened: a person's menu, then Manage faces"},
        {"features/photo/intelligence/photo_smart_faces.cpp PhotoSmartPage::_renameCluster", {}, "not yet opened: a person's menu, then Rename"},
        {"features/photo/intelligence/photo_smart_faces.cpp PhotoSmartPage::pickTarget", {}, "not yet opened: from the manage-faces dialog, moving a face"},
        {"features/photo/intelligence/photo_smart_faces.cpp PhotoSmartPage::sendFaceMove", {}, "not yet opened: from the manage-faces dialog, moving a face"},
        {"features/photo/intelligence/photo_smart_merges.cpp PhotoSmartPage::_openMergeCandidates", {}, "not yet opened: the faces page's merge suggestions button"},
        {"features/photo/intelligence/photo_smart_merges.cpp PhotoSmartPage::_undoMerge", {}, "not yet opened: needs a merge made first"},
        {"features/photo/intelligence/photo_smart_rules.cpp PhotoSmartPage::_deleteRule", {}, "not yet opened: a smart rule's delete button"},
        {"features/photo/intelligence/photo_smart_rules.cpp PhotoSmartPage::_editRule", {}, "not yet opened: the smart rules page's new-rule button"},
        {"features/photo/intelligence/settings/photo_ai_settings_page.cpp PhotoAiSettingsPage::_confirm", {}, "not yet opened: an AI settings action button"},
        {"features/photo/library/albums/photo_album_dialog.cpp showAlbumPicker", {}, "not yet opened: a photo's menu, then Add to album"},
        {"features/photo/library/albums/photo_page_albums.cpp PhotoPage::_deleteAlbum", {}, "not yet opened: an album row's delete button"},
        {"features/photo/library/photo_album_pickers.cpp pickFrom", {}, "not yet opened: the viewer's add-to-album action"},
        {"features/photo/library/photo_page_actions.cpp PhotoPage::_pruneMissing", {}, "not yet opened: the timeline's menu, then Prune missing"},
        {"features/photo/library/photo_similar_dialog.cpp PhotoSimilarDialog::show", {}, "not yet opened: the viewer's similar-photos action"},
        {"features/photo/maps/cluster_sheet.cpp openClusterSheet", {}, "not yet opened: a click on a cluster of the footprint map"},
        {"features/photo/photo_delete_dialog.cpp confirmPhotoDelete", {}, "not yet opened: the viewer's delete action"},
        {"features/photo/photo_source_page.cpp PhotoSourcePage::remove", {}, "not yet opened: a source folder's remove button"},
        {"features/photo/photo_trash_page.cpp PhotoTrashPage::empty", {}, "not yet opened: needs photos in the trash"},
        {"features/photo/shared/photo_info_sheet.cpp PhotoInfoSheet::PhotoInfoSheet", {}, "not yet opened: the viewer's info button on a narrow window"},
        {"features/sync/sync_page.cpp SyncPage::remove", {}, "not yet opened: needs a sync task (a task's menu, then Delete)"},
        {"features/sync/sync_page.cpp SyncPage::run", {}, "not yet opened: needs a sync task"},
        {"features/transmission/torrent_dialogs.cpp openRemovalQuestion", {}, "not yet opened: a torrent's remove button"},
        {"features/video/collections/video_collection_dialogs.cpp askCollectionDraft", {}, "not yet opened: the collections page's new button"},
        {"features/video/collections/video_collection_dialogs.cpp askMergeTarget", {}, "not yet opened: a collection's menu, then Merge"},
        {"features/video/collections/video_collection_dialogs.cpp confirmCollectionDelete", {}, "not yet opened: a collection's delete button"},
        {"features/video/collections/video_collection_picker.cpp showAddToCollectionDialog", {}, "not yet opened: a poster's ⋯ menu, then Add to collection"},
        {"features/video/detail/video_detail_actions.cpp VideoDetailPage::cleanup", {}, "not yet opened: the detail page's cleanup action"},
        {"features/video/detail/video_transcode_dialog.cpp askTranscodeChoice", {}, "not yet opened: Play on a film the stand-in marks for transcoding"},
        {"features/video/duplicates/video_duplicates_page.cpp confirmDuplicateDelete", {}, "not yet opened: a duplicate's delete button"},
        {"features/video/folders/video_image_library_page.cpp VideoImageLibraryPage::_deleteFolder", {}, "not yet opened: a picture folder's delete action"},
        {"features/video/folders/video_media_viewer_page.cpp VideoMediaViewerPage::_delete", {}, "not yet opened: the media viewer's delete button"},
        {"features/video/list/video_batch_scrape.cpp confirmBatchScrape", {}, "not yet opened: the home page's scrape-all action"},
        {"features/video/pages/video_history_page.cpp VideoHistoryPage::clear", {}, "not yet opened: the history page's clear menu, then a choice"},
        {"features/video/settings/video_library_settings_page.cpp VideoLibrarySettingsPage::_remove", {}, "not yet opened: a library's remove button"},
        {"features/video/video_item_actions/video_item_actions.cpp confirmVideoDelete", {}, "not yet opened: a poster's ⋯ menu, then Delete"},
    };
    return sites;
}

}  // namespace nas::sweep
