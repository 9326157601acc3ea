#include "features/feature_pages.h"

#include "features/home/home_page.h"
#include "features/sync/sync_page.h"
#include "features/sync/sync_scheduler.h"
#include "features/sync/sync_tray_bridge.h"
#include "nas_core/detached_task.h"
#include "shell/app_page_table.h"

namespace nas {

void registerFeaturePages() {
    AppPageTable::setFactory(AppPageTable::kHome, [](const AppPageContext& context) -> QWidget* {
        return new HomePage(context.session, context.settings, context.openApp);
    });
    AppPageTable::setFactory("sync", [](const AppPageContext& c) -> QWidget* { return new SyncPage(SyncPageServices::process(c.session, c.settings)); });
    ShellStartChores::startSyncScheduler() = [] { SyncScheduler::instance().start(); };
    ShellStartChores::refreshSyncTray() = [] { runDetached(syncTrayBridge().refresh()); };
}

}  // namespace nas
