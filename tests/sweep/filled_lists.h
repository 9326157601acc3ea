#pragma once

#include <QString>

namespace testserver {
class TestServer;
}

namespace nas::sweep {

// Gives the stand-in rows for the pages of `app` that would otherwise show only their empty state: a sync task
// whose one run failed, one made on another computer, transfers, one of them an upload that failed, and a photo smart rule. The accounts' file operations, failed ones
// among them, come with the user the sweep adds (see seedContent).
void seedFilledLists(testserver::TestServer& server, const QString& app);

// The sync tasks seeded: the one whose run failed, and one made on another computer.
inline constexpr auto kHarborTask = "sync-harbor";
inline constexpr auto kOtherDeviceTask = "sync-lighthouse";

}  // namespace nas::sweep
