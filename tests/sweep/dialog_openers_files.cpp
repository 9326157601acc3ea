// The dialogs of files, sync, transfers and the download client, each opened through the page's own controls.
#include "dialog_openers.h"

namespace nas::sweep {

const std::vector<ControlOpener>& filesControls() {
    static const std::vector<ControlOpener> all = {
        {"files", "FilesTextPrompt filesMkdir", "filesMkdir"},
        {"files", "FilesTextPrompt rename", "right:filesEntry: > menu:files.rename"},
        {"files", "NasConfirmDialog filesDelete", "right:filesEntry: > menu:files.delete"},
        // A search asks for the words first; its answer shows in a dialog of its own.
        {"files", "FilesSearchResultsDialog filesSearch", "filesSearch > type:filesPromptField=a > filesPromptConfirm"},
        {"sync/tasks", "SyncCreateWizard syncCreate", "syncCreate | syncEmptyCreate"},
        // The wizard's second step asks for a name before the third: its error stands above the buttons.
        {"sync/tasks", "SyncCreateWizard nameRequired", "syncCreate | syncEmptyCreate > next > next > =error"},
        // The server refuses a folder above the root as the task's: the wizard says so on its last step.
        {"sync/tasks", "SyncCreateWizard probeRefused",
         "syncCreate | syncEmptyCreate > next > type:name=Cedar notes > next > type:localDir=/tmp/vidizovos-sweep-sync > type:remoteDir=../outside > save > =error"},
        // From the wizard's steps: the rules of what is left out, and the server's folders to sync with.
        {"sync/tasks", "SyncFilterDialog editFilter", "next > editFilter", "SyncCreateWizard syncCreate"},
        {"sync/tasks", "SyncRemoteDirDialog pickRemote", "next > type:name=Cedar notes > next > pickRemote", "SyncCreateWizard syncCreate"},
        {"transmission", "NasConfirmDialog torrentRemove", "torrentRemove:"},
        // The run records of the task the sweep's stand-in holds (its one run failed).
        {"sync/tasks", "SyncRecordDialog records", "syncRecordsButton"},
        {"sync/tasks", "NasConfirmDialog syncDelete", "syncDeleteButton"},
        // Run on this computer, whose folder the user has not yet said is theirs to sync: asked before anything moves
        // (the refused run is reported to the server, as every failed run is).
        {"sync/tasks", "NasConfirmDialog syncRun", "syncTaskCard:sync-harbor/syncRunButton"},
        // A task made on another computer asks before it runs on this one.
        {"sync/tasks", "NasConfirmDialog syncOtherDevice", "syncTaskCard:sync-lighthouse/syncRunButton"},
    };
    return all;
}

}  // namespace nas::sweep
