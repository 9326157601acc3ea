// Where menus and other pop-ups open: under their button or at the pointer, always inside the window.
#include "ui_fixture.h"

#include "nas_ui/menus/nas_context_menu.h"
#include "nas_ui/menus/popup_placement.h"

#include <QPushButton>
#include <gtest/gtest.h>

namespace nas::ui {
namespace {

const QRect kWindow(100, 50, 800, 600);  // right edge 899, bottom edge 649
const QSize kMenu(160, 120);

TEST(PopupPlacement, UnderAButtonTheMenuKeepsToTheWindow) {
    struct Case {
        const char* what;
        QRect button;
        QPoint expected;
    };
    const Case cases[] = {
        {"room on both sides: left edges aligned, below", {300, 100, 32, 32}, {300, 132}},
        {"at the right edge: right edges aligned", {860, 100, 32, 32}, {892 - 160, 132}},
        {"at the bottom: above the button", {300, 600, 32, 32}, {300, 600 - 120}},
        {"wider than the room left of it: at the window's left", {120, 100, 32, 32}, {120, 132}},
    };
    for (const Case& c : cases) EXPECT_EQ(nasPopupTopLeftUnder(kMenu, c.button, kWindow), c.expected) << c.what;
}

TEST(PopupPlacement, AtAPointTheMenuFlipsAwayFromTheEdges) {
    EXPECT_EQ(nasPopupTopLeftAt(kMenu, {400, 300}, kWindow), QPoint(400, 300));
    EXPECT_EQ(nasPopupTopLeftAt(kMenu, {880, 300}, kWindow), QPoint(880 - 160, 300));
    EXPECT_EQ(nasPopupTopLeftAt(kMenu, {400, 640}, kWindow), QPoint(400, 640 - 120));
    const QRect small(0, 0, 100, 100);
    EXPECT_EQ(nasPopupTopLeftAt(kMenu, {50, 50}, small), QPoint(0, 0)) << "a menu larger than the window starts at its corner";
}

TEST(PopupPlacement, AWantedCornerIsOnlyMovedInward) {
    EXPECT_EQ(nasPopupKeptInside({300, 200}, kMenu, kWindow), QPoint(300, 200));
    EXPECT_EQ(nasPopupKeptInside({880, 640}, kMenu, kWindow), QPoint(900 - 160, 650 - 120));
    EXPECT_EQ(nasPopupKeptInside({20, 10}, kMenu, kWindow), QPoint(100, 50));
}

// A real menu opened under a button at the window's right edge lines up with the button's right edge, and one
// opened at a pointer near the bottom right corner opens up and to the left of it.
TEST(PopupPlacement, MenusOpenUnderTheirButtonAndAtThePointerInsideTheWindow) {
    test::StyledWindow w;
    auto* row = new QWidget;
    row->setFixedHeight(40);
    auto* button = new QPushButton(QStringLiteral("..."), row);
    w.add(row);
    w.show();
    button->setGeometry(row->width() - 36, 4, 32, 32);
    const QRect area = nasPopupArea(w.window.get());
    ASSERT_EQ(area.size(), w.window->size());

    NasMenuPopup under({{QStringLiteral("First choice"), NasIcon::edit, [] {}}, {QStringLiteral("Second"), NasIcon::none, [] {}}}, button);
    nasPopupMenuUnder(&under, button);
    const QRect buttonArea(button->mapToGlobal(QPoint(0, 0)), button->size());
    EXPECT_EQ(under.geometry().right(), buttonArea.right()) << "right edges aligned, not clamped to the window's edge";
    EXPECT_EQ(under.geometry().top(), buttonArea.bottom() + 1);
    EXPECT_TRUE(area.contains(under.geometry()));
    under.close();

    NasMenuPopup atPointer({{QStringLiteral("Only choice"), NasIcon::none, [] {}}}, w.window.get());
    const QPoint pointer = area.bottomRight() - QPoint(10, 10);
    nasPopupMenuAtPointer(&atPointer, pointer);
    EXPECT_EQ(atPointer.geometry().topLeft(), pointer - QPoint(atPointer.width(), atPointer.height()));
    EXPECT_TRUE(area.contains(atPointer.geometry()));
    atPointer.close();
}

}  // namespace
}  // namespace nas::ui
