#pragma once

#include <qcoro/qcorotask.h>

#include <memory>

namespace nas {

// Where the sync feature would show its state in the tray.
class SyncTrayHost {
public:
    virtual ~SyncTrayHost() = default;
    virtual void install() = 0;
    virtual QCoro::Task<void> refresh() = 0;
};

// The desktop host: the tray shows no sync state.
class StubSyncTrayHost : public SyncTrayHost {
public:
    void install() override {}
    QCoro::Task<void> refresh() override { co_return; }
};

std::unique_ptr<SyncTrayHost> createPlatformSyncTrayHost();

class SyncTrayBridge {
public:
    explicit SyncTrayBridge(std::unique_ptr<SyncTrayHost> host) : host(std::move(host)) {}
    void install() { host->install(); }
    QCoro::Task<void> refresh() { return host->refresh(); }

    std::unique_ptr<SyncTrayHost> host;
};

// The process-wide bridge.
SyncTrayBridge& syncTrayBridge();

}  // namespace nas
