// The root view prepares the signed-in page while the sign-in page is on screen: once, on a turn of its own, and
// not before the window has been painted (a slow start would otherwise hold its first paint back for it).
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

TEST_F(ShellFixture, NothingIsPreparedBeforeTheWindowIsPainted) {
    AppSettings appearance(settings.store);
    RootPages pages;
    pages.signIn = [] { return new QLabel("sign in"); };
    int prepared = 0;
    pages.prepareSignedIn = [&prepared](QWidget*, AppLaunchMode) { ++prepared; };
    VidiZovApp root(AppLaunchMode::full, pages, *session, appearance);
    test::spinFor(500ms);  // longer than the wait after the first paint
    EXPECT_EQ(prepared, 0) << "prepared while the window was not yet on screen";
    root.show();
    ASSERT_TRUE(test::spinUntil([&] { return prepared > 0; }, 5s));
    EXPECT_EQ(prepared, 1);
}

}  // namespace
}  // namespace nas::shell_test
