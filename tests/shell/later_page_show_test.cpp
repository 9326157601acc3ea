#include "shell/later_page_show.h"
#include "shell/paint_ahead.h"

#include "support/run_task.h"

#include <QPaintEvent>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <vector>

using namespace nas;

namespace {

// Counts its paints: those made ahead (off screen) and those made while the host's updates are on (on screen).
class CountingBox : public QWidget {
public:
    CountingBox(const QWidget* host, const int* turn) : _host(host), _turn(turn) { setMinimumSize(200, 120); }
    int ahead = 0;
    int onScreen = 0;
    int aheadAfterShown = 0;
    int aheadTurn = -1;
    int firstOnScreenTurn = -1;

protected:
    void paintEvent(QPaintEvent*) override {
        if (PaintAhead::painting()) {
            ++ahead;
            aheadTurn = *_turn;
            if (onScreen > 0) ++aheadAfterShown;
        } else if (_host->updatesEnabled()) {
            if (onScreen++ == 0) firstOnScreenTurn = *_turn;
        }
    }

private:
    const QWidget* _host;
    const int* _turn;
};

struct PageOfBoxes {
    QWidget* page = nullptr;
    std::vector<CountingBox*> inView;
    CountingBox* belowTheFold = nullptr;
    CountingBox* hidden = nullptr;
};

// A page with boxes in view, one far down its scroll area and one hidden; `turn` counts the event loop's turns.
PageOfBoxes pageOfBoxes(QWidget* host, const int* turn) {
    PageOfBoxes made;
    made.page = new QWidget(host);
    auto* pageLayout = new QVBoxLayout(made.page);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    for (int i = 0; i < 3; ++i) {
        made.inView.push_back(new CountingBox(host, turn));
        column->addWidget(made.inView.back());
    }
    column->addSpacing(4000);
    made.belowTheFold = new CountingBox(host, turn);
    column->addWidget(made.belowTheFold);
    made.hidden = new CountingBox(host, turn);
    column->addWidget(made.hidden);
    made.hidden->hide();
    scroll->setWidget(content);
    pageLayout->addWidget(scroll);
    made.page->hide();
    return made;
}

}  // namespace

// A page put on screen later is painted ahead first, every widget in view once, in turns of its own; only then, on a
// turn after the last of them, does the host paint again (the page's first paint on screen). Widgets out of view or
// hidden are not painted ahead.
TEST(LaterPageShowTest, APageIsPaintedAheadBeforeItsFirstPaintOnScreen) {
    QWidget host;
    host.resize(800, 600);
    auto* layout = new QVBoxLayout(&host);
    host.show();
    int turn = 0;
    PageOfBoxes boxes = pageOfBoxes(&host, &turn);
    bool aheadWhileHeld = true;
    LaterPageShow later(&host, [&] {
        layout->addWidget(boxes.page);
        boxes.page->show();
        return boxes.page;
    });
    QTimer everyTurn;
    everyTurn.setInterval(0);
    QObject::connect(&everyTurn, &QTimer::timeout, [&] {
        ++turn;
        for (const CountingBox* box : boxes.inView) {
            if (box->ahead > 0 && box->onScreen == 0 && host.updatesEnabled()) aheadWhileHeld = false;
        }
    });
    everyTurn.start();

    later.start();
    EXPECT_FALSE(boxes.page->isVisible());
    ASSERT_TRUE(test::spinUntil([&] { return boxes.page->isVisible() && host.updatesEnabled() && boxes.inView.front()->onScreen > 0; }));
    for (const CountingBox* box : boxes.inView) {
        EXPECT_EQ(box->ahead, 1);
        EXPECT_GE(box->onScreen, 1);
        EXPECT_EQ(box->aheadAfterShown, 0);
    }
    EXPECT_TRUE(aheadWhileHeld);
    int lastAheadTurn = -1;
    for (const CountingBox* box : boxes.inView) lastAheadTurn = std::max(lastAheadTurn, box->aheadTurn);
    EXPECT_GT(boxes.inView.front()->firstOnScreenTurn, lastAheadTurn);
    EXPECT_EQ(boxes.belowTheFold->ahead, 0);
    EXPECT_EQ(boxes.hidden->ahead, 0);
    EXPECT_FALSE(PaintAhead::painting());
}

// Painting ahead goes a few widgets per turn: with no time to spare each step paints one widget in view, and the
// steps together paint each of them once.
TEST(LaterPageShowTest, PaintingAheadGoesOneWidgetAtATimeWhenNoTimeIsLeft) {
    QWidget host;
    host.resize(800, 600);
    auto* layout = new QVBoxLayout(&host);
    const int noTurns = 0;
    PageOfBoxes boxes = pageOfBoxes(&host, &noTurns);
    layout->addWidget(boxes.page);
    host.show();
    boxes.page->show();
    ASSERT_TRUE(test::spinUntil([&] { return boxes.inView.back()->onScreen > 0; }));

    PaintAhead ahead(boxes.page);
    int steps = 0;
    auto paintedAhead = [&] {
        int painted = 0;
        for (const CountingBox* box : boxes.inView) painted += box->ahead;
        return painted;
    };
    int before = 0;
    bool oneAtATime = true;
    while (!ahead.step(std::chrono::nanoseconds(0))) {
        ++steps;
        const int now = paintedAhead();
        if (now - before > 1) oneAtATime = false;
        before = now;
        ASSERT_LT(steps, 1000);
    }
    EXPECT_TRUE(oneAtATime);
    for (const CountingBox* box : boxes.inView) EXPECT_EQ(box->ahead, 1);
    EXPECT_EQ(boxes.belowTheFold->ahead, 0);
}
