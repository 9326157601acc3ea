#include "features/sync/sync_create_wizard.h"

namespace nas {

QCoro::Task<bool> showSyncCreateWizard(QWidget*, ApiSession&, std::optional<SyncTask>, QString, QString) { co_return false; }

}  // namespace nas
