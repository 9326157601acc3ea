// Snacks in the window that start-up makes: a page's outcome shows at the window's foot, also over a full-window page.
#include "features/feature_pages.h"
#include "nas_ui/feedback/nas_snack.h"
#include "shell/app_page_table.h"
#include "shell/app_shell.h"
#include "shell/full_window_route.h"
#include "startup_fixture.h"

#include <QLabel>

namespace nas::frame_test {
namespace {

using namespace std::chrono_literals;

class RootWindowSnacksTest : public AppWindowFixture {};

TEST_F(RootWindowSnacksTest, APagesSnackShowsInTheStartedWindowAboveAFullWindowPage) {
    start(testServices());
    signInThroughThePage();
    auto* shell = qobject_cast<AppShell*>(root->homePage());
    ASSERT_TRUE(shell);
    shell->open(QStringLiteral("settings"));
    QWidget* page = shell->pageFor(QStringLiteral("settings"));
    ASSERT_TRUE(page);

    ui::NasSnack::show(page, QStringLiteral("Settings saved"));
    ui::NasSnackHost* host = ui::NasSnackHost::of(page);
    ASSERT_TRUE(host);
    EXPECT_EQ(host->window(), root.get());
    EXPECT_TRUE(host->isVisible());
    EXPECT_EQ(host->currentText(), QStringLiteral("Settings saved"));
    host->dismissCurrent();

    // A page laid over the whole window (a viewer) tells through the same host, drawn over it.
    auto* viewer = new QLabel(QStringLiteral("viewer"));
    FullWindowRoute* route = openFullWindowPage(page, viewer);
    spinFor(20ms);
    ui::NasSnack::show(viewer, QStringLiteral("Added to the queue"));
    ASSERT_EQ(ui::NasSnackHost::of(viewer), host);
    EXPECT_TRUE(host->isVisible());
    EXPECT_EQ(host->currentText(), QStringLiteral("Added to the queue"));
    ASSERT_EQ(route->parentWidget(), host->parentWidget());
    const QObjectList layers = host->parentWidget()->children();
    EXPECT_GT(layers.indexOf(host), layers.indexOf(route));
}

}  // namespace
}  // namespace nas::frame_test
