// Where the photo pages' menus open: under their button or at the pointer, always inside the window.
#include "features/photo/shared/photo_menu_place.h"

#include <gtest/gtest.h>

namespace nas {
namespace {

// Checks the two functions that turn a menu size, an anchor and a window into the menu's top left
// corner. The window starts away from the origin, so a result that ignores its offset fails.
const QRect kWindow(100, 50, 800, 600);  // right edge 899, bottom edge 649
const QSize kMenu(160, 120);

TEST(PhotoMenuPlace, UnderAButtonTheMenuKeepsToTheWindow) {
    struct Case {
        const char* what;
        QRect button;
        QPoint expected;
    };
    // In the second case 860 + 160 passes the right edge, so the right edges align.
    const Case cases[] = {
        {"room on both sides: left edges aligned, below", {300, 100, 32, 32}, {300, 132}},
        {"at the right edge: right edges aligned", {860, 100, 32, 32}, {892 - 160, 132}},
        {"at the bottom: above the button", {300, 600, 32, 32}, {300, 600 - 120}},
        {"wider than the room left of it: at the window's left", {120, 100, 32, 32}, {120, 132}},
    };
    for (const Case& c : cases) EXPECT_EQ(menuTopLeftUnder(kMenu, c.button, kWindow), c.expected) << c.what;
}

TEST(PhotoMenuPlace, AtAPointTheMenuFlipsAwayFromTheEdges) {
    EXPECT_EQ(menuTopLeftAt(kMenu, {400, 300}, kWindow), QPoint(400, 300));
    EXPECT_EQ(menuTopLeftAt(kMenu, {880, 300}, kWindow), QPoint(880 - 160, 300));
    EXPECT_EQ(menuTopLeftAt(kMenu, {400, 640}, kWindow), QPoint(400, 640 - 120));
    // Flipping at 50 would give 50 - 160 = -110, outside the window, so the corner is held at 0.
    const QRect small(0, 0, 100, 100);
    const QPoint corner = menuTopLeftAt(kMenu, {50, 50}, small);
    EXPECT_EQ(corner, QPoint(0, 0)) << "a menu larger than the window starts at its corner";
}

}  // namespace
}  // namespace nas
