// Snacks in the window that start-up makes: a page's outcome shows at the window's foot, also over a full-window page.
#include "features/feature_pages.h"
#include "nas_ui/feedback/nas_snack.h"
#include "nas_ui/paint/color_math.h"
#include "shell/app_page_table.h"
#include "shell/app_shell.h"
#include "shell/full_window_route.h"
#include "startup_fixture.h"

#include <QImage>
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

// The most contrasting colour against `ground` in the snack's icon column: its ground found as the widest run of
// `ground` on the middle row of its drawn box, the icon in the first 48 pixels from the box's left edge.
double iconContrastInSnack(const QImage& shot, const QColor& ground) {
    const auto isGround = [&](int x, int y) { return shot.pixelColor(x, y).rgb() == ground.rgb(); };
    int groundRow = -1;
    for (int y = shot.height() - 1; y >= 0 && groundRow < 0; --y)
        if (isGround(shot.width() / 2, y) && isGround(shot.width() / 2 + 40, y)) groundRow = y;
    if (groundRow < 0) return 0;
    int top = groundRow, bottom = groundRow;
    while (top > 0 && isGround(shot.width() / 2, top - 1)) --top;
    while (bottom + 1 < shot.height() && isGround(shot.width() / 2, bottom + 1)) ++bottom;
    const int middle = (top + bottom) / 2;
    int left = shot.width() / 2;
    while (left > 0 && isGround(left - 1, middle - 12)) --left;
    double most = 1;
    for (int y = middle - 10; y <= middle + 10; ++y)
        for (int x = left; x < left + 48; ++x) most = std::max(most, ui::contrastRatio(shot.pixelColor(x, y), ground));
    return most;
}

// A success snack's check stands out from the snack's ground in either scheme (the ground is near white in the dark
// one).
TEST_F(RootWindowSnacksTest, ASuccessSnacksIconReadsOnItsGroundInEitherScheme) {
    for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        SCOPED_TRACE(themeModeName(mode).toStdString());
        runTask(appearance->setThemeMode(mode));
        start(testServices());
        root->resize(1000, 700);
        spinFor(50ms);
        ui::NasSnackHost* host = ui::NasSnackHost::install(root.get());
        ui::NasSnack::showOn(host, QStringLiteral("Saved"), {.error = false, .icon = true, .duration = std::nullopt});
        ASSERT_TRUE(spinUntil([&] { return host->fadedIn(); }));
        spinFor(50ms);
        const QImage shot = host->grab().toImage();
        EXPECT_GE(iconContrastInSnack(shot, host->currentBackground()), 3.0);
        root.reset();
    }
}

}  // namespace
}  // namespace nas::frame_test
