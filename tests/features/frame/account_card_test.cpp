// The account card at the foot of the window's side navigation shows whole at the default window size, however
// many apps the column lists above it; the app chosen below the fold stays in view above the card.
#include "shell/app_shell.h"
#include "nas_ui/navigation/nas_side_nav.h"
#include "startup_fixture.h"

#include <QTest>

#include <QScrollArea>
#include <QScrollBar>

namespace nas::frame_test {
namespace {

using namespace std::chrono_literals;

class AccountCardTest : public AppWindowFixture {};

TEST_F(AccountCardTest, TheCardIsWholeAtTheDefaultWindowSize) {
    auto* shell = startSignedIn();
    ASSERT_TRUE(shell);
    root->resize(1200, 800);
    spinFor(100ms);
    QWidget* card = shell->accountCard();
    ASSERT_TRUE(card);
    ASSERT_TRUE(card->isVisible());
    EXPECT_EQ(card->visibleRegion().boundingRect(), card->rect()) << "nothing of the card is cut off";
    const QRect inWindow(card->mapTo(root.get(), QPoint(0, 0)), card->size());
    EXPECT_TRUE(root->rect().contains(inWindow));
    // In a window too short for every app, scrolling the column moves the apps, not the card.
    root->resize(1200, 560);
    spinFor(100ms);
    const QRect inShortWindow(card->mapTo(root.get(), QPoint(0, 0)), card->size());
    EXPECT_TRUE(root->rect().contains(inShortWindow));
    auto* column = qobject_cast<QScrollArea*>(card->parentWidget());
    ASSERT_TRUE(column);
    ASSERT_GT(column->verticalScrollBar()->maximum(), 0) << "the apps need more room than the window gives them";
    column->verticalScrollBar()->setValue(column->verticalScrollBar()->maximum());
    spinFor(20ms);
    EXPECT_EQ(QRect(card->mapTo(root.get(), QPoint(0, 0)), card->size()), inShortWindow);
}

// At the default size every app shows whole above the card, the last one (settings) too, without scrolling.
TEST_F(AccountCardTest, EveryAppShowsAboveTheCardAtTheDefaultWindowSize) {
    auto* shell = startSignedIn();
    ASSERT_TRUE(shell);
    root->resize(1200, 800);
    spinFor(100ms);
    const ui::NasSideNav* nav = shell->sideNav();
    ASSERT_TRUE(nav);
    EXPECT_FALSE(nav->verticalScrollBar()->isVisible()) << "no scroll bar in the column";
    for (const QString& app : AppShell::shellIds()) {
        const QWidget* row = nav->rowFor(app);
        ASSERT_TRUE(row) << app.toStdString();
        EXPECT_TRUE(nav->viewport()->rect().contains(QRect(row->mapTo(nav->viewport(), QPoint(0, 0)), row->size())))
            << app.toStdString() << " is not whole in view";
        EXPECT_LE(row->mapTo(root.get(), QPoint(0, row->height())).y(), shell->accountCard()->mapTo(root.get(), QPoint(0, 0)).y())
            << app.toStdString() << " reaches under the account card";
    }
}

TEST_F(AccountCardTest, TheAppChosenAtTheFootOfTheColumnStaysInViewAboveTheCard) {
    auto* shell = startSignedIn();
    ASSERT_TRUE(shell);
    root->resize(1200, 560);
    spinFor(100ms);
    QScrollBar* bar = shell->sideNav()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "the apps need more room than the window gives them";
    bar->setValue(bar->maximum());
    QWidget* settings = shell->sideNav()->rowFor(QStringLiteral("settings"));
    ASSERT_TRUE(settings);
    QTest::mouseClick(settings, Qt::LeftButton, {}, settings->rect().center());
    ASSERT_TRUE(test::spinUntil([&] { return shell->currentAppId() == QLatin1String("settings"); }));
    // The column is made again for the new choice; once on screen, the chosen row shows whole.
    ASSERT_TRUE(test::spinUntil([&] {
        const ui::NasSideNav* nav = shell->sideNav();
        const QWidget* row = nav ? nav->rowFor(QStringLiteral("settings")) : nullptr;
        if (!row || !row->isVisible()) return false;
        return nav->viewport()->rect().contains(QRect(row->mapTo(nav->viewport(), QPoint(0, 0)), row->size()));
    })) << "the chosen app is hidden under the account card";
}

}  // namespace
}  // namespace nas::frame_test
