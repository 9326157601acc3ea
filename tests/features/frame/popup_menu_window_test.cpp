// The kit's pop-up menu in the started window: a press anywhere outside it closes it, as a person expects of a menu.
#include "features/discover/core/discover_controller.h"
#include "features/discover/discover_shell_view.h"
#include "nas_ui/menus/nas_context_menu.h"
#include "shell/app_shell.h"
#include "startup_fixture.h"

#include <QPointer>
#include <QTest>

namespace nas::frame_test {
namespace {

class PopupMenuWindowTest : public AppWindowFixture {
protected:
    void TearDown() override {
        AppWindowFixture::TearDown();
        discover::DiscoverController::registerInstance(nullptr);
    }
    ui::NasMenuPopup* shownMenu() const {
        for (auto* menu : root->findChildren<ui::NasMenuPopup*>())
            if (menu->isVisible()) return menu;
        return nullptr;
    }
};

TEST_F(PopupMenuWindowTest, APressOutsideTheOpenMenuClosesIt) {
    AppShell* shell = startSignedIn(true);
    ASSERT_TRUE(shell);
    shell->open(QStringLiteral("discover"));
    QWidget* sortChip = nullptr;
    ASSERT_TRUE(spinUntil([&] {
        sortChip = root->findChild<QWidget*>(QStringLiteral("discoverSortChip"));
        return sortChip && sortChip->isVisible();
    }));
    QWidget* window = root->window();
    const struct {
        const char* where;
        std::function<QPoint(const QRect& menu)> at;  // in the window, from the menu's place in the window
    } presses[] = {
        {"beside the menu", [](const QRect& menu) { return QPoint(menu.right() + 12, menu.center().y()); }},
        {"below the menu", [](const QRect& menu) { return QPoint(menu.center().x(), menu.bottom() + 12); }},
        {"on the navigation", [](const QRect&) { return QPoint(8, 8); }},
    };
    for (const auto& press : presses) {
        SCOPED_TRACE(press.where);
        QTest::mouseClick(sortChip, Qt::LeftButton, {}, sortChip->rect().center());
        ASSERT_TRUE(spinUntil([&] { return shownMenu() != nullptr; }));
        QPointer<ui::NasMenuPopup> menu = shownMenu();
        const QRect place(window->mapFromGlobal(menu->mapToGlobal(QPoint(0, 0))), menu->size());
        const QPoint at = press.at(place);
        ASSERT_TRUE(window->rect().contains(at) && !place.contains(at));
        // Through the window system, as a real press comes (a press sent straight to a widget passes by the menu).
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, at);
        EXPECT_TRUE(spinUntil([&] { return !menu || !menu->isVisible(); }));
    }
}

// Down moves the highlight from entry to entry (over separators and disabled ones) and Enter chooses the highlighted
// entry, as in any menu.
TEST_F(PopupMenuWindowTest, TheKeyboardMovesThroughTheMenuAndChoosesAnEntry) {
    ASSERT_TRUE(startSignedIn(true));
    int chosen = -1;
    const std::vector<ui::NasMenuEntry> entries{{QStringLiteral("Open"), ui::NasIcon::none, [&] { chosen = 0; }},
                                                ui::NasMenuEntry::divider(),
                                                {QStringLiteral("Rename"), ui::NasIcon::none, {}},
                                                {QStringLiteral("Delete"), ui::NasIcon::none, [&] { chosen = 3; }, true}};
    auto* menu = new ui::NasMenuPopup(entries, root.get());
    menu->popupAt(root->mapToGlobal(QPoint(40, 40)));
    ASSERT_TRUE(spinUntil([&] { return menu->isVisible(); }));
    const QImage before = menu->rows()[3]->grab().toImage();
    QTest::keyClick(menu, Qt::Key_Down);
    EXPECT_EQ(menu->currentRow(), 0);
    QTest::keyClick(menu, Qt::Key_Down);
    EXPECT_EQ(menu->currentRow(), 3) << "the separator and the disabled entry are passed over";
    EXPECT_NE(menu->rows()[3]->grab().toImage(), before) << "the entry Down moved to is not highlighted";
    QTest::keyClick(menu, Qt::Key_Return);
    EXPECT_EQ(chosen, 3);
}

}  // namespace
}  // namespace nas::frame_test
