// The dialogs of files, sync, transfers and the download client, each opened through the page's own controls.
#include "dialog_openers.h"

namespace nas::sweep {

const std::vector<ControlOpener>& filesControls() {
    static const std::vector<ControlOpener> all = {
        // The run records of the task the sweep's stand-in holds (its one run failed).
        {"sync/tasks", "SyncRecordDialog records", "syncRecordsButton"},
    };
    return all;
}

}  // namespace nas::sweep
