#include "features/feature_pages.h"

#include "features/home/home_page.h"
#include "features/sync/sync_scheduler.h"
#include "features/sync/sync_tray_bridge.h"
#include "features/transmission/transmission_page.h"
#include "nas_core/detached_task.h"
#include "shell/app_page_table.h"

namespace nas {

void registerFeaturePages() {
    AppPageTable::setFactory(AppPageTable::kHome, [](const AppPageContext& context) -> QWidget* {
        return new HomePage(context.session, context.settings, context.openApp);
    });
    AppPageTable::setFactory("transmission", [](const AppPageContext& c) -> QWidget* { return new TransmissionPage(c.session); });
    ShellStartChores::startSyncScheduler() = [] { SyncScheduler::instance().start(); };
    ShellStartChores::refreshSyncTray() = [] { runDetached(syncTrayBridge().refresh()); };
}

}  // namespace nas
