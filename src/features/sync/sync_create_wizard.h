#pragma once

#include "features/sync/sync_task.h"

#include <QString>
#include <qcoro/qcorotask.h>

#include <optional>

class QWidget;

namespace nas {

class ApiSession;

// Opens the task wizard over `parent` (window-modal, without a nested event loop) to create a task, or to edit
// `editing`. Completes with true once the task was saved on the server, false when the user closed it.
QCoro::Task<bool> showSyncCreateWizard(QWidget* parent, ApiSession& session, std::optional<SyncTask> editing,
                                       QString deviceId, QString deviceName);

}  // namespace nas
