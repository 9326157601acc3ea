// The started window in a test talks to that test's own stand-in only: every area with an address of its own asks
// it, never the default address, where another process's server may listen on a shared machine.
#include "shell/app_shell.h"
#include "startup_fixture.h"

namespace nas::frame_test {
namespace {

class OwnStandInWindowTest : public AppWindowFixture {
protected:
    bool asked(const std::string& area) const {
        for (const auto& request : server.requests())
            if (request.target.find(area) != std::string::npos) return true;
        return false;
    }
};

TEST_F(OwnStandInWindowTest, EveryAreaWithAnAddressOfItsOwnAsksTheTestsStandIn) {
    AppShell* shell = startSignedIn(true);
    ASSERT_TRUE(shell);
    for (const char* app : {"discover", "music"}) {
        SCOPED_TRACE(app);
        server.clearRequests();
        shell->open(QLatin1String(app));
        EXPECT_TRUE(spinUntil([&] { return asked(app); })) << "the area asked another server";
    }
    // What reads the process's session (images, transfers, scans) is at the stand-in's address too.
    EXPECT_EQ(ApiSession::instance().baseUrl(), server.baseUrl());
}

}  // namespace
}  // namespace nas::frame_test
