#pragma once

namespace nas {

// Registers the dialogs of every area's pages in the dialog table (shell/app_dialog_table.h).
void registerFeatureDialogs();

}  // namespace nas
