#pragma once

#include "nas_core/app_registry.h"

#include <vector>

namespace nas {

// This client counts as a desktop client: an app is offered when it supports the desktop.
bool appVisibleOnThisClient(const AppDescriptor& descriptor);
// The descriptors, in order, offered on this client; the `visible` flag is the caller's test.
std::vector<AppDescriptor> visibleAppsOnThisClient(const std::vector<AppDescriptor>& descriptors);
// Never the mobile application here.
bool isMobileApp();

}  // namespace nas
