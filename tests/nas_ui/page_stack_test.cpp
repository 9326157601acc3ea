// A page stack asks for the room of the page it shows, so that a wide page visited once does not hold the window
// wide afterwards.
#include "nas_ui/layout/nas_page_stack.h"

#include <QLabel>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using nas::ui::NasPageStack;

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
