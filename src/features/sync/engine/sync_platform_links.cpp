/*
 * Hands out the process-wide auto-start and tray bridge objects, each built on its first call and
 * shared afterwards; the tray host made here is a stub.
 */
#include "features/sync/engine/io_sync_auto_start.h"
#include "features/sync/engine/sync_tray_bridge.h"

namespace nas {

IoSyncAutoStart& IoSyncAutoStart::instance() {
    static IoSyncAutoStart autoStart(createPlatformAutoStart());
    return autoStart;
}

std::unique_ptr<SyncTrayHost> createPlatformSyncTrayHost() { return std::make_unique<StubSyncTrayHost>(); }

SyncTrayBridge& syncTrayBridge() {
    static SyncTrayBridge bridge(createPlatformSyncTrayHost());
    return bridge;
}

}  // namespace nas
