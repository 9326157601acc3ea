#pragma once

#include "testserver/server_state.h"

#include <cstdint>

namespace testserver {

// Test settings of the system routes (take the state's mutex to change them).
struct SystemKnobs {
    // The monitor's graphics processor: null reports none.
    Json gpu = nullptr;
    // Processor cores the monitor reports; 0 uses this machine's count.
    int cores = 0;
    // The update check reports a newer version.
    bool updateAvailable = false;
    std::int64_t latestVersion = 43;
    // Log pages come back marked as cut off (the server read only the end of a large file).
    bool truncatedLogs = false;
};

}  // namespace testserver
