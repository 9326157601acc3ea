#pragma once

namespace nas {

// Registers the pages that the feature areas give the application shell, and the shell's sync chores.
// Start-up calls it once before the shell is shown.
void registerFeaturePages();

}  // namespace nas
