// The photo app in the started window: its rows of chips, the year rail, the strips and columns that scroll sit on
// the panel or backdrop behind them. A scroll area's view and content paint no fill of their own (the window's colour,
// a band of black in the dark scheme and of white in the light one).
#include "nas_core/app_nav_spec.h"
#include "shell/app_nav_shell.h"
#include "shell/app_shell.h"
#include "startup_fixture.h"

#include <QCoreApplication>
#include <QScrollArea>

namespace nas::frame_test {
namespace {

using namespace std::chrono_literals;

// Whether the widget paints its background role in a colour that hides what lies behind it.
bool paintsOpaqueFill(const QWidget* widget) {
    return widget && widget->autoFillBackground() && widget->palette().brush(widget->backgroundRole()).color().alpha() == 255;
}

// The visible scroll areas under `page` whose view or content paints such a fill.
QStringList opaqueScrollAreas(QWidget* page) {
    QStringList found;
    for (QScrollArea* area : page->findChildren<QScrollArea*>()) {
        if (!area->isVisible() || area->width() == 0 || area->height() == 0) continue;
        const bool view = paintsOpaqueFill(area->viewport());
        const bool content = paintsOpaqueFill(area->widget());
        if (!view && !content) continue;
        const QWidget* named = area;
        while (named && named->objectName().isEmpty()) named = named->parentWidget();
        found << QStringLiteral("%1 (%2, %3%4)")
                     .arg(QString::fromLatin1(area->metaObject()->className()), named ? named->objectName() : QString(),
                          view ? QStringLiteral("view") : QString(), content ? QStringLiteral(" content") : QString());
    }
    return found;
}

class PhotoScrollFillWindowTest : public AppWindowFixture, public ::testing::WithParamInterface<int> {};

TEST_P(PhotoScrollFillWindowTest, NoScrollAreaPaintsABandOverTheBackdrop) {
    AppShell* shell = startSignedIn(true);
    ASSERT_TRUE(shell);
    root->window()->resize(GetParam(), 900);
    shell->open(QStringLiteral("photo"));
    spinFor(150ms);
    auto* nav = root->findChild<AppNavShell*>();
    ASSERT_TRUE(nav);
    for (const NavSectionSpec& section : appNavSpec(QStringLiteral("photo")).sections) {
        for (const NavItemSpec& item : section.items) {
            if (item.isDynamic() || item.requires_) continue;
            SCOPED_TRACE(item.id.toStdString());
            nav->select(item.id);
            // Once the page has what it loads (its strips and chip rows come with the answers).
            spinFor(400ms);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QWidget* page = nav->page();
            ASSERT_TRUE(page);
            const QStringList opaque = opaqueScrollAreas(page);
            EXPECT_TRUE(opaque.isEmpty()) << "painted over the backdrop: " << opaque.join(QStringLiteral("; ")).toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(WideAndNarrowed, PhotoScrollFillWindowTest, ::testing::Values(1600, 700));

}  // namespace
}  // namespace nas::frame_test
