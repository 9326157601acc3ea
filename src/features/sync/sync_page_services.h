#pragma once

#include "features/sync/engine/io_sync_fs.h"
#include "features/sync/engine/sync_task.h"

#include <QString>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QWidget;

namespace nas {

class ApiSession;
class IoSyncAutoStart;
class SettingsStore;
class SyncEngine;
class SyncScheduler;
class SyncTrayBridge;

// Opens the task editor: a new task without `editing`; true once it saved.
using SyncWizardOpener = std::function<QCoro::Task<bool>(QWidget* parent, ApiSession& session, std::optional<SyncTask> editing,
                                                         QString deviceId, QString deviceName)>;

// What the sync page works with; the shell passes the process-wide instances, tests their own.
struct SyncPageServices {
    ApiSession& session;
    SettingsStore& settings;
    SyncEngine& engine;
    SyncScheduler& scheduler;
    IoSyncAutoStart& autoStart;
    SyncTrayBridge& tray;
    IoSyncFs fs;  // this computer's device id and name
    SyncWizardOpener openWizard;

    static SyncPageServices process(ApiSession& session, SettingsStore& settings);
};

}  // namespace nas
