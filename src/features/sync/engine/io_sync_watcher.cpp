/*
 * Turns bursts of file changes in the folders of real-time tasks into single sync runs. sync()
 * brings the watches in line with the task list, and each change restarts the quiet-time timer of
 * its task. When that timer ends, the task's latest copy is looked up by id and run if the engine,
 * the device and the chosen folders allow it.
 */
#include "features/sync/engine/io_sync_watcher.h"

#include "features/sync/engine/sync_detached.h"
#include "features/sync/engine/sync_engine.h"

#include <QFileInfo>

namespace nas {

// While this device's id is unknown, only tasks with an empty deviceId pass.
bool runsOnThisDevice(const SyncTask& task, const std::optional<QString>& thisDeviceId) {
    return task.deviceId.isEmpty() || (thisDeviceId && task.deviceId == *thisDeviceId);
}

IoSyncWatcher::IoSyncWatcher(std::shared_ptr<RecursiveWatcherFactory> watchers, SyncEngine& engine, DeviceIdSource deviceId,
                             std::chrono::milliseconds debounce)
    : _watchers(std::move(watchers)), _engine(engine), _deviceId(std::move(deviceId)), _debounceDelay(debounce) {}

IoSyncWatcher::~IoSyncWatcher() { stop(); }

void IoSyncWatcher::sync(const std::vector<SyncTask>& tasks) {
    std::map<QString, SyncTask> wanted;
    for (const SyncTask& t : tasks)
        if (t.syncConfig.realtime && !t.localDir.isEmpty()) wanted.insert_or_assign(t.id, t);
    // Collected first, because _unwatch erases from the map this loop walks.
    std::vector<QString> gone;
    for (const auto& [id, sub] : _subscriptions)
        if (!wanted.count(id)) gone.push_back(id);
    for (const QString& id : gone) _unwatch(id);
    for (auto& [id, task] : wanted) {
        // Replaced for watched ids too, so a timer already running ends with the new settings.
        _tasks.insert_or_assign(id, task);
        if (!isWatching(id)) _watch(task);
    }
}

void IoSyncWatcher::stop() {
    std::vector<QString> ids;
    for (const auto& [id, sub] : _subscriptions) ids.push_back(id);
    for (const QString& id : ids) _unwatch(id);
}

void IoSyncWatcher::_watch(const SyncTask& task) {
    if (!QFileInfo(task.localDir).isDir()) return;
    const QString id = task.id;
    // The second callback puts _unwatch off to the event loop, since it destroys the very watch
    // that is calling.
    auto watch = _watchers->watch(
        task.localDir, [this, id] { _schedule(id); },
        // The next reconciliation starts the watch again while the task still wants it.
        [this, id](const QString&) { QTimer::singleShot(0, &_context, [this, id] { _unwatch(id); }); });
    if (watch) _subscriptions[id] = std::move(watch);
}

// Dropping the timer also cancels a run still waiting for its quiet time. The id must not refer to
// a key inside these maps: the first erase would destroy it while the others still need it.
void IoSyncWatcher::_unwatch(const QString& id) {
    _subscriptions.erase(id);
    _debounce.erase(id);
    _tasks.erase(id);
}

void IoSyncWatcher::_schedule(const QString& id) {
    auto& timer = _debounce[id];
    if (!timer) {
        timer = std::make_unique<QTimer>();
        timer->setSingleShot(true);
        QObject::connect(timer.get(), &QTimer::timeout, [this, id] { _fire(id); });
    }
    // Starting a running timer begins its wait anew: with two seconds, changes at 0, 1.5 and 3
    // seconds give one run at 5.
    timer->start(_debounceDelay);
}

void IoSyncWatcher::_expireDebounces() {
    std::vector<QString> due;
    for (const auto& [id, timer] : _debounce)
        if (timer->isActive()) due.push_back(id);
    for (const QString& id : due) {
        // Stopped first, so the same quiet time cannot fire a second time.
        _debounce[id]->stop();
        _fire(id);
    }
}

void IoSyncWatcher::_fire(const QString& id) {
    auto it = _tasks.find(id);
    if (it == _tasks.end()) return;
    const SyncTask& task = it->second;
    if (_engine.isRunning(id) || !runsOnThisDevice(task, _deviceId())) return;
    // A folder not chosen on this device would only fail the run at every change; the page asks the user.
    if (!_engine.localFolders().contains(task.localDir)) return;
    runDetached(_engine.run(task));
}

}  // namespace nas
