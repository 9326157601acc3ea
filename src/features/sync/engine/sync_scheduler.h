#pragma once

#include "features/sync/engine/io_sync_watcher.h"
#include "features/sync/engine/sync_engine.h"

#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace nas {

class SettingsStore;

// Runs due tasks of this device every minute while automatic sync is on, and keeps the folder watches in step with
// the task list on every tick.
class SyncScheduler {
public:
    struct Options {
        std::chrono::milliseconds tickInterval = std::chrono::seconds(60);
        std::chrono::milliseconds debounce = std::chrono::seconds(2);
        std::function<qint64()> nowMs;  // the wall clock when unset
    };

    SyncScheduler(SyncEngine& engine, SettingsStore& settings, SyncEngine::ConnectionSource connection, IoSyncFs fs,
                  std::shared_ptr<RecursiveWatcherFactory> watchers, Options options);
    ~SyncScheduler();
    SyncScheduler(const SyncScheduler&) = delete;
    SyncScheduler& operator=(const SyncScheduler&) = delete;

    static SyncScheduler& instance();

    bool enabled() const;
    qint64 intervalMin() const;
    QCoro::Task<void> setEnabled(bool on);
    QCoro::Task<void> setIntervalMinutes(qint64 minutes);
    void start();
    void stop();
    bool isStarted() const { return _timer != nullptr; }

    QCoro::Task<void> _tick();
    QCoro::Task<std::vector<SyncTask>> _loadTasks();

    IoSyncWatcher& watcher() { return _watcher; }
    const std::optional<QString>& deviceId() const { return _deviceId; }

    // Called after automatic sync is switched; returns the function that removes the listener.
    static std::function<void()> addStateListener(std::function<void()> listener);

private:
    SyncEngine& _engine;
    SettingsStore& _settings;
    SyncEngine::ConnectionSource _connection;
    IoSyncFs _fs;
    Options _options;
    std::unique_ptr<QTimer> _timer;
    bool _busy = false;
    std::optional<QString> _deviceId;
    IoSyncWatcher _watcher;
    // Cleared when the scheduler goes: a tick waiting on the server then ends without touching it.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

// The interval in minutes proposed for new tasks (setting "sync.intervalMin", 30 when unset).
qint64 syncDefaultIntervalMin(const SettingsStore& settings);

// A task is due when it never ran or its interval has passed since its last run (seconds since the epoch).
bool isSyncTaskDue(const SyncTask& task, qint64 nowMs);

}  // namespace nas
