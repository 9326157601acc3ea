/*
 * Fills the shell's dialog table with one entry per dialog: the key of the page it belongs to, its
 * name, and a function that opens it over a given page widget. Dialogs are built inside these
 * functions, not at registration. As an opener receives nothing but the page widget, the dialogs
 * that need a session take the process-wide one, and other arguments are fixed samples, empty
 * values or callbacks that do nothing. The account dialog is the exception, as the shell itself
 * opens it.
 */
#include "features/feature_dialogs.h"

#include "core/api_session.h"
#include "features/accounts/ip_rules_dialog.h"
#include "features/blog/blog_script_dialog.h"
#include "features/files/files_dialogs.h"
#include "features/music/standalone/music_lyrics_dialog.h"
#include "features/photo/library/albums/photo_album_dialog.h"
#include "features/photo/library/photo_date_range_dialog.h"
#include "features/photo/library/photo_filter_sheet.h"
#include "features/sync/sync_auto_dialog.h"
#include "features/sync/sync_filter_dialog.h"
#include "features/video/list/video_scale_dialog.h"
#include "features/video/settings/video_library_dialog.h"
#include "nas_ui/scope/kept_text.h"
#include "shell/app_dialog_table.h"
#include "shell/app_page_table.h"
#include "shell/app_shell.h"

#include <QDate>
#include <QDialog>

namespace nas {

namespace {

// Shows a dialog made over the page, not modal, and hands it to the caller.
template <class Make>
AppDialogOpener opener(const char* page, const char* name, Make make) {
    // The maker is copied into the returned function, which outlives this call. It must return a
    // dialog and not null, because show() is called on the result unchecked. Since show() doesn't
    // block as exec() would, the caller receives the dialog while it is still open.
    return {QLatin1String(page), QLatin1String(name), [make](QWidget* on) -> QWidget* {
                QWidget* dialog = make(on);
                dialog->show();
                return dialog;
            }};
}

}  // namespace

void registerFeatureDialogs() {
    // Written out without opener() because the shell makes this dialog. The shell is looked up
    // among the children of the page's window; a page outside a shell gives null, so callers must
    // expect that.
    AppDialogTable::add({AppPageTable::kHome, QStringLiteral("AccountDialog"), [](QWidget* page) -> QWidget* {
                             auto* shell = page->window()->findChild<AppShell*>();
                             if (!shell) return nullptr;
                             // Must come before accountDialog(), which then hands back the dialog
                             // just opened.
                             shell->openAccountDialog();
                             return shell->accountDialog();
                         }});
    AppDialogTable::add(opener("files", "FilesTextPrompt", [](QWidget* page) {
        return new FilesTextPrompt({ui::translated("files.newFolder"), QStringLiteral("Cedar notes"), ui::translated("files.newFolder"),
                                    ui::translated("common.ok")},
                                   page);
    }));
    AppDialogTable::add(opener("photo/album", "PhotoAlbumDialog", [](QWidget* page) {
        return new PhotoAlbumDialog(page, PhotoContext(ApiSession::instance()), {}, std::nullopt);
    }));
    AppDialogTable::add(opener("photo/timeline", "PhotoFilterSheet", [](QWidget* page) {
        return new PhotoFilterSheet(PhotoContext(ApiSession::instance()), std::nullopt, PhotoMediaType::all, page);
    }));
    // The date is read when the dialog is opened, so a program left running past midnight still
    // gets the current day. This page has two entries, told apart by name.
    AppDialogTable::add(opener("photo/timeline", "PhotoDateRangeDialog", [](QWidget* page) { return new PhotoDateRangeDialog(QDate::currentDate(), page); }));
    AppDialogTable::add(opener("music/songs", "MusicLyricsDialog", [](QWidget* page) {
        // Only these three fields are set; the rest keep their defaults.
        MusicTrack track;
        track.id = QStringLiteral("sweep-track");
        track.title = QStringLiteral("Echo Harbor");
        track.artist = QStringLiteral("Cedar Lanes");
        return new music::MusicLyricsDialog(ApiSession::instance(), track, page);
    }));
    AppDialogTable::add(opener("blog/aiNews", "BlogScriptDialog", [](QWidget* page) {
        // An episode the stand-in writes a script for.
        BlogEpisodeItem episode;
        episode.id = QStringLiteral("ep-seed-1");
        episode.title = QStringLiteral("AI 早报 第45期");
        episode.status = QStringLiteral("done");
        return new blog::BlogScriptDialog(ApiSession::instance(), std::move(episode), page);
    }));
    AppDialogTable::add(opener("accounts", "IpRulesDialog", [](QWidget* page) { return new IpRulesDialog(ApiSession::instance(), {}, nullptr, page); }));
    AppDialogTable::add(opener("video/settings.library", "VideoLibraryDialog", [](QWidget* page) {
        // The callback finishes at once with no value, so a request for a string is answered as
        // empty without asking the user.
        return new VideoLibraryDialog(page, std::nullopt, [](QWidget*) -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; });
    }));
    AppDialogTable::add(opener("video/home", "VideoScaleDialog", [](QWidget* page) { return new VideoScaleDialog(1.0, page); }));
    AppDialogTable::add(opener("sync/tasks", "SyncAutoDialog", [](QWidget* page) {
        // The callback completes immediately and has no effect.
        return new SyncAutoDialog({}, []() -> QCoro::Task<void> { co_return; }, page);
    }));
    AppDialogTable::add(opener("sync/tasks", "SyncFilterDialog", [](QWidget* page) { return new SyncFilterDialog({}, page); }));
}

}  // namespace nas
