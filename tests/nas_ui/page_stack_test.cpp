// A page stack asks for the room of the page it shows, so that a wide page visited once does not hold the window
// wide afterwards.
#include "nas_ui/layout/nas_page_stack.h"

#include <QLabel>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using nas::ui::NasPageStack;

namespace {

struct PaintCountingPage : QWidget {
    int paints = 0;
    void paintEvent(QPaintEvent*) override { ++paints; }
};

}  // namespace

TEST(PageStack, AsksForTheRoomOfTheShownPageOnly) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* stack = new NasPageStack;
    layout->addWidget(stack);
    auto* narrow = new QLabel(QStringLiteral("narrow"));
    auto* wide = new QWidget;
    wide->setMinimumSize(900, 300);
    stack->addWidget(narrow);
    stack->addWidget(wide);

    EXPECT_LT(window.minimumSizeHint().width(), 900) << "the hidden wide page is not counted";
    stack->setCurrentWidget(wide);
    EXPECT_EQ(window.minimumSizeHint(), QSize(900, 300));
    stack->setCurrentWidget(narrow);
    EXPECT_EQ(window.minimumSizeHint().width(), narrow->minimumSizeHint().width()) << "back on the narrow page";
    EXPECT_LT(window.minimumSizeHint().height(), 300);

    wide->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    wide->setMinimumSize(0, 0);
    stack->setCurrentWidget(wide);
    EXPECT_EQ(stack->minimumSizeHint().width(), 0) << "an ignored direction asks for nothing";
}

// A page put in behind the shown one leaves the shown page as it is on screen: nothing of it is painted again.
TEST(PageStack, ReplacingAPageBehindTheShownOneRepaintsNothing) {
    QWidget window;
    window.resize(800, 600);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* stack = new NasPageStack;
    layout->addWidget(stack);
    auto* shown = new PaintCountingPage;
    auto* placeholder = new QWidget;
    stack->addWidget(shown);
    stack->addWidget(placeholder);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY(shown->paints > 0);
    QTest::qWait(50);
    const int before = shown->paints;

    auto* page = new PaintCountingPage;  // a new widget: 640x480 at the corner
    QWidget* old = stack->replacePage(1, page);
    EXPECT_EQ(old, placeholder);
    delete old;
    EXPECT_EQ(stack->widget(1), page);
    EXPECT_EQ(stack->currentWidget(), shown);
    QTest::qWait(50);
    EXPECT_EQ(shown->paints, before);
    EXPECT_EQ(page->paints, 0);

    stack->setCurrentWidget(page);
    QTRY_VERIFY(page->paints > 0);
    EXPECT_EQ(page->geometry(), stack->rect()) << "shown where the stack shows its pages";
}
