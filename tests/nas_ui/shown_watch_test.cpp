// What runs only for the eye: the kit's spinner turns while it is on screen and stops when hidden, in a stack page
// behind another, scrolled out of view or in a minimised window; the watch behind it tells each change once.
#include "support/run_task.h"

#include "nas_ui/controls/nas_spinner.h"
#include "nas_ui/scope/shown_watch.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace nas::ui;
using nas::test::spinFor;
using nas::test::spinUntil;
using namespace std::chrono_literals;

namespace {

// A window with two stack pages; the first scrolls a tall column with a spinner at its top.
struct SpinnerWindow {
    QWidget window;
    QStackedWidget* stack = new QStackedWidget;
    QScrollArea* scroll = new QScrollArea;
    QWidget* other = new QWidget;
    NasSpinner* spinner = new NasSpinner(20, 2);
    std::vector<bool> told;

    SpinnerWindow() {
        auto* column = new QWidget;
        column->setFixedSize(200, 2000);
        spinner->setParent(column);
        spinner->move(10, 10);
        scroll->setWidget(column);
        stack->addWidget(scroll);
        stack->addWidget(other);
        (new QVBoxLayout(&window))->addWidget(stack);
        window.resize(240, 300);
        new ShownWatch(spinner, [this](bool shown) { told.push_back(shown); }, ShownWatch::Clipping::counts);
    }
};

TEST(ShownWatch, TheSpinnerTurnsOnlyWhileItCanBeSeen) {
    SpinnerWindow f;
    spinFor(30ms);
    EXPECT_FALSE(f.spinner->spinning());  // never shown yet
    EXPECT_TRUE(f.told.empty());

    f.window.show();
    ASSERT_TRUE(spinUntil([&] { return f.spinner->spinning(); }));

    struct Step {
        const char* what;
        std::function<void()> hide;
        std::function<void()> showAgain;
    };
    const Step steps[] = {
        {"another stack page in front", [&] { f.stack->setCurrentWidget(f.other); }, [&] { f.stack->setCurrentWidget(f.scroll); }},
        {"scrolled out of view", [&] { f.scroll->verticalScrollBar()->setValue(1500); }, [&] { f.scroll->verticalScrollBar()->setValue(0); }},
        {"the window minimised", [&] { f.window.setWindowState(Qt::WindowMinimized); }, [&] { f.window.setWindowState(Qt::WindowNoState); }},
        {"the window hidden", [&] { f.window.hide(); }, [&] { f.window.show(); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const std::size_t toldBefore = f.told.size();
        step.hide();
        ASSERT_TRUE(spinUntil([&] { return !f.spinner->spinning(); }));
        spinFor(20ms);
        EXPECT_FALSE(f.spinner->spinning());
        step.showAgain();
        ASSERT_TRUE(spinUntil([&] { return f.spinner->spinning(); }));
        // Told once each way, in order.
        ASSERT_EQ(f.told.size(), toldBefore + 2);
        EXPECT_FALSE(f.told[toldBefore]);
        EXPECT_TRUE(f.told[toldBefore + 1]);
    }
}

TEST(ShownWatch, FollowsAWidgetMovedIntoAnotherWindow) {
    QWidget first;
    QWidget second;
    auto* spinner = new NasSpinner(20, 2, &first);
    first.resize(100, 100);
    second.resize(100, 100);
    first.show();
    ASSERT_TRUE(spinUntil([&] { return spinner->spinning(); }));
    // Into a window that is not shown: it stops; shown, it turns again, and that window's minimising counts.
    spinner->setParent(&second);
    spinner->show();
    ASSERT_TRUE(spinUntil([&] { return !spinner->spinning(); }));
    second.show();
    ASSERT_TRUE(spinUntil([&] { return spinner->spinning(); }));
    second.setWindowState(Qt::WindowMinimized);
    ASSERT_TRUE(spinUntil([&] { return !spinner->spinning(); }));
}

}  // namespace
