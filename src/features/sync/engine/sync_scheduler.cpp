/*
 * Drives automatic sync from a timer. A timeout starts _tick(), which resolves the device id once,
 * fetches the task list, hands it to the folder watcher and then, if automatic sync is on, runs
 * the due tasks of this device one after another. _busy keeps ticks from overlapping, and the
 * shared _alive flag lets a suspended tick notice that the scheduler has been destroyed. State
 * listeners live in a process-wide list, independent of a scheduler instance.
 */
#include "features/sync/engine/sync_scheduler.h"

#include "core/saturating.h"
#include "features/sync/engine/sync_detached.h"
#include "nas_core/settings_store.h"

#include <QDateTime>
#include <QDebug>

#include <list>

namespace nas {
namespace {

const QString kAutoKey = QStringLiteral("sync.auto");
const QString kIntervalKey = QStringLiteral("sync.intervalMin");

struct StateListeners {
    std::list<std::pair<int, std::function<void()>>> entries;
    int next = 0;
};
StateListeners& stateListeners() {
    static StateListeners listeners;
    return listeners;
}

void notifyStateListeners() {
    // Iterating over the copy also means that a listener removed during this round is still called
    // once more.
    const auto copy = stateListeners().entries;  // a listener may remove itself
    for (const auto& [id, listener] : copy) listener();
}

void logTickFailure(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const Error& e) {
        qDebug().noquote() << "[sync] auto scheduler tick failed:" << e.toString();
    } catch (const std::exception& e) {
        qDebug().noquote() << "[sync] auto scheduler tick failed:" << e.what();
    }
}

}  // namespace

// An interval below 1 turns scheduled runs off, even for a task that never ran. With 30 minutes
// and a last run at second 1000, the task is due from 1,000,000 + 1,800,000 = 2,800,000 ms.
bool isSyncTaskDue(const SyncTask& task, qint64 nowMs) {
    const qint64 interval = task.syncConfig.intervalMinutes;
    if (interval < 1) return false;
    if (!task.lastRunAt) return true;
    return saturatingSub(nowMs, saturatingMul(*task.lastRunAt, 1000)) >= interval * 60000;
}

// The watcher reads the debounce from _options because the parameter has already been moved from;
// this relies on _options being declared before _watcher.
SyncScheduler::SyncScheduler(SyncEngine& engine, SettingsStore& settings, SyncEngine::ConnectionSource connection,
                             IoSyncFs fs, std::shared_ptr<RecursiveWatcherFactory> watchers, Options options)
    : _engine(engine),
      _settings(settings),
      _connection(std::move(connection)),
      _fs(std::move(fs)),
      _options(std::move(options)),
      _watcher(std::move(watchers), engine, [this] { return _deviceId; }, _options.debounce) {
    if (!_options.nowMs) _options.nowMs = [] { return QDateTime::currentMSecsSinceEpoch(); };
}

SyncScheduler::~SyncScheduler() { *_alive = false; }

SyncScheduler& SyncScheduler::instance() {
    static SyncScheduler scheduler(SyncEngine::instance(), SettingsStore::instance(), &SyncEngine::sessionConnection, IoSyncFs(),
                                   createPlatformRecursiveWatcher(), Options{});
    return scheduler;
}

// The returned function captures just the id, so it can be called twice: the second call finds no
// entry.
std::function<void()> SyncScheduler::addStateListener(std::function<void()> listener) {
    const int id = ++stateListeners().next;
    stateListeners().entries.emplace_back(id, std::move(listener));
    return [id] { stateListeners().entries.remove_if([id](const auto& e) { return e.first == id; }); };
}

bool SyncScheduler::enabled() const { return _settings.getBool(kAutoKey).value_or(false); }

qint64 syncDefaultIntervalMin(const SettingsStore& settings) { return settings.getInt(kIntervalKey).value_or(30); }

qint64 SyncScheduler::intervalMin() const { return syncDefaultIntervalMin(_settings); }

// Switching off leaves the timer running: ticks go on updating the watches, and _tick() checks
// enabled() before it runs tasks.
QCoro::Task<void> SyncScheduler::setEnabled(bool on) {
    co_await _settings.setBool(kAutoKey, on);
    if (on) start();
    notifyStateListeners();
}

QCoro::Task<void> SyncScheduler::setIntervalMinutes(qint64 minutes) { co_await _settings.setString(kIntervalKey, Json(minutes)); }

// A second call does nothing. The first tick comes one tickInterval after the start, not at once.
void SyncScheduler::start() {
    if (_timer) return;
    _timer = std::make_unique<QTimer>();
    QObject::connect(_timer.get(), &QTimer::timeout, [this] { runDetached(_tick()); });
    _timer->start(_options.tickInterval);
}

void SyncScheduler::stop() {
    _timer.reset();
    _watcher.stop();
}

QCoro::Task<std::vector<SyncTask>> SyncScheduler::_loadTasks() {
    const auto connection = _connection();
    if (!connection) throw SyncError(sync_code::notSignedIn);
    const Json answer = co_await connection->client.syncTaskList();
    co_return readSyncTaskList(answer);
}

QCoro::Task<void> SyncScheduler::_tick() {
    // Being signed out ends the tick here quietly; in _loadTasks() it would throw and be logged.
    if (_busy || !_connection()) co_return;
    _busy = true;
    // Everything awaited below may finish after the scheduler is gone: the tick then stops without touching it.
    const std::shared_ptr<bool> alive = _alive;
    // The copy keeps the file access usable during the await even if the member is destroyed.
    const IoSyncFs fs = _fs;
    std::exception_ptr failure;
    try {
        if (!_deviceId) {
            const QString id = co_await fs.resolveDeviceId();
            if (!*alive) co_return;
            _deviceId = id;
        }
        const std::vector<SyncTask> tasks = co_await _loadTasks();
        if (!*alive) co_return;
        // Done before the enabled() check, so watches follow the task list with automatic sync off
        // too.
        _watcher.sync(tasks);
        if (enabled()) {
            const qint64 now = _options.nowMs();
            for (const SyncTask& task : tasks) {
                if (!runsOnThisDevice(task, _deviceId) || _engine.isRunning(task.id) || !isSyncTaskDue(task, now)) continue;
                co_await _engine.run(task);
                if (!*alive) co_return;
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // An exception can also arrive after destruction, so the flag is tested before _busy is
    // touched.
    if (!*alive) co_return;
    if (failure) logTickFailure(failure);
    _busy = false;
}

}  // namespace nas
