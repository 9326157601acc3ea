/*
 * Answers a folder request through one process-wide chooser slot and falls back to the session's
 * server folder picker while that slot is empty.
 */
#include "features/discover/discover_folder_choice.h"

#include "core/api_session.h"
#include "features/photo/shared/folder_picker.h"

namespace nas::discover {

namespace {

DiscoverFolderChooser& chooserSlot() {
    static DiscoverFolderChooser chooser;
    return chooser;
}

}  // namespace

QCoro::Task<std::optional<QString>> chooseServerFolder(QWidget* context) {
    // The chooser is copied out of the slot, so setting another one during the wait leaves this
    // call intact.
    if (const DiscoverFolderChooser chooser = chooserSlot()) co_return co_await chooser(context);
    co_return co_await showFolderPicker(context, ApiSession::instance());
}

void setDiscoverFolderChooser(DiscoverFolderChooser chooser) { chooserSlot() = std::move(chooser); }

}  // namespace nas::discover
