// Snacks in the root view: every page's outcome shows in the window, above full-window pages, never in a dialog.
#include "core/appearance_settings.h"
#include "nas_ui/feedback/nas_snack.h"
#include "nas_ui/feedback/nas_titled_dialog.h"
#include "shell/full_window_route.h"
#include "shell/vidizov_app.h"
#include "shell_fixture.h"
#include "support/run_task.h"

#include <QLabel>

namespace nas::shell_test {
namespace {

using namespace std::chrono_literals;

// Builds a real root view for each test, with a plain label as its sign-in page, so that snacks
// start from a widget inside the window.
class RootViewSnacksTest : public ShellFixture {
protected:
    // The root view is handed a reference to these settings, so they are declared before it and
    // outlive it.
    std::unique_ptr<AppSettings> appearance;
    std::unique_ptr<VidiZovApp> root;
    // Set when the root view calls the sign-in factory; turns null by itself if that widget is
    // deleted.
    QPointer<QWidget> page;

    void SetUp() override {
        ShellFixture::SetUp();
        appearance = std::make_unique<AppSettings>(settings.store);
        RootPages pages;
        pages.signIn = [this] {
            page = new QLabel("sign in");
            return page.data();
        };
        root = std::make_unique<VidiZovApp>(AppLaunchMode::full, pages, *session, *appearance);
        root->resize(1200, 800);
        root->show();
    }
    void TearDown() override {
        // The root view was built on the fixture's session, so it goes before the base class tears
        // down.
        root.reset();
        ShellFixture::TearDown();
    }
    // Position among the root's children. Qt paints siblings in list order, so a higher index lies
    // on top; a widget that is no direct child gives -1.
    int layer(const QWidget* child) const { return root->children().indexOf(const_cast<QWidget*>(child)); }
};

TEST_F(RootViewSnacksTest, APageSnackShowsAtTheFootOfTheWindow) {
    ASSERT_TRUE(page);
    ui::NasSnack::show(page, "Settings saved");
    ui::NasSnackHost* host = ui::NasSnackHost::of(page);
    ASSERT_TRUE(host);
    // The host belongs to the window rather than to the page that asked, and spans its whole area.
    EXPECT_EQ(host->parentWidget(), root.get());
    EXPECT_EQ(host->geometry(), root->rect());
    EXPECT_TRUE(host->isVisible());
    EXPECT_EQ(host->currentText(), "Settings saved");
}

TEST_F(RootViewSnacksTest, SnacksShowAboveFullWindowPagesOpenedBeforeAndAfterThem) {
    auto* viewer = new QLabel("viewer");
    FullWindowRoute* route = openFullWindowPage(page, viewer);
    // Runs the event loop briefly, so that work posted while opening the route is done before the
    // snack is asked for.
    test::spinFor(20ms);
    ui::NasSnack::show(viewer, "Added to the queue");
    ui::NasSnackHost* host = ui::NasSnackHost::of(viewer);
    ASSERT_TRUE(host);
    EXPECT_EQ(host->parentWidget(), root.get());
    EXPECT_TRUE(host->isVisible());
    EXPECT_GT(layer(host), layer(route));  // drawn after the route, so over it

    // A page laid over the window while the snack shows goes beneath it.
    FullWindowRoute* second = openFullWindowPage(viewer, new QLabel("detail"));
    // The snack is already up here, so the host has to regain the top place after the new route
    // arrives; the wait leaves it time for that.
    test::spinFor(20ms);
    EXPECT_GT(layer(host), layer(second));
    // So does any other child the window gets later.
    auto* overlay = new QWidget(root.get());
    overlay->show();
    // raise() moves the overlay to the end of the child list, above the host, so the check below
    // holds only if the host moves up again.
    overlay->raise();
    test::spinFor(20ms);
    EXPECT_GT(layer(host), layer(overlay));
}

TEST_F(RootViewSnacksTest, ASnackFromADialogShowsInTheWindowNotOverTheDialog) {
    auto* dialog = new ui::NasTitledDialog("Secret", page);
    auto* body = new QLabel("token");
    dialog->setBody(body);
    // open() returns at once, unlike exec(), so the test can go on while the dialog is up.
    dialog->open();
    ui::NasSnack::show(body, "Copied");
    ui::NasSnackHost* host = ui::NasSnackHost::of(body);
    ASSERT_TRUE(host);
    EXPECT_EQ(host->parentWidget(), root.get());
    EXPECT_EQ(host->currentText(), "Copied");
    // The snack was asked for from inside the dialog, yet its host must not be one of the dialog's
    // descendants.
    EXPECT_FALSE(dialog->isAncestorOf(host));
    dialog->reject();
}

}  // namespace
}  // namespace nas::shell_test
