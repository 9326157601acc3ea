// The account card at the foot of the window's side navigation shows whole at the default window size, however
// many apps the column lists above it.
#include "shell/app_shell.h"
#include "startup_fixture.h"

#include <QScrollArea>
#include <QScrollBar>

namespace nas::frame_test {
namespace {

using namespace std::chrono_literals;

class AccountCardTest : public AppWindowFixture {};

TEST_F(AccountCardTest, TheCardIsWholeAtTheDefaultWindowSize) {
    start(servicesWithOwnShell());
    signInThroughThePage();
    auto* shell = qobject_cast<AppShell*>(root->homePage());
    ASSERT_TRUE(shell);
    root->resize(1200, 800);
    spinFor(100ms);
    QWidget* card = shell->accountCard();
    ASSERT_TRUE(card);
    ASSERT_TRUE(card->isVisible());
    EXPECT_EQ(card->visibleRegion().boundingRect(), card->rect()) << "nothing of the card is cut off";
    const QRect inWindow(card->mapTo(root.get(), QPoint(0, 0)), card->size());
    EXPECT_TRUE(root->rect().contains(inWindow));
    // Scrolling the column moves the apps, not the card.
    auto* column = qobject_cast<QScrollArea*>(card->parentWidget());
    ASSERT_TRUE(column);
    ASSERT_GT(column->verticalScrollBar()->maximum(), 0) << "the apps need more room than the window gives them";
    column->verticalScrollBar()->setValue(column->verticalScrollBar()->maximum());
    spinFor(20ms);
    EXPECT_EQ(QRect(card->mapTo(root.get(), QPoint(0, 0)), card->size()), inWindow);
}

}  // namespace
}  // namespace nas::frame_test
