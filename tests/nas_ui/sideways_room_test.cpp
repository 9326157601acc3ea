// A page held in sideways room never holds the window wider than the columns beside it, keeps at least the width
// it needs, and scrolls sideways when the room is narrower.
#include "nas_ui/layout/nas_sideways_room.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollBar>
#include <gtest/gtest.h>

using nas::ui::NasSidewaysRoom;

namespace {

struct Window {
    QWidget window;
    QWidget* column = new QWidget;
    QWidget* page = new QWidget;
    NasSidewaysRoom* room = nullptr;

    explicit Window(int pageLeast) {
        auto* row = new QHBoxLayout(&window);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        column->setFixedWidth(200);
        page->setMinimumSize(pageLeast, 120);
        room = new NasSidewaysRoom(page);
        row->addWidget(column);
        row->addWidget(room, 1);
        window.show();  // a hidden widget hears of its new size only once shown
    }
    void resizeTo(int width) {
        window.resize(width, 400);
        QCoreApplication::sendPostedEvents();
    }
};

}  // namespace

TEST(SidewaysRoom, ThePageNeverHoldsTheWindowButKeepsItsWidthAndScrolls) {
    Window w(500);
    EXPECT_EQ(w.window.minimumSizeHint().width(), 200) << "only the fixed column holds the window";
    EXPECT_GE(w.window.minimumSizeHint().height(), 120) << "heights pass through";

    struct Case {
        int windowWidth;
        int pageWidth;
        bool scrolls;
    };
    for (const Case& c : {Case{900, 700, false}, Case{700, 500, false}, Case{450, 500, true}}) {
        w.resizeTo(c.windowWidth);
        EXPECT_EQ(w.page->width(), c.pageWidth) << c.windowWidth;
        EXPECT_EQ(w.room->scrollBar()->isVisibleTo(w.room), c.scrolls) << c.windowWidth;
        if (c.scrolls) {
            EXPECT_EQ(w.room->scrollBar()->maximum(), 500 - 250);
            EXPECT_EQ(w.page->height() + w.room->scrollBar()->height(), w.room->height()) << "the bar takes its own row";
            w.room->scrollBar()->setValue(w.room->scrollBar()->maximum());
            EXPECT_EQ(w.page->x(), -250) << "the page's right edge comes into view";
        } else {
            EXPECT_EQ(w.page->geometry(), w.room->rect());
        }
    }
    // Room enough again: the page is back at the left edge.
    w.resizeTo(900);
    EXPECT_EQ(w.page->x(), 0);
}

TEST(SidewaysRoom, FollowsThePagesNewNeedsAndLetsItGo) {
    Window w(300);
    w.resizeTo(600);
    EXPECT_FALSE(w.room->scrollBar()->isVisibleTo(w.room));
    w.page->setMinimumWidth(800);  // a wider state of the page
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(w.room->scrollBar()->isVisibleTo(w.room));
    EXPECT_EQ(w.page->width(), 800);

    // Taken out (the page outlives the frame around it): the room forgets it and leaves it alone.
    QWidget keeper;
    w.page->setParent(&keeper);
    EXPECT_EQ(w.room->page(), nullptr);
    w.resizeTo(700);
    EXPECT_EQ(w.page->width(), 800);
}
