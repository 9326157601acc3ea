// Tab passes over a scroll area whose content holds stops and lands on them; an area of words alone stays a stop and
// shows the ring around itself.
#include "support/focus_ring.h"
#include "ui_fixture.h"

#include "nas_ui/controls/nas_button.h"
#include "nas_ui/controls/scroll_area_focus.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace nas::ui;
using namespace nas::ui::test;

namespace {

// The area takes ownership of the content. Being resizable, it fits the content to its viewport,
// which lets a wrapped label follow the width.
QScrollArea* areaOf(QWidget* content) {
    auto* area = new QScrollArea;
    area->setWidgetResizable(true);
    area->setWidget(content);
    area->setMinimumHeight(80);
    return area;
}

// Walks the whole Tab order forward and then back: first field, Save, Share, the area of words,
// last field. Each step starts where the previous one landed, so the expectations cannot be
// reordered.
TEST(ScrollAreaFocus, TabLandsOnTheStopsAnAreaHoldsAndStopsAtAnAreaOfWordsAloneThatShowsItsRing) {
    keepScrollAreaFocusSeen();
    StyledWindow w("aurora", NasBrightness::light, {300, 420});
    auto* first = w.add(new QLineEdit);
    auto* buttons = new QWidget;
    auto* column = new QVBoxLayout(buttons);
    auto* save = new NasButton(QStringLiteral("Save"), NasButton::Variant::text, [] {});
    auto* share = new NasButton(QStringLiteral("Share"), NasButton::Variant::text, [] {});
    column->addWidget(save);
    column->addWidget(share);
    auto* withStops = w.add(areaOf(buttons));
    auto* note = new QLabel(QStringLiteral("Amber Lane keeps its folders in sync every night."));
    note->setWordWrap(true);
    auto* words = w.add(areaOf(note));
    auto* last = w.add(new QLineEdit);
    w.show();
    // Without an active window there may be no focus widget, and the key presses below would have
    // no target.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.window.get()));
    first->setFocus(Qt::TabFocusReason);
    // Sends the key to whichever widget has the focus now and returns the one that has it
    // afterwards.
    const auto tab = [](Qt::Key key) {
        QTest::keyClick(QApplication::focusWidget(), key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        return QApplication::focusWidget();
    };
    EXPECT_EQ(tab(Qt::Key_Tab), save) << "the area holding stops took the focus";
    EXPECT_EQ(tab(Qt::Key_Tab), share);
    // Four pixels are added on each side to catch a ring drawn outside the area, so within the
    // grabbed image the area itself starts at (4, 4).
    const auto around = [&] { return QRect(words->mapTo(w.window.get(), QPoint()), words->size()).adjusted(-4, -4, 4, 4); };
    // Has to be grabbed before the next Tab, while Share still has the focus: the ring is judged
    // by comparing this image with the focused one.
    const QImage unfocused = w.window->grab(around()).toImage();
    EXPECT_EQ(tab(Qt::Key_Tab), words) << "an area of words alone is how the keyboard scrolls it";
    EXPECT_EQ(nas::test::focusRingFault(unfocused, w.window->grab(around()).toImage(), QRect(QPoint(4, 4), words->size()), 4), "");
    EXPECT_EQ(tab(Qt::Key_Tab), last);
    last->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(tab(Qt::Key_Backtab), words);
    EXPECT_EQ(tab(Qt::Key_Backtab), share);
    EXPECT_EQ(tab(Qt::Key_Backtab), save);
    EXPECT_EQ(tab(Qt::Key_Backtab), first) << "back past the area holding stops";
    EXPECT_FALSE(withStops->hasFocus());
}

}  // namespace
