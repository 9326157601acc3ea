/*
 * Drives the navigation and menu widgets with real Qt mouse, key and focus events and reads back
 * their geometry, colours, labels and recorded callbacks. In most tests a StyledWindow sets theme,
 * brightness and size, add() places the widget, and show() comes before checks that depend on
 * layout or painting. Where sizes or scroll ranges are read, processEvents() often runs first so
 * that pending layout work is done. Callbacks push ids or bump counters, which shows what ran and
 * in what order.
 */
#include "support/run_task.h"
#include "ui_fixture.h"

#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/controls/nas_icon_view.h"
#include "nas_ui/menus/nas_action_sheet.h"
#include "nas_ui/menus/nas_context_menu.h"
#include "nas_ui/navigation/nas_capability_notice.h"
#include "nas_ui/navigation/nas_overflow_actions.h"
#include "nas_ui/navigation/nas_refresh_button.h"
#include "nas_ui/navigation/nas_side_nav.h"
#include "nas_ui/navigation/nas_top_bar.h"
#include "nas_ui/paint/color_math.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/surfaces/nas_panel.h"

#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <gtest/gtest.h>

using namespace nas::ui;
using namespace nas::ui::test;

namespace {

// Two of the three groups have an empty title, so tests can tell titled groups from untitled ones.
// A fresh call must give equal content, because a test passes one to shows() and expects a match.
std::vector<NasNavGroup> appGroups() {
    return {{"Media", {{"photo", "Photos", NasIcon::image}, {"music", "Music", NasIcon::musicNote}}},
            {"", {{"files", "Files", NasIcon::folder}}},
            {"", {{"settings", "Settings", NasIcon::settings}}}};
}

// Presses and releases the secondary button; returns the menu that opened, if any.
NasMenuPopup* rightClick(NasContextMenuRegion* region, QPoint at) {
    // The menu is read after the release, so it counts whichever of the two events opened it, and
    // a menu that the release closed again would not.
    QTest::mousePress(region, Qt::RightButton, {}, at);
    QTest::mouseRelease(region, Qt::RightButton, {}, at);
    return region->openMenu();
}

}  // namespace

// The steps run in a fixed order: position and layout, inert entries, colour, then the real
// choice. The choice comes last because it dismisses the menu and with it the rows.
TEST(ContextMenu, OpensAtPointerWithEntriesInOrder) {
    StyledWindow w;
    std::vector<QString> chosen;
    auto* child = new QLabel("row");
    child->setMinimumSize(200, 60);
    // An entry's fields are label, icon, action and danger flag. "Share" has an empty action, and
    // that alone makes its row disabled. The divider takes index 1, so "Delete" is row 2 and
    // "Share" row 3.
    auto* region = w.add(new NasContextMenuRegion(
        {{"Open", NasIcon::none, [&] { chosen.push_back("open"); }},
         NasMenuEntry::divider(),
         {"Delete", NasIcon::deleteIcon, [&] { chosen.push_back("delete"); }, true},
         {"Share", NasIcon::share, {}}},
        child));
    w.show();
    // A press on the child (a label that ignores mouse presses) still opens the menu.
    QTest::mousePress(child, Qt::RightButton, {}, QPoint(10, 10));
    NasMenuPopup* menu = region->openMenu();
    ASSERT_NE(menu, nullptr);
    // The press went to the child, so the expected corner is the child's own point in global
    // coordinates, with no offset from the pointer.
    EXPECT_EQ(menu->pos(), child->mapToGlobal(QPoint(10, 10)));
    ASSERT_EQ(menu->rows().size(), 4u);
    EXPECT_EQ(menu->rows()[1]->height(), 9);
    EXPECT_GE(menu->rows()[0]->width(), 180);
    EXPECT_GE(menu->rows()[0]->height(), 36);
    EXPECT_FALSE(menu->rows()[3]->isEnabled());
    menu->activate(3);  // disabled entry: nothing
    menu->activate(1);  // separator: nothing
    EXPECT_TRUE(chosen.empty());
    // The danger entry draws icon and text in the error colour.
    const QImage danger = menu->rows()[2]->grab().toImage();
    // Each strongly red pixel adds 1. Thresholds are used instead of an exact colour because
    // smoothed edges blend with the background: (229, 57, 53) counts, while a light grey of (200,
    // 200, 200) fails on its green.
    int reddish = 0;
    for (int y = 0; y < danger.height(); ++y) {
        for (int x = 0; x < danger.width(); ++x) {
            const QColor p = danger.pixelColor(x, y);
            reddish += p.red() > 180 && p.green() < 110 && p.blue() < 110;
        }
    }
    EXPECT_GT(reddish, 20);
    QTest::mouseClick(menu->rows()[2], Qt::LeftButton);
    EXPECT_EQ(chosen, std::vector<QString>{"delete"});
    // The region may forget its menu only after the event loop has run, so the test waits up to
    // two seconds instead of checking at once.
    EXPECT_TRUE(nas::test::spinUntil([&] { return region->openMenu() == nullptr; }, std::chrono::seconds(2)));
}

TEST(ContextMenu, IconTonesColourTheIconOnlyInBothBrightnesses) {
    // The favourite colour is one fixed red, the same in light and dark, unlike the other expected
    // colours, which are read from the theme.
    const QColor favoriteRed(0xE5, 0x39, 0x35);
    // The name labels a failure, danger and tone are the input, and the last three fields are the
    // expected result. With neither iconInError nor iconFavorite set, the icon is expected in the
    // plain text colour.
    struct Case {
        const char* name;
        bool danger;
        NasMenuIconTone tone;
        bool iconInError, labelInError, iconFavorite;
    };
    const Case cases[] = {
        {"plain", false, NasMenuIconTone::label, false, false, false},
        {"danger", true, NasMenuIconTone::label, true, true, false},
        {"error icon", false, NasMenuIconTone::error, true, false, false},
        {"favourite", false, NasMenuIconTone::favorite, false, false, true},
    };
    for (NasBrightness brightness : {NasBrightness::light, NasBrightness::dark}) {
        const NasTheme theme = NasTheme::styled(brightness, std::nullopt, "shadBlue", "windows11", "aurora");
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (brightness == NasBrightness::dark ? " dark" : " light"));
            NasMenuEntry entry{"Entry", NasIcon::favorite, [] {}, c.danger};
            entry.iconTone = c.tone;
            const QColor icon = nasMenuIconColor(entry, theme);
            // The label is also held to a contrast of at least 4.5, the WCAG AA minimum for normal
            // text, on two backgrounds. The icon colour has no such check.
            const QColor label = nasMenuLabelColor(entry, theme);
            // Only the hue is compared, since darkening changes a colour's lightness and not its
            // hue. hueF() runs from 0 to 1, so 0.01 allows 3.6 degrees.
            if (c.labelInError) EXPECT_NEAR(label.hueF(), theme.colors.error.hueF(), 0.01);  // the danger red, darkened at most
            else EXPECT_EQ(label, theme.colors.onSurface);
            // A danger entry's icon follows its label; an error tone alone colours the icon in the danger red itself.
            const QColor dangerIcon = c.danger ? label : theme.colors.error;
            // Traced for three cases: "danger" expects the label's own colour, "error icon" the
            // theme's error colour unchanged, and "plain" the text colour.
            EXPECT_EQ(icon, c.iconFavorite ? favoriteRed : c.iconInError ? dangerIcon : theme.colors.onSurface);
            // On the popup (painted in the surface colour) and on the current row's tint over it.
            for (const QColor& ground : {theme.colors.surface, compositeOver(withOpacity(theme.colors.onSurface, 0.08), theme.colors.surface)})
                EXPECT_GE(contrastRatio(label, ground), 4.5) << label.name().toStdString() << " on " << ground.name().toStdString();
        }
    }
}

// The popup is judged by its painted pixels, the sheet by the colours its icon views and labels
// report. In both, the tone may reach the icon but not the text.
TEST(ContextMenu, PopupAndSheetPaintTheIconTone) {
    StyledWindow w("aurora", NasBrightness::light);
    w.show();
    NasMenuEntry heart{"Unfavourite", NasIcon::favorite, [] {}};
    heart.iconTone = NasMenuIconTone::favorite;
    NasMenuEntry erase{"Delete", NasIcon::deleteIcon, [] {}};
    erase.iconTone = NasMenuIconTone::error;
    // QRect's bottom() and right() are the last row and column inside the rectangle, hence the <=
    // in both loops. The area must lie within the image, because pixelColor() is not valid outside
    // it.
    const auto redPixels = [](const QImage& image, const QRect& area) {
        int red = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                const QColor p = image.pixelColor(x, y);
                red += p.red() > 180 && p.green() < 110 && p.blue() < 110;
            }
        return red;
    };
    // Both entries use the same icon, so the tone is the only difference between them, and red in
    // the first row cannot come from the drawing itself.
    NasMenuPopup menu({heart, {"Plain", NasIcon::favorite, [] {}}}, w.window.get());
    menu.popupAt(w.window->mapToGlobal(QPoint(10, 10)));
    ASSERT_EQ(menu.rows().size(), 2u);
    for (int i = 0; i < 2; ++i) {
        const QImage row = menu.rows()[i]->grab().toImage();
        // The row is split at x = 40: the icon is expected to the left of it and the label to the
        // right, so red in one part cannot be counted for the other.
        const QRect iconArea(0, 0, 40, row.height());
        const QRect labelArea(40, 0, row.width() - 40, row.height());
        // Comparing with i == 0 asserts both ways: row 0 must have more than 20 red pixels and row
        // 1 must not.
        EXPECT_EQ(redPixels(row, iconArea) > 20, i == 0) << "row " << i;
        EXPECT_EQ(redPixels(row, labelArea), 0) << "row " << i;  // the label keeps the text colour
    }
    menu.close();

    // Like the menu, the sheet is a stack object with the window as its parent. Being declared
    // after w, it is destroyed first and leaves the parent's child list, so the window does not
    // delete it a second time.
    NasActionSheet sheet({erase, {"Rename", NasIcon::edit, [] {}}}, w.window.get());
    // Icon views are found by object name, "sheetIcon:" followed by the entry's index, so 0 is
    // "Delete" and 1 is "Rename".
    auto* errorIcon = sheet.findChild<NasIconView*>("sheetIcon:0");
    auto* plainIcon = sheet.findChild<NasIconView*>("sheetIcon:1");
    ASSERT_TRUE(errorIcon && plainIcon);
    EXPECT_EQ(errorIcon->effectiveColor(), w.theme().colors.error);
    EXPECT_EQ(plainIcon->effectiveColor(), w.theme().colors.onSurface);
    for (NasElidedLabel* label : sheet.findChildren<NasElidedLabel*>()) EXPECT_EQ(label->textColor(), w.theme().colors.onSurface);
}

TEST(ContextMenu, LeftClicksAndEmptyListsOpenNothing) {
    StyledWindow w;
    auto* empty = w.add(new NasContextMenuRegion({}, new QLabel("plain")));
    auto* dividers = w.add(new NasContextMenuRegion({NasMenuEntry::divider(), NasMenuEntry::divider()}, new QLabel("d")));
    w.show();
    EXPECT_EQ(rightClick(empty, QPoint(5, 5)), nullptr);
    // The left click goes to the region that does have entries, so a null menu here is due to the
    // mouse button and not to an empty list.
    QTest::mouseClick(dividers, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(dividers->openMenu(), nullptr);
    // A list of dividers is not an empty list: the right click opens a popup with two separator
    // rows, whereas the region with no entries opened none.
    NasMenuPopup* menu = rightClick(dividers, QPoint(5, 5));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->rows().size(), 2u);
    menu->close();
}

TEST(SideNav, ExpandedWithHeaderGroupsAndSelection) {
    StyledWindow w;
    std::vector<QString> selected;
    int toggles = 0;
    // A title and a toggle callback are both given, which is what makes the toggle button appear;
    // the next test leaves out one at a time.
    auto* nav = w.add(new NasSideNav({.groups = appGroups(),
                                      .selectedId = QString("music"),
                                      .onSelect = [&](const QString& id) { selected.push_back(id); },
                                      .width = 200,
                                      .title = QString("Apps"),
                                      .onToggleCollapsed = [&] { ++toggles; },
                                      .expandTooltip = QString("Expand"),
                                      .collapseTooltip = QString("Collapse"),
                                      .keyScope = "app"}));
    w.show();
    EXPECT_EQ(nav->width(), 200);
    // Titles are shown in upper case. An untitled group still holds its place as an empty string,
    // so positions in this list match positions in the groups.
    EXPECT_EQ(nav->shownGroupTitles(), (QStringList{"MEDIA", "", ""}));
    ASSERT_NE(nav->toggleButton(), nullptr);
    EXPECT_EQ(nav->toggleButton()->icon(), NasIcon::doubleArrowLeft);
    EXPECT_EQ(nav->toggleButton()->toolTip(), "Collapse");
    nav->toggleButton()->click();
    EXPECT_EQ(toggles, 1);
    QWidget* music = nav->rowFor("music");
    ASSERT_NE(music, nullptr);
    // The object name joins the key scope and the entry id, so scope "app" and id "music" give
    // "nav:app/music".
    EXPECT_EQ(music->objectName(), "nav:app/music");
    EXPECT_TRUE(music->property("selected").toBool());
    EXPECT_FALSE(nav->rowFor("photo")->property("selected").toBool());
    // An expanded row has no tooltip, since its label is on show. The collapsed rail in the next
    // test does set one.
    EXPECT_TRUE(nav->rowFor("photo")->toolTip().isEmpty());
    QTest::mouseClick(nav->rowFor("files"), Qt::LeftButton);
    EXPECT_EQ(selected, std::vector<QString>{"files"});
    // Selection is the caller's: the row is not highlighted until the caller passes the new id.
    EXPECT_FALSE(nav->rowFor("files")->property("selected").toBool());
    nav->select("files");
    EXPECT_TRUE(nav->rowFor("files")->property("selected").toBool());
    EXPECT_FALSE(music->property("selected").toBool()) << "the highlight moved, on the same rows";
    // select() must keep the row widgets it has. A rebuild would leave pointers taken earlier,
    // such as music, dangling.
    EXPECT_EQ(nav->rowFor("music"), music);
    // The comparison is by content: a separately built equal list matches, and a single changed
    // label is enough to make it differ.
    EXPECT_TRUE(nav->shows(appGroups()));
    std::vector<NasNavGroup> renamed = appGroups();
    renamed[0].entries[0].label = "Pictures";
    EXPECT_FALSE(nav->shows(renamed));
}

TEST(SideNav, HeaderRulesAndCollapsedRail) {
    StyledWindow w;
    // The selected id matches no entry, which must leave every row without a highlight instead of
    // falling back to the first. The rail is read without being placed in a window or shown.
    NasSideNav collapsed({.groups = appGroups(), .selectedId = QString("nowhere"), .width = 56, .collapsed = true,
                          .title = QString("Apps"), .onToggleCollapsed = [] {},
                          .expandTooltip = QString("Expand"), .keyScope = "photo"});
    EXPECT_EQ(collapsed.shownGroupTitles(), (QStringList{"", "", ""}));
    ASSERT_NE(collapsed.toggleButton(), nullptr);
    EXPECT_EQ(collapsed.toggleButton()->icon(), NasIcon::doubleArrowRight);
    EXPECT_EQ(collapsed.toggleButton()->toolTip(), "Expand");
    EXPECT_EQ(collapsed.rowFor("photo")->toolTip(), "Photos");
    for (const char* id : {"photo", "music", "files", "settings"}) {
        EXPECT_FALSE(collapsed.rowFor(id)->property("selected").toBool()) << id;
    }
    // The toggle button needs both a title and a callback. This column lacks the callback and the
    // one after it lacks the title, and neither gets a button.
    NasSideNav noToggle({.groups = appGroups(), .title = QString("Apps"), .keyScope = "app"});
    EXPECT_EQ(noToggle.toggleButton(), nullptr);
    NasSideNav noTitle({.groups = appGroups(), .onToggleCollapsed = [] {}, .keyScope = "app"});
    EXPECT_EQ(noTitle.toggleButton(), nullptr);
}

TEST(SideNav, FittingWidthShowsWholeLabelsUpToALimit) {
    StyledWindow w("aurora", NasBrightness::dark, {900, 600});
    const std::vector<NasNavGroup> groups = {{"", {{"short", "Files", NasIcon::folder},
                                                   {"long", "Transmission downloads", NasIcon::download}}}};
    // The four columns differ in how the width is settled: one is held at 84, one grows from 84 to
    // fit its labels, one asks for more than its labels need, and one has a label of 80 wide
    // letters that cannot fit within the limit.
    auto* fixed = w.add(new NasSideNav({.groups = groups, .width = 84}));
    auto* fitted = w.add(new NasSideNav({.groups = groups, .width = 84, .fitLabels = true}));
    auto* roomy = w.add(new NasSideNav({.groups = groups, .width = 300, .fitLabels = true}));
    auto* capped = w.add(new NasSideNav(
        {.groups = {{"", {{"huge", QString(80, u'W'), NasIcon::folder}}}}, .width = 84, .fitLabels = true}));
    w.show();
    // shownLabel() gives the text as it is drawn, so a label that was cut differs from the one
    // passed in.
    EXPECT_NE(fixed->shownLabel("long"), "Transmission downloads");  // the narrow fixed width cuts it
    EXPECT_EQ(fixed->width(), 84);
    EXPECT_GT(fitted->width(), 84);
    EXPECT_EQ(fitted->shownLabel("long"), "Transmission downloads");
    EXPECT_EQ(fitted->shownLabel("short"), "Files");
    EXPECT_EQ(roomy->width(), 300);  // never narrower than asked
    // 240 limits how far fitting may widen a column. It does not shrink a wider request, as the
    // 300 px column above shows.
    EXPECT_LE(capped->width(), 240);
    EXPECT_TRUE(capped->shownLabel("huge").endsWith(QChar(0x2026)));
}

TEST(SideNav, AFittedColumnShowsEverySelectedLabelWhole) {
    // Labels the apps' navigations carry; each is checked as the selected (heavier) entry.
    const std::vector<NasNavGroup> groups = {{"", {{"news", "AI news podcasts", NasIcon::folder},
                                                   {"monitor", "System monitor", NasIcon::folder},
                                                   {"sync", "Folder sync", NasIcon::folder},
                                                   {"torrents", "Torrents", NasIcon::folder}}}};
    // Each of the four entries takes a turn as the selected one in a fresh window, and all four
    // labels are read each time, which makes 16 checks. A width measured from the lighter weight
    // alone could cut the selected label.
    for (const auto& entry : groups.front().entries) {
        StyledWindow w("aurora", NasBrightness::dark, {900, 600});
        auto* nav = w.add(new NasSideNav({.groups = groups, .selectedId = entry.id, .width = 128, .fitLabels = true}));
        w.show();
        for (const auto& other : groups.front().entries) EXPECT_EQ(nav->shownLabel(other.id), other.label) << entry.id.toStdString();
    }
}

TEST(SideNav, ATallColumnShowsNoScrollBarAndKeepsEverySelectedLabelWhole) {
    // Taller than the window; the long entry sits low, as in the video app's settings group.
    NasNavGroup group{"Settings", {}};
    // Sixteen short entries and a long one make 17 rows, too many for the 300 px high window used
    // below, so the column has to scroll.
    for (int i = 0; i < 16; ++i) group.entries.push_back({QString("e%1").arg(i), QString("Entry %1").arg(i), NasIcon::folder});
    group.entries.push_back({"library", "Library settings", NasIcon::folder});
    // The reference width comes from a temporary column that is never shown. It depends on the
    // labels alone, so the scrolling columns below must arrive at the same number.
    const int fitted = NasSideNav({.groups = {group}, .selectedId = "library", .width = 128, .fitLabels = true}).width();
    // With "e0" selected the long label is drawn in the lighter weight, yet the expected width
    // stays the same: the column must not change width when the selection moves.
    for (const QString& selected : {QString("library"), QString("e0")}) {
        StyledWindow w("aurora", NasBrightness::dark, {900, 300});
        auto* nav = w.add(new NasSideNav({.groups = {group}, .selectedId = selected, .width = 128, .fitLabels = true}));
        w.show();
        QApplication::processEvents();
        ASSERT_GT(nav->verticalScrollBar()->maximum(), 0) << "the entries are taller than the column";
        EXPECT_FALSE(nav->verticalScrollBar()->isVisible()) << "the entries scroll without a bar";
        EXPECT_EQ(nav->width(), fitted);
        // Equal widths mean that no strip is set aside for a scroll bar; such a strip would take
        // room from labels that were measured to fit exactly.
        EXPECT_EQ(nav->viewport()->width(), nav->width());
        for (const auto& entry : group.entries) EXPECT_EQ(nav->shownLabel(entry.id), entry.label) << selected.toStdString();
    }
    // Built before it is placed in a window whose font is wider (a font the user chose): measured again there.
    StyledWindow w("aurora", NasBrightness::dark, {900, 300});
    // The window gets its font before the column is added. The column is built without a parent
    // and so is first measured in the default font. The comparison needs the named family to
    // resolve to a font wider than that default.
    QFont wide = w.window->font();
    wide.setFamily("DejaVu Sans Mono");
    w.window->setFont(wide);
    auto* nav = new NasSideNav({.groups = {group}, .selectedId = "library", .width = 128, .fitLabels = true});
    const int before = nav->width();
    // Gaining a parent makes the column inherit the window's font, which has to trigger the new
    // measurement. Without it the width would stay at before and the label could be cut.
    w.add(nav);
    w.show();
    QApplication::processEvents();
    EXPECT_GT(nav->width(), before);
    EXPECT_EQ(nav->shownLabel("library"), "Library settings");
}

TEST(SideNav, TheFooterStaysWholeAtTheFootWhileTheEntriesScroll) {
    StyledWindow w("aurora", NasBrightness::dark, {320, 300});
    NasNavGroup group{"Many", {}};
    for (int i = 0; i < 14; ++i) group.entries.push_back({QString("e%1").arg(i), QString("Entry %1").arg(i), NasIcon::folder});
    // The footer is handed over as a ready widget with a fixed height, so any squeezing by the
    // column would show as a height other than 64.
    auto* card = new QLabel("Account");
    card->setFixedHeight(64);
    auto* nav = w.add(new NasSideNav({.groups = {group}, .width = 200, .footer = card, .keyScope = "app"}));
    w.show();
    QScrollBar* bar = nav->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "the entries are taller than the column";
    // Both ends of the scroll range are tried. A footer placed among the scrolled entries would
    // move between the two and fail one of them.
    for (const int at : {0, bar->maximum()}) {
        bar->setValue(at);
        QApplication::processEvents();
        // geometry() is relative to the parent, so it can be compared with nav->rect() only
        // because the card's parent is the column itself, which the next check confirms.
        const QRect foot = card->geometry();
        EXPECT_EQ(card->parentWidget(), nav);
        EXPECT_TRUE(nav->rect().contains(foot)) << "whole inside the column";
        EXPECT_EQ(foot.height(), 64);
        // bottom() is the last pixel row inside the rectangle, so a card flush with the foot of a
        // 300 px column has bottom 299 and gives 1. The limit of 16 therefore allows a margin of
        // up to 15 px.
        EXPECT_LE(nav->height() - foot.bottom(), 16) << "at the column's foot";
        EXPECT_LE(nav->viewport()->geometry().bottom(), foot.top()) << "the scrolled entries end above it";
    }
    // The last entry can be scrolled into view above the footer.
    QWidget* last = nav->rowFor("e13");
    // The bar still stands at its maximum from the last pass of the loop, and this check depends
    // on that. The mapped point lies one pixel below the row, so being equal to the footer's top
    // still means no overlap.
    const QPoint lastBottom = last->mapTo(nav, QPoint(0, last->height()));
    EXPECT_LE(lastBottom.y(), card->geometry().top());

    // Choosing an entry out of view scrolls it into view.
    bar->setValue(0);
    // The column starts at the top, where "e13" is out of view, so a bar value above 0 can only
    // come from select() scrolling to it.
    nav->select("e13");
    QApplication::processEvents();
    EXPECT_GT(bar->value(), 0);
    // The 1 is added because the mapped point is one past the row's last pixel, while bottom() is
    // the last pixel inside the viewport.
    EXPECT_LE(last->mapTo(nav, QPoint(0, last->height())).y(), nav->viewport()->geometry().bottom() + 1);
}

// A column a little too short for its entries narrows the gaps above the group titles, so that the last entry
// shows above the footer without scrolling; a tall one keeps them.
TEST(SideNav, AColumnALittleTooShortNarrowsTheGapsAboveItsGroupTitles) {
    std::vector<NasNavGroup> groups;
    // Five titled groups of three entries, with ids from e0_0 to e4_2. The number of groups is
    // also the number of gaps expected below.
    for (int g = 0; g < 5; ++g) {
        NasNavGroup group{QString("Group %1").arg(g), {}};
        for (int i = 0; i < 3; ++i) group.entries.push_back({QString("e%1_%2").arg(g).arg(i), QString("Entry %1").arg(i), NasIcon::folder});
        groups.push_back(group);
    }
    // Reads the top margin of each group title. Titles are recognised by "GROUP" in capitals, the
    // form in which they are shown, so other labels inside the scrolled content are left out.
    const auto titleGaps = [](NasSideNav* nav) {
        QList<int> gaps;
        for (QLabel* label : nav->widget()->findChildren<QLabel*>())
            if (label->text().startsWith("GROUP")) gaps << label->contentsMargins().top();
        return gaps;
    };
    auto* probe = new QLabel("Account");
    // The same height as the footer of the second column, so that the height measured here holds
    // for that one too.
    probe->setFixedHeight(44);
    StyledWindow tall("aurora", NasBrightness::dark, {320, 1000});
    auto* roomy = tall.add(new NasSideNav({.groups = groups, .width = 200, .footer = probe, .keyScope = "app"}));
    tall.show();
    QApplication::processEvents();
    // With parentheses this is a list of five values of 16, one for each title; braces would make
    // it the two values 5 and 16.
    EXPECT_EQ(titleGaps(roomy), QList<int>(5, 16));
    // The height at which the entries just fit with full gaps: the least height of the scrolled
    // content plus whatever the column keeps outside its viewport, the footer included.
    const int needed = roomy->widget()->minimumSizeHint().height() + (roomy->height() - roomy->viewport()->height());

    // 24 px short of the full gaps: 8 px less above each of the five titles is room enough.
    auto* card = new QLabel("Account");
    card->setFixedHeight(44);
    StyledWindow w("aurora", NasBrightness::dark, {320, 1000});
    auto* nav = w.add(new NasSideNav({.groups = groups, .width = 200, .footer = card, .keyScope = "app"}));
    // The gaps go straight to 8 and do not shrink by just enough: 24 px over five gaps would be
    // under 5 px each, while the step from 16 to 8 frees 40 px. The height is fixed before show(),
    // so the first layout already sees the shortage.
    nav->setFixedHeight(needed - 24);
    w.show();
    QApplication::processEvents();
    EXPECT_EQ(titleGaps(nav), QList<int>(5, 8));
    EXPECT_EQ(nav->verticalScrollBar()->maximum(), 0) << "every entry shows without scrolling";
    QWidget* last = nav->rowFor("e4_2");
    EXPECT_LE(last->mapTo(nav, QPoint(0, last->height())).y(), card->geometry().top());
}

// An icon rail too short for its entries at their full height (the video app's at 700 x 800) narrows its rows, so
// that every entry shows whole without scrolling; a rail with room keeps them, and one too short even then scrolls.
TEST(SideNav, ARailTooShortForItsEntriesNarrowsItsRows) {
    std::vector<NasNavGroup> groups;
    // groups.size() is read before the group is appended, so the prefixes are g0, g1 and g2, and
    // the last of the 18 entries is g2_2.
    for (const int count : {12, 3, 3}) {
        NasNavGroup group{"Group", {}};
        for (int i = 0; i < count; ++i) group.entries.push_back({QString("g%1_%2").arg(groups.size()).arg(i), QString("Entry %1").arg(i), NasIcon::folder});
        groups.push_back(group);
    }
    // The height is the input; the row height and whether the rail can still scroll are the
    // expected result.
    struct Case {
        int height;
        int rowHeight;
        bool scrolls;
    };
    // The 18 rows take 648 px at 36 px each and 504 px at 28, before any spacing between groups. A
    // height of 1000 leaves room for full rows, 690 is expected to need the narrow ones, and 400
    // is less than even those take, so the rail scrolls.
    for (const Case c : {Case{1000, 36, false}, Case{690, 28, false}, Case{400, 28, true}}) {
        SCOPED_TRACE(c.height);
        StyledWindow w("aurora", NasBrightness::dark, {320, c.height});
        auto* rail = w.add(new NasSideNav({.groups = groups, .selectedId = "g0_0", .width = 56, .collapsed = true, .keyScope = "video"}));
        rail->setFixedHeight(c.height);
        w.show();
        QApplication::processEvents();
        QWidget* last = rail->rowFor("g2_2");
        ASSERT_TRUE(last);
        EXPECT_EQ(last->height(), c.rowHeight);
        EXPECT_EQ(rail->verticalScrollBar()->maximum() > 0, c.scrolls);
        // Left out for the scrolling case, where the last row lies below the viewport until the
        // user scrolls to it.
        if (!c.scrolls) EXPECT_LE(last->mapTo(rail, QPoint(0, last->height())).y(), rail->viewport()->geometry().bottom() + 1) << "the last entry is cut";
    }
}

TEST(TopBar, ActionsInOrderWithGaps) {
    StyledWindow w("fluent", NasBrightness::light, {800, 200});
    std::vector<QWidget*> actions;
    for (int i = 0; i < 4; ++i) actions.push_back(new NasIconAction(NasIcon::refresh, [] {}, QString::number(i)));
    auto* bar = w.add(new NasTopBar("Files", QString("/home"), actions));
    w.show();
    for (size_t i = 1; i < actions.size(); ++i) {
        // right() is the last pixel column inside the button, hence the extra 1. A button at x = 0
        // that is 36 px wide has right 35; with the next one at 40, the gap is 40 - 35 - 1 = 4.
        EXPECT_EQ(actions[i]->x() - actions[i - 1]->geometry().right() - 1, 4) << i;
    }
    EXPECT_GE(bar->panel()->height(), 44);
    // The expected radius is taken from the style in force, so the check is on the ratio of three
    // quarters and not on one theme's number.
    EXPECT_EQ(bar->panel()->effectiveRadius(), 0.75 * nasStyle(bar)->panelRadius);
}

// Given only its least height (a page below it asks for more room than the window has), the bar still holds its title
// and subtitle whole: its least height is what they need, 44 px only when that is more.
TEST(TopBar, AtItsLeastHeightTheTitleAndSubtitleShowWhole) {
    StyledWindow w("fluent", NasBrightness::light, {800, 200});
    auto* bar = w.add(new NasTopBar("Accounts", QString("Management"), {}));
    w.show();
    // The least height is asked for after show(), once style and fonts are in place, and then
    // fixed so that the bar gets no pixel more than it asked for.
    bar->setFixedHeight(bar->minimumSizeHint().height());
    QCoreApplication::processEvents();
    EXPECT_GE(bar->height(), 44);
    const auto labels = bar->findChildren<NasElidedLabel*>();
    // Exactly the title and the subtitle must be found. Without this check, an empty list would
    // let the loop below pass without testing anything.
    ASSERT_EQ(labels.size(), 2);
    for (NasElidedLabel* label : labels) EXPECT_GE(label->height(), label->sizeHint().height()) << label->text().toStdString();
}

TEST(IconAction, HoverFillOnlyWithCallback) {
    StyledWindow w;
    int presses = 0;
    auto* live = w.add(new NasIconAction(NasIcon::deleteIcon, [&] { ++presses; }, "Delete"));
    // An empty callback leaves the action inert: it shows no hover state and takes no keyboard
    // focus, so Tab does not stop on something that does nothing.
    auto* dead = w.add(new NasIconAction(NasIcon::deleteIcon, {}, "Delete"));
    w.show();
    hover(live);
    hover(dead);
    EXPECT_TRUE(live->hovered());
    EXPECT_FALSE(dead->hovered());
    EXPECT_EQ(dead->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(live->toolTip(), "Delete");
    QTest::mouseClick(live, Qt::LeftButton);
    EXPECT_EQ(presses, 1);
}

TEST(CapabilityNotice, LevelsPickTextIconAndAccent) {
    StyledWindow w;
    // The third argument is an optional hint. Without one there is no hint label at all, so
    // hintLabel() must be tested for null before use.
    auto* none = w.add(new NasCapabilityNotice("Terminal", nas::CapabilityLevel::none, std::nullopt, w.window.get()));
    auto* limited = w.add(new NasCapabilityNotice("Music", nas::CapabilityLevel::limited, std::nullopt, w.window.get()));
    auto* hinted = w.add(new NasCapabilityNotice("Music", nas::CapabilityLevel::limited, QString("Use desktop"), w.window.get()));
    EXPECT_EQ(none->icon(), NasIcon::block);
    EXPECT_EQ(none->accent(), argb(0xFFEF4444));
    EXPECT_EQ(none->text(), nas::tr("capability.none", {{"name", "Terminal"}}));
    EXPECT_EQ(limited->icon(), NasIcon::infoOutline);
    EXPECT_EQ(limited->accent(), argb(0xFF03DAC6));
    EXPECT_EQ(limited->text(), nas::tr("capability.limited", {{"name", "Music"}}));
    EXPECT_EQ(limited->hintLabel(), nullptr);
    ASSERT_NE(hinted->hintLabel(), nullptr);
    EXPECT_EQ(hinted->hintLabel()->text(), "Use desktop");
}

TEST(RefreshButton, TooltipSizeAndDisabledWithoutCallback) {
    int presses = 0;
    // With only a callback given, the tooltip is the translated default, and the default icon size
    // must be larger than the 18 passed to the next button, as the width comparison shows.
    NasRefreshButton standard([&] { ++presses; });
    NasRefreshButton toolbar([] {}, 18, QString("Reload list"));
    NasRefreshButton idle({});
    EXPECT_EQ(standard.toolTip(), nas::tr("common.refresh"));
    EXPECT_EQ(toolbar.toolTip(), "Reload list");
    EXPECT_LT(toolbar.sizeHint().width(), standard.sizeHint().width());
    EXPECT_FALSE(idle.isEnabled());
    standard.click();
    idle.click();
    EXPECT_EQ(presses, 1);
}

// A tool bar's actions keep to the room they are given: those that do not fit are offered in the "more" menu, in
// their order, and run from there; the row asks for all of them but needs only the "more" button.
TEST(OverflowActions, ShowWhatFitsAndOfferTheRestInTheMoreMenu) {
    StyledWindow w;
    QStringList ran;
    std::vector<NasToolAction> actions;
    for (const char* name : {"Create", "Find", "Index", "Reload"}) {
        const QString label = QString::fromLatin1(name);
        // The label is given as a function that returns the text, and the lambdas copy the string
        // because it is local to one pass of the loop. The name "action:" plus the label is what
        // the button search below matches.
        actions.push_back({NasIcon::add, [label] { return label; }, "action:" + label, [&ran, label] { ran << label; }});
    }
    // The row is given its parent directly and does not go through add(), so its width is the one
    // that resize() sets in each case.
    auto* row = new NasOverflowActions(std::move(actions), w.window.get());
    w.show();
    const int b = NasOverflowActions::kButton;
    EXPECT_EQ(row->sizeHint().width(), 4 * b);
    EXPECT_EQ(row->minimumSizeHint().width(), b);

    struct Case {
        int width;
        int shown;
        QStringList inMenu;
    };
    // With a width of 4b all four fit and no "more" button is needed. One pixel less and that
    // button takes a place of its own: (4b - 1 - b) / b rounds down to 2, so "Index" and "Reload"
    // move to the menu. At 2b one action stays beside it, and at b none does.
    const Case cases[] = {{4 * b, 4, {}},
                          {5 * b, 4, {}},
                          {4 * b - 1, 2, {"Index", "Reload"}},
                          {2 * b, 1, {"Find", "Index", "Reload"}},
                          {b, 0, {"Create", "Find", "Index", "Reload"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        // One row passes through all the widths, so a button shown or hidden for an earlier width
        // must be set right again on each resize.
        row->resize(c.width, b);
        EXPECT_EQ(row->shownCount(), c.shown);
        EXPECT_EQ(row->moreButton()->isVisibleTo(row), !c.inMenu.isEmpty());
        int visible = 0;
        // Buttons that do not fit still exist as hidden children, so the count uses
        // isVisibleTo(row), which does not depend on whether the window itself is on screen. If
        // the "more" button is hidden, the empty QRect() intersects nothing and the overlap check
        // passes.
        for (QWidget* button : row->findChildren<QWidget*>(QRegularExpression("^action:")))
            if (button->isVisibleTo(row)) {
                ++visible;
                EXPECT_LE(button->geometry().right(), c.width - 1) << "a button outside the row";
                EXPECT_FALSE(button->geometry().intersects(row->moreButton()->isVisibleTo(row) ? row->moreButton()->geometry() : QRect()));
            }
        EXPECT_EQ(visible, c.shown);
        row->openMoreMenu();
        NasMenuPopup* menu = row->openMenu();
        // A menu must open exactly when something was left out. When everything fits,
        // openMoreMenu() opens nothing and the rest of the pass is skipped.
        ASSERT_EQ(menu != nullptr, !c.inMenu.isEmpty());
        if (!menu) continue;
        EXPECT_EQ(menu->rows().size(), size_t(c.inMenu.size()));
        // Menu indices count only the actions that were left out: at a width of 2b, index 0 is
        // "Find" and not "Create".
        menu->activate(0);  // the first action that did not fit
        EXPECT_EQ(ran, QStringList{c.inMenu.first()});
        ran.clear();
    }

    // An entry of the menu runs its action.
    row->resize(b, b);
    row->openMoreMenu();
    ASSERT_TRUE(row->openMenu());
    row->openMenu()->activate(2);
    EXPECT_EQ(ran, QStringList{"Index"});
}

// Tab goes from the field before the navigation to its first entry (which draws its ring): the scrolling column
// that holds the entries is no stop of its own, with nothing to show that it has the focus.
TEST(SideNav, TabGoesToTheEntriesNotToTheirColumn) {
    StyledWindow w("aurora", NasBrightness::light, {400, 400});
    // The field is created and added before the navigation, because Qt's default tab order follows
    // the order in which widgets join the window.
    auto* before = w.add(new QLineEdit);
    auto* nav = w.add(new NasSideNav({.groups = appGroups(), .selectedId = QString("photo"), .onSelect = [](const QString&) {}}));
    w.show();
    before->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(before->hasFocus());
    QTest::keyClick(before, Qt::Key_Tab);
    QWidget* focused = QApplication::focusWidget();
    ASSERT_TRUE(focused);
    // Focus must have moved inside the column without resting on the column itself, which as a
    // scroll area could otherwise take it.
    EXPECT_NE(focused, nav);
    EXPECT_TRUE(nav->isAncestorOf(focused));
    // "Photos" is both the first entry and the selected one. The row is identified by its
    // accessible name, which carries the label.
    EXPECT_EQ(focused->accessibleName(), QStringLiteral("Photos"));
}
