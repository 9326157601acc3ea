/*
 * Checks the mobile shell widgets one at a time: what the app bar's leading button does, which
 * bottom bar the scaffold shows, which ids the tab bar reports, how bulk actions behave, how a
 * scope is looked up and how the "more" page lists its rows. Callbacks are lambdas that bump
 * counters or append ids; a test clicks or taps a widget and then reads those records. Tests that
 * send mouse events show a StyledWindow first, while the app bar and scope tests use bare widgets.
 */
#include "ui_fixture.h"

#include "nas_core/i18n.h"
#include "nas_ui/mobile/nas_app_scaffold.h"
#include "nas_ui/mobile/nas_bulk.h"
#include "nas_ui/mobile/nas_mobile_app_bar.h"
#include "nas_ui/mobile/nas_more_page.h"
#include "nas_ui/mobile/nas_tab_bar.h"

#include <QLabel>
#include <gtest/gtest.h>

using namespace nas::ui;
using namespace nas::ui::test;

namespace {

// The order matters to the tests: "albums" must stay at index 1 and "@more" last, because they
// rely on selectedIndex() being 1, on tap(1) and on a click at the right edge.
std::vector<NasTabItem> tabs() {
    return {{"home", "Home", NasIcon::home}, {"albums", "Albums", NasIcon::image}, {"@more", "More", NasIcon::moreHoriz}};
}

}  // namespace

TEST(MobileAppBar, LeadingButtonChoice) {
    int homes = 0;
    int backs = 0;
    // With both a home and a back action given, back wins: the one click must raise backs and
    // leave homes at 0, even though a home label is passed too.
    NasMobileAppBar withBack("Photos", [&] { ++homes; }, [&] { ++backs; }, {}, QString("Home"));
    EXPECT_EQ(withBack.leadingButton()->icon(), NasIcon::arrowBack);
    EXPECT_EQ(withBack.leadingButton()->toolTip(), nas::tr("common.back"));
    withBack.leadingButton()->click();
    EXPECT_EQ(backs, 1);
    EXPECT_EQ(homes, 0);

    NasMobileAppBar home("Photos", [&] { ++homes; }, {}, {}, QString("Home"));
    EXPECT_EQ(home.leadingButton()->icon(), NasIcon::home);
    EXPECT_EQ(home.leadingButton()->toolTip(), "Home");
    home.leadingButton()->click();
    EXPECT_EQ(homes, 1);

    // With no action and no home label, the button still exists and falls back to the back
    // tooltip.
    NasMobileAppBar bare("Photos", {}, {}, {}, std::nullopt);
    EXPECT_EQ(bare.leadingButton()->toolTip(), nas::tr("common.back"));
    bare.leadingButton()->click();  // no home action: nothing happens
    EXPECT_EQ(bare.height(), NasMobileAppBar::kHeight);
}

TEST(AppScaffold, BottomIsBulkBarOrTabsOrNothing) {
    StyledWindow w("aurora", NasBrightness::light, {400, 700});
    // Tabs and a bulk bar are both supplied here, and the bulk bar takes the place of the tabs, so
    // tabBar() is null.
    auto* both = w.add(new NasAppScaffold({.title = "Photos", .body = new QLabel("body"), .tabs = tabs(),
                                          .currentId = "home", .bulkBar = new NasBulkBar({"2 selected", {}, [] {}})}));
    // "lib:3" is not the id of a tab. The alias list ties "lib" to "albums", the second item, so
    // the expected index is 1.
    auto* tabbed = w.add(new NasAppScaffold({.title = "Photos", .tabs = tabs(), .currentId = "lib:3",
                                            .tabAliases = {{"albums", {"lib"}}}}));
    auto* plain = w.add(new NasAppScaffold({.title = "Settings"}));
    EXPECT_NE(both->bulkBar(), nullptr);
    EXPECT_EQ(both->tabBar(), nullptr);
    ASSERT_NE(tabbed->tabBar(), nullptr);
    EXPECT_EQ(tabbed->tabBar()->selectedIndex(), 1);
    EXPECT_EQ(plain->tabBar(), nullptr);
    EXPECT_EQ(plain->bulkBar(), nullptr);
}

TEST(BottomTabBar, TapsReportTabIds) {
    StyledWindow w("card", NasBrightness::dark, {300, 120});
    QStringList chosen;
    auto* bar = w.add(new NasBottomTabBar(tabs(), "home", [&](const QString& id) { chosen << id; }));
    w.show();
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() - 5, 30));
    // Indices 7 and -1 lie outside the three tabs and must be ignored without a report. Only
    // tap(1) adds an id after the click on the last tab.
    bar->tap(7);
    bar->tap(-1);
    bar->tap(1);
    EXPECT_EQ(chosen, (QStringList{"@more", "albums"}));
}

TEST(BulkBar, DisabledActionsGreyAndSilentCancelLast) {
    StyledWindow w;
    int deletes = 0;
    int shares = 0;
    int cancels = 0;
    // The last field of an action is its enabled flag. Cancel is passed apart from the list but
    // gets a button too, which is why two actions give three buttons.
    auto* bar = w.add(new NasBulkBar({"3 selected",
                                      {{NasIcon::deleteIcon, "Delete", [&] { ++deletes; }, true},
                                       {NasIcon::share, "Share", [&] { ++shares; }, false}},
                                      [&] { ++cancels; }}));
    w.show();
    ASSERT_EQ(bar->buttons().size(), 3u);
    EXPECT_EQ(bar->height(), 56);
    // The disabled button is clicked as well, so shares staying at 0 shows that the flag blocks
    // the action and does more than grey the icon.
    for (auto* button : bar->buttons()) button->click();
    EXPECT_EQ(deletes, 1);
    EXPECT_EQ(shares, 0);
    EXPECT_EQ(cancels, 1);
    EXPECT_FALSE(bar->buttons()[1]->isEnabled());
    EXPECT_NEAR(bar->buttons()[1]->effectiveIconColor().alphaF(), 0.38, 0.005);
    EXPECT_EQ(bar->buttons()[1]->toolTip(), "Share");
    EXPECT_EQ(bar->buttons()[2]->toolTip(), nas::tr("common.cancel"));
}

TEST(BulkScope, LookupFromDeepInside) {
    QWidget shell;
    auto* page = new QWidget(&shell);
    auto* deep = new QWidget(page);
    EXPECT_EQ(NasBulkScope::maybeOf(deep), nullptr);
    NasBulkController controller;
    // The scope goes on the grandparent, so the second lookup has to climb past page, which has
    // none. The lookup before it shows that the answer is null until a scope is installed.
    NasBulkScope::install(&shell, &controller);
    EXPECT_EQ(NasBulkScope::maybeOf(deep), &controller);
}

TEST(MorePage, GroupsRowsAndSelection) {
    StyledWindow w("fluent", NasBrightness::dark, {400, 600});
    QStringList chosen;
    auto* more = w.add(new NasMorePage({{"Library", {{"history", "History", NasIcon::star}, {"lib:1", "Movies", NasIcon::movie}}},
                                        {"", {{"settings", "Settings", NasIcon::settings}}}},
                                       [&](const QString& id) { chosen << id; }));
    w.show();
    ASSERT_NE(more->rowFor("lib:1"), nullptr);
    QTest::mouseClick(more->rowFor("lib:1"), Qt::LeftButton);
    QTest::mouseClick(more->rowFor("settings"), Qt::LeftButton);
    EXPECT_EQ(chosen, (QStringList{"lib:1", "settings"}));
    QStringList labels;
    // Only the group title may turn up as a QLabel: the untitled group must not add an empty one,
    // and the row texts are not QLabels.
    for (auto* label : more->widget()->findChildren<QLabel*>()) labels << label->text();
    EXPECT_EQ(labels, QStringList{"Library"});
}
