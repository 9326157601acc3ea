#include "support/run_task.h"

#include "nas_ui/controls/nas_long_press.h"
#include "nas_ui/controls/pull_to_refresh.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

using namespace nas::ui;
using nas::test::spinFor;
using nas::test::spinUntil;
using namespace std::chrono_literals;

namespace {

// Counts the releases that reach the widget, i.e. the ones that would count as taps.
class TapTarget : public QWidget {
public:
    int taps = 0;

protected:
    void mouseReleaseEvent(QMouseEvent*) override { ++taps; }
};

TEST(LongPress, AHeldPressFiresAndSwallowsItsReleaseWhileAShortOneStaysATap) {
    TapTarget target;
    target.resize(80, 80);
    target.show();
    int fired = 0;
    new NasLongPress(&target, [&] { ++fired; }, 20ms);
    const QPoint centre = target.rect().center();

    // Pressed and released before the event loop runs: a tap.
    QTest::mousePress(&target, Qt::LeftButton, {}, centre);
    QTest::mouseRelease(&target, Qt::LeftButton, {}, centre);
    spinFor(60ms);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(target.taps, 1);

    // Held: fires once, and the release that ends it is not a tap.
    QTest::mousePress(&target, Qt::LeftButton, {}, centre);
    ASSERT_TRUE(spinUntil([&] { return fired == 1; }));
    QTest::mouseRelease(&target, Qt::LeftButton, {}, centre);
    EXPECT_EQ(target.taps, 1);

    // Leaving the widget cancels a press; other buttons never start one.
    QTest::mousePress(&target, Qt::LeftButton, {}, centre);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&target, &leave);
    QTest::mousePress(&target, Qt::RightButton, {}, centre);
    spinFor(60ms);
    EXPECT_EQ(fired, 1);
}

TEST(PullToRefresh, TwoNotchesUpAtTheTopPullOnceAndScrollingElsewhereNever) {
    QScrollArea area;
    auto* content = new QLabel("rows");
    content->setFixedSize(200, 2000);
    area.setWidget(content);
    area.resize(220, 300);
    area.show();
    int pulls = 0;
    PullToRefresh::install(&area, [&] { ++pulls; });
    const auto wheel = [&](int dy) {
        QWheelEvent event(QPointF(50, 50), area.viewport()->mapToGlobal(QPointF(50, 50)), {}, QPoint(0, dy), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(area.viewport(), &event);
    };

    // Scrolled down the list, an upward wheel only scrolls.
    area.verticalScrollBar()->setValue(500);
    wheel(120);
    wheel(120);
    EXPECT_EQ(pulls, 0);

    area.verticalScrollBar()->setValue(0);
    wheel(120);
    EXPECT_EQ(pulls, 0);
    wheel(120);
    EXPECT_EQ(pulls, 1);
    // The next pull starts from nothing again.
    wheel(120);
    EXPECT_EQ(pulls, 1);
    wheel(120);
    EXPECT_EQ(pulls, 2);
}

}  // namespace
