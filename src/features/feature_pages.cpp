/*
 * Plugs the feature areas into the shell by filling function slots: a page factory per key, a mini
 * player factory, a photo place picker and two sync chores. Each slot holds a lambda, so pages and
 * services named inside are created or reached only when the slot is run. Page factories take
 * session and settings from the context they are given, and services shared across the process
 * from their instance() functions. The pages come back without a parent, so whoever runs a factory
 * has to take them over.
 */
#include "features/feature_pages.h"

#include "core/api_session.h"
#include "core/appearance_settings.h"
#include "features/accounts/accounts_page.h"
#include "features/blog/blog_player.h"
#include "features/blog/blog_shell_page.h"
#include "features/discover/discover_shell_view.h"
#include "features/feature_dialogs.h"
#include "features/files/files_page.h"
#include "features/home/home_page.h"
#include "features/monitor/monitor_page.h"
#include "features/music/shell/music_shell_view.h"
#include "features/music/standalone/music_mini_player_bar.h"
#include "features/music/standalone/music_playback_service.h"
#include "features/photo/maps/photo_place_picker.h"
#include "features/photo/photo_shell_page.h"
#include "features/photo/shared/photo_links.h"
#include "features/settings/settings_page.h"
#include "features/sync/engine/sync_scheduler.h"
#include "features/sync/engine/sync_tray_bridge.h"
#include "features/sync/sync_page.h"
#include "features/terminal/terminal_page.h"
#include "features/transfer/transfer_page.h"
#include "features/transmission/transmission_page.h"
#include "features/video/shell/video_shell_page.h"
#include "nas_core/detached_task.h"
#include "shell/app_page_table.h"

namespace nas {

void registerFeaturePages() {
    AppPageTable::setFactory("files", [](const AppPageContext& c) -> QWidget* { return new FilesPage(c.session, FileShortcuts::instance()); });
    // The home page also receives the context's openApp callback, its way to open other areas. The
    // key is the shared constant, which the account dialog's entry uses too.
    AppPageTable::setFactory(AppPageTable::kHome, [](const AppPageContext& context) -> QWidget* {
        return new HomePage(context.session, context.settings, context.openApp);
    });
    AppPageTable::setFactory("blog", [](const AppPageContext& c) -> QWidget* {
        return new blog::BlogShellPage(c.session, c.settings, blog::BlogPlayer::instance());
    });
    // This view and the music view take nothing from the context, so their parameter is unnamed.
    AppPageTable::setFactory("discover", [](const AppPageContext&) -> QWidget* { return new discover::DiscoverShellView(); });
    AppPageTable::setFactory("music", [](const AppPageContext&) -> QWidget* { return new music::MusicShellView(); });
    // The mini player has a slot of its own instead of a page key, and is tied to the process-wide
    // playback service.
    AppPageTable::setMiniPlayerFactory([](const AppPageContext&) -> QWidget* { return new music::MiniPlayerBar(music::MusicPlaybackService::instance()); });
    AppPageTable::setFactory("photo", [](const AppPageContext& c) -> QWidget* { return new PhotoShellPage(PhotoContext(c.session), c.settings); });
    AppPageTable::setFactory("video", [](const AppPageContext& c) -> QWidget* { return new VideoShellPage(c.session, c.settings); });
    // placePicker() returns a reference to the slot, so this assignment replaces what was there.
    // The picker gets a widget and the present place but no page context, hence the process-wide
    // session.
    PhotoLinks::placePicker() = [](QWidget* context, std::optional<PhotoSmartRulePlace> present) {
        return pickPhotoPlace(context, PhotoContext(ApiSession::instance()), std::move(present));
    };
    AppPageTable::setFactory("transfer", [](const AppPageContext& c) -> QWidget* { return new TransferPage(c.session, TransferManager::instance()); });
    AppPageTable::setFactory("accounts", [](const AppPageContext& c) -> QWidget* { return new AccountsPage(c.session); });
    AppPageTable::setFactory("transmission", [](const AppPageContext& c) -> QWidget* { return new TransmissionPage(c.session); });
    AppPageTable::setFactory("sync", [](const AppPageContext& c) -> QWidget* { return new SyncPage(SyncPageServices::process(c.session, c.settings)); });
    AppPageTable::setFactory("monitor", [](const AppPageContext& c) -> QWidget* { return new MonitorPage(c.session); });
    AppPageTable::setFactory("terminal", [](const AppPageContext& c) -> QWidget* { return new TerminalPage(c.session); });
    AppPageTable::setFactory("settings", [](const AppPageContext& c) -> QWidget* {
        return new SettingsPage(c.session, c.settings, AppSettings::instance());
    });
    // Done here so that the single start-up call covers both pages and dialogs.
    registerFeatureDialogs();
    // Only stores the chore; the scheduler starts when the shell runs it, not during registration.
    ShellStartChores::startSyncScheduler() = [] { SyncScheduler::instance().start(); };
    // refresh() is a coroutine, so it is detached and the shell carries on without waiting for its
    // end.
    ShellStartChores::refreshSyncTray() = [] { runDetached(syncTrayBridge().refresh()); };
}

}  // namespace nas
