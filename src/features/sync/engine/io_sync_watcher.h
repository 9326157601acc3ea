#pragma once

#include "core/platform/recursive_watcher.h"
#include "features/sync/engine/sync_task.h"

#include <QTimer>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace nas {

class SyncEngine;

// Watches the local folders of real-time tasks and starts a run two seconds after the last change.
class IoSyncWatcher {
public:
    using DeviceIdSource = std::function<std::optional<QString>()>;

    IoSyncWatcher(std::shared_ptr<RecursiveWatcherFactory> watchers, SyncEngine& engine, DeviceIdSource deviceId,
                  std::chrono::milliseconds debounce = std::chrono::seconds(2));
    ~IoSyncWatcher();

    // Makes the watched set equal to the real-time tasks with a local folder (a later duplicate id wins).
    void sync(const std::vector<SyncTask>& tasks);
    void stop();
    bool isWatching(const QString& taskId) const { return _subscriptions.count(taskId) > 0; }
    // Ends every quiet time that is running now, as if it had passed (for tests: no waiting on the clock).
    void _expireDebounces();

private:
    void _watch(const SyncTask& task);
    void _unwatch(const QString& id);
    void _schedule(const QString& id);
    void _fire(const QString& id);

    std::shared_ptr<RecursiveWatcherFactory> _watchers;
    SyncEngine& _engine;
    DeviceIdSource _deviceId;
    std::chrono::milliseconds _debounceDelay;
    std::map<QString, std::unique_ptr<RecursiveWatch>> _subscriptions;
    std::map<QString, std::unique_ptr<QTimer>> _debounce;
    std::map<QString, SyncTask> _tasks;
    QObject _context;  // ends deferred calls together with the watcher
};

// A run may start here only for a task of any device (empty id) or of this one.
bool runsOnThisDevice(const SyncTask& task, const std::optional<QString>& thisDeviceId);

}  // namespace nas
