/*
 * Bundles the process-wide sync engine, scheduler, auto-start and tray bridge with the caller's
 * session and settings into one value for the page.
 */
#include "features/sync/sync_page_services.h"

#include "features/sync/engine/io_sync_auto_start.h"
#include "features/sync/engine/sync_scheduler.h"
#include "features/sync/engine/sync_tray_bridge.h"
#include "features/sync/sync_create_wizard.h"

namespace nas {

SyncPageServices SyncPageServices::process(ApiSession& session, SettingsStore& settings) {
    // The session and settings are held by reference, so both must outlive every copy of the
    // returned struct.
    return SyncPageServices{.session = session,
                            .settings = settings,
                            .engine = SyncEngine::instance(),
                            .scheduler = SyncScheduler::instance(),
                            .autoStart = IoSyncAutoStart::instance(),
                            .tray = syncTrayBridge(),
                            .fs = IoSyncFs(),
                            .openWizard = showSyncCreateWizard};
}

}  // namespace nas
