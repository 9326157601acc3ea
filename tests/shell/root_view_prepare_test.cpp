// The root view prepares the signed-in page while the sign-in page is on screen: once, on a turn of its own.
#include "core/appearance_settings.h"
#include "shell/vidizov_app.h"
#include "shell_fixture.h"
#include "support/run_task.h"

#include <QCoreApplication>
#include <QLabel>

namespace nas::shell_test {
namespace {

using namespace std::chrono_literals;

TEST_F(ShellFixture, TheSignedInPageIsPreparedOnceOnALaterTurnWhileTheSignInPageShows) {
    AppSettings appearance(settings.store);
    RootPages pages;
    pages.signIn = [] { return new QLabel("sign in"); };
    std::vector<std::pair<QWidget*, AppLaunchMode>> prepared;
    pages.prepareSignedIn = [&prepared](QWidget* host, AppLaunchMode mode) { prepared.emplace_back(host, mode); };
    VidiZovApp root(AppLaunchMode::photo, pages, *session, appearance);
    root.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(prepared.empty()) << "not in the turn that puts the sign-in page in place";
    ASSERT_TRUE(test::spinUntil([&] { return !prepared.empty(); }, 5s));
    EXPECT_EQ(root.home(), VidiZovApp::Home::signIn);
    EXPECT_EQ(prepared.front().first, &root);
    EXPECT_EQ(prepared.front().second, AppLaunchMode::photo);
    test::spinFor(400ms);
    EXPECT_EQ(prepared.size(), 1u);
}

}  // namespace
}  // namespace nas::shell_test
