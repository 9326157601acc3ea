/*
 * Decides which apps this client offers; the list filter asks the single-descriptor test, so the
 * desktop rule stands in one place.
 */
#include "core/app_visibility.h"

namespace nas {

bool appVisibleOnThisClient(const AppDescriptor& descriptor) { return descriptor.supports(ClientEndpoint::desktop); }

std::vector<AppDescriptor> visibleAppsOnThisClient(const std::vector<AppDescriptor>& descriptors) {
    std::vector<AppDescriptor> out;
    for (const AppDescriptor& d : descriptors) {
        if (appVisibleOnThisClient(d)) out.push_back(d);
    }
    return out;
}

bool isMobileApp() { return false; }

}  // namespace nas
