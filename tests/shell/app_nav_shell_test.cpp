#include "nas_core/i18n.h"
#include "nas_ui/mobile/nas_mobile_app_bar.h"
#include "nas_ui/mobile/nas_tab_bar.h"
#include "nas_ui/navigation/nas_side_nav.h"
#include "nas_ui/paint/color_math.h"
#include "nas_ui/theme/style_scope.h"
#include "nas_ui/theme/style_spec.h"
#include "shell/app_nav_shell.h"
#include "shell/shell_back.h"
#include "support/run_task.h"
#include "support/temp_settings.h"

#include <QHBoxLayout>
#include <QStackedLayout>
#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace nas {
namespace {

using namespace std::chrono_literals;
using test::runTask;
using test::spinFor;

constexpr int kNarrow = 400;
constexpr int kWide = 1000;

class AppNavShellTest : public ::testing::Test {
protected:
    test::TempSettings settings;
    QStringList built;

    void SetUp() override { settings.loadFrom(""); }

    std::unique_ptr<AppNavShell> make(const QString& appId, const QString& initial, int width,
                                      NavSelection* selection = nullptr, NavDynamicEntries dynamic = {}) {
        auto shell = makeHidden(appId, initial, selection, std::move(dynamic));
        shell->resize(width, 700);
        shell->show();
        return shell;
    }
    std::unique_ptr<AppNavShell> makeHidden(const QString& appId, const QString& initial, NavSelection* selection = nullptr,
                                            NavDynamicEntries dynamic = {}) {
        AppNavShell::Params p;
        p.appId = appId;
        p.initial = initial;
        p.builder = [this](const QString& id) {
            built << id;
            auto* page = new QWidget;
            page->setObjectName("item:" + id);
            return page;
        };
        p.dynamicEntries = std::move(dynamic);
        p.selection = selection;
        p.settings = &settings.store;
        return std::make_unique<AppNavShell>(std::move(p));
    }
};

TEST_F(AppNavShellTest, NarrowPhotoOpensOnItsFirstTabWithoutNotifying) {
    NavSelection selection(QString("home"));
    QSignalSpy spy(&selection, &NavSelection::changed);
    auto shell = make("photo", "home", kNarrow, &selection);
    EXPECT_EQ(selection.value(), "timeline");
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(shell->currentTab(), "timeline");
    EXPECT_EQ(shell->page()->objectName(), "item:timeline");
    ASSERT_NE(shell->scaffold(), nullptr);
    EXPECT_NE(shell->scaffold()->tabBar(), nullptr);

    // Wide, the same area stays on its initial item.
    NavSelection wideSelection(QString("home"));
    auto wide = make("photo", "home", kWide, &wideSelection);
    EXPECT_EQ(wideSelection.value(), "home");
    EXPECT_NE(wide->sideNav(), nullptr);
}

// A page built ahead waits out of sight and is the one the first frame shows, unless a narrow first frame moves to
// a tab of its own.
TEST_F(AppNavShellTest, APageBuiltAheadIsTheOneTheFirstFrameShows) {
    struct Case {
        const char* app;
        const char* initial;
        int width;
        QStringList built;
        const char* shown;
    };
    const Case cases[] = {{"music", "songs", kWide, {"songs"}, "item:songs"},
                          {"music", "songs", kNarrow, {"songs"}, "item:songs"},
                          {"photo", "home", kNarrow, {"home", "timeline"}, "item:timeline"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.app) + " at " + std::to_string(c.width));
        built.clear();
        auto shell = makeHidden(c.app, c.initial);
        shell->buildPageAhead();
        shell->buildPageAhead();  // once only
        ASSERT_EQ(built, QStringList{c.initial});
        QPointer<QWidget> ahead = shell->page();
        ASSERT_TRUE(ahead);
        EXPECT_EQ(ahead->parentWidget(), shell.get());
        EXPECT_FALSE(ahead->isWindow());

        shell->resize(c.width, 700);
        shell->show();
        EXPECT_EQ(built, c.built);
        ASSERT_TRUE(shell->page());
        EXPECT_EQ(shell->page()->objectName(), c.shown);
        EXPECT_NE(shell->page()->parentWidget(), shell.get());
        // The new frame comes on screen on the next turn, with the page in it.
        EXPECT_TRUE(test::spinUntil([&] { return shell->page() && shell->page()->isVisible(); }));
        // The page built ahead is the page shown, or it is on its way out.
        if (c.built.size() == 1) EXPECT_EQ(shell->page(), ahead.data());
        else EXPECT_TRUE(!ahead || !ahead->isVisible());
    }
}

TEST_F(AppNavShellTest, TabsAndMorePageFollowTabCovers) {
    NavSelection selection(QString("home"));
    const NavDynamicEntries libraries = {{"video.libraries", {{"7", "Films", "movie_outlined"}}}};
    auto shell = make("video", "home", kNarrow, &selection, libraries);
    selection.select("lib:7");
    EXPECT_EQ(shell->currentTab(), "home");

    QStringList moreIds;
    for (const auto& g : shell->moreGroups()) {
        for (const auto& e : g.entries) moreIds << e.id;
    }
    EXPECT_EQ(moreIds, (QStringList{"series", "browse", "smartAlbums", "duplicates", "settings.library", "settings.app",
                                    "settings.client"}));

    struct Case {
        const char* tab;
        const char* item;
        bool matches;
    };
    const Case cases[] = {{"home", "lib", true},  {"home", "lib:7", true}, {"home", "library", false},
                          {"history", "history:x", true}, {"favorites", "history", false}};
    for (const Case& c : cases) EXPECT_EQ(AppNavShell::tabMatches(appNavSpec("video"), c.tab, c.item), c.matches) << c.item;
    EXPECT_EQ(shell->tabLabel("home"), tr("video.nav.libraries"));
    EXPECT_EQ(shell->tabLabel("history"), tr("video.nav.history"));
    EXPECT_EQ(shell->tabLabel("nope"), "nope");
}

TEST_F(AppNavShellTest, MorePageItemKeepsTheMoreTabAndBackReturnsToTheList) {
    auto shell = make("music", "songs", kNarrow);
    shell->tapTab(kMoreTab);
    EXPECT_TRUE(shell->isMorePageShowing());
    EXPECT_EQ(shell->title(), tr("music.nav.songs"));
    shell->selectFromMore("albums");
    EXPECT_EQ(shell->key(), "albums");
    EXPECT_EQ(shell->currentTab(), kMoreTab);
    EXPECT_EQ(shell->title(), tr("music.nav.albums"));
    ASSERT_NE(shell->scaffold()->appBar()->leadingButton(), nullptr);
    shell->scaffold()->appBar()->leadingButton()->click();
    EXPECT_TRUE(shell->isMorePageShowing());
}

// An entry without a tab of its own highlights the more page's tab, however it was reached (its menu entry in a
// wide window, then narrowed; or chosen right after another tab's entry), and its page shows, not the more list.
TEST_F(AppNavShellTest, AnEntryWithoutATabHighlightsTheMoreTabNotTheTabVisitedLast) {
    struct Case {
        const char* app;
        const char* before;
        const char* entry;
    };
    for (const Case& c : {Case{"music", "history", "artists"}, Case{"video", "history", "duplicates"}}) {
        SCOPED_TRACE(c.entry);
        for (const int width : {kWide, kNarrow}) {
            auto shell = make(c.app, c.before, width);
            shell->select(c.entry);
            shell->resize(kNarrow, 700);
            spinFor(20ms);
            EXPECT_EQ(shell->currentTab(), kMoreTab);
            EXPECT_FALSE(shell->isMorePageShowing());
            EXPECT_EQ(shell->key(), c.entry);
            ASSERT_TRUE(shell->scaffold() && shell->scaffold()->tabBar());
            const int more = int(appNavSpec(c.app).compactTabs.indexOf(kMoreTab));
            EXPECT_EQ(shell->scaffold()->tabBar()->selectedIndex(), more);
            // A tab's own entry takes its tab again.
            shell->select(c.before);
            EXPECT_EQ(shell->currentTab(), c.before);
        }
    }
}

TEST_F(AppNavShellTest, WithoutTabsThereIsNoTabBarAndNoMorePage) {
    auto shell = make("blog", "aiNews", kNarrow);
    EXPECT_EQ(shell->tabOf("aiNews"), "");
    EXPECT_EQ(shell->currentTab(), "");
    EXPECT_EQ(shell->scaffold()->tabBar(), nullptr);
    EXPECT_FALSE(shell->isMorePageShowing());
}

TEST_F(AppNavShellTest, SelectingHidesTheBulkBarAndRebuildsThePageOnlyForANewItem) {
    auto shell = make("music", "songs", kNarrow);
    shell->bulkController()->show({"2 selected", {}, {}});
    EXPECT_NE(shell->scaffold()->bulkBar(), nullptr);
    shell->select("favorites");
    EXPECT_FALSE(shell->bulkController()->spec());
    EXPECT_EQ(shell->scaffold()->bulkBar(), nullptr);
    QWidget* page = shell->page();
    shell->toggleCollapsed();  // a rebuild with the same item keeps the page
    EXPECT_EQ(shell->page(), page);
    EXPECT_EQ(built, (QStringList{"songs", "favorites"}));
}

TEST_F(AppNavShellTest, LoadedEntriesAndFlagsRedrawTheNavigationAndKeepThePage) {
    auto shell = make("video", "home", kWide);
    QWidget* page = shell->page();
    EXPECT_EQ(shell->sideNav()->rowFor("lib:a"), nullptr);
    EXPECT_EQ(shell->sideNav()->rowFor("jp_rank"), nullptr);
    NavDynamicEntries entries;
    entries["video.libraries"] = {{"a", "Films", "movie_outlined"}};
    shell->setNavData(entries, {"hasJpLibrary"});
    EXPECT_NE(shell->sideNav()->rowFor("lib:a"), nullptr);
    EXPECT_NE(shell->sideNav()->rowFor("jp_rank"), nullptr);
    EXPECT_EQ(shell->page(), page);
    shell->setNavData({}, {});
    EXPECT_EQ(shell->sideNav()->rowFor("lib:a"), nullptr);
    EXPECT_EQ(built, QStringList{"home"});
}

// Rows of the side navigation in their order from top to bottom.
std::vector<QWidget*> navRows(const ui::NasSideNav* nav) {
    std::vector<QWidget*> rows;
    for (QWidget* w : nav->widget()->findChildren<QWidget*>()) {
        if (w->objectName().startsWith("nav:")) rows.push_back(w);
    }
    std::sort(rows.begin(), rows.end(), [](QWidget* a, QWidget* b) { return a->y() < b->y(); });
    return rows;
}

// The column is on screen at its final height (shorter than its entries).
bool shown(const ui::NasSideNav* nav) { return nav && nav->isVisible() && nav->verticalScrollBar()->maximum() > 0; }

bool rowInView(const ui::NasSideNav* nav, const QString& id) {
    const QWidget* row = nav->rowFor(id);
    if (!row) return false;
    const QRect shown(row->mapTo(nav->viewport(), QPoint(0, 0)), row->size());
    return nav->viewport()->rect().contains(shown);
}

TEST_F(AppNavShellTest, ChoosingAnEntryBelowTheFoldKeepsTheScrollAndTheChoiceInView) {
    NavSelection selection(QString("home"));
    auto shell = make("photo", "home", kWide, &selection);
    shell->resize(kWide, 320);
    ASSERT_TRUE(test::spinUntil([&] { return shown(shell->sideNav()); }));
    EXPECT_FALSE(shell->sideNav()->verticalScrollBar()->isVisible()) << "a column taller than the window scrolls without a bar";

    // The last entry, reached by scrolling down, stays in view once chosen.
    QScrollBar* bar = shell->sideNav()->verticalScrollBar();
    bar->setValue(bar->maximum());
    QWidget* last = navRows(shell->sideNav()).back();
    const QString lastId = last->objectName().section('/', 1);
    QTest::mouseClick(last, Qt::LeftButton, {}, last->rect().center());
    ASSERT_EQ(selection.value(), lastId);
    ASSERT_TRUE(test::spinUntil([&] { return shown(shell->sideNav()); }));
    EXPECT_TRUE(rowInView(shell->sideNav(), lastId));
    EXPECT_GT(shell->sideNav()->verticalScrollBar()->value(), 0);

    // An entry already in view: the column stays where it was scrolled to.
    bar = shell->sideNav()->verticalScrollBar();
    bar->setValue(bar->maximum() / 2);
    const int kept = bar->value();
    const auto rows = navRows(shell->sideNav());
    const auto middle = std::find_if(rows.begin(), rows.end(), [&](QWidget* row) {
        return rowInView(shell->sideNav(), row->objectName().section('/', 1)) && row->objectName() != last->objectName();
    });
    ASSERT_NE(middle, rows.end());
    const QString middleId = (*middle)->objectName().section('/', 1);
    QTest::mouseClick(*middle, Qt::LeftButton, {}, (*middle)->rect().center());
    ASSERT_EQ(selection.value(), middleId);
    ASSERT_TRUE(test::spinUntil([&] { return shown(shell->sideNav()); }));
    EXPECT_EQ(shell->sideNav()->verticalScrollBar()->value(), kept);
    EXPECT_TRUE(rowInView(shell->sideNav(), middleId));
}

// The area is hidden behind another (another app shows) while the language changes or the window is made narrow:
// the column is made again meanwhile and, shown again, stands where it was scrolled to, with the chosen entry in view.
TEST_F(AppNavShellTest, AColumnRebuiltWhileHiddenKeepsItsScrollPlace) {
    I18n::instance().setLoader(loadLocaleAsset);
    struct Case {
        const char* name;
        std::function<void(QWidget& window)> whileHidden;
        std::function<void(QWidget& window)> afterShown;
    };
    const std::vector<Case> cases = {
        {"the language changes", [](QWidget&) { runTask(I18n::instance().load(QStringLiteral("en-US"))); }, {}},
        {"the window is made narrow, then wide again once shown", [](QWidget& window) { window.resize(kNarrow, 320); },
         [](QWidget& window) { window.resize(kWide, 320); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runTask(I18n::instance().load(QStringLiteral("zh-CN")));
        NavSelection selection(QString("home"));
        // The app shell's frame: the areas in a stack, one shown at a time.
        QWidget window;
        auto* stack = new QStackedLayout(&window);
        auto shell = makeHidden("photo", "home", &selection);
        AppNavShell* area = shell.release();
        stack->addWidget(area);
        auto* other = new QWidget;
        stack->addWidget(other);
        window.resize(kWide, 320);
        window.show();
        ASSERT_TRUE(test::spinUntil([&] { return shown(area->sideNav()); }));

        // An entry in the middle of the column chosen, and the column scrolled a little while it stays in view.
        const auto rows = navRows(area->sideNav());
        QWidget* middle = rows[rows.size() / 2];
        const QString middleId = middle->objectName().section('/', 1);
        area->sideNav()->verticalScrollBar()->setValue(area->sideNav()->verticalScrollBar()->maximum() / 2);
        QTest::mouseClick(middle, Qt::LeftButton, {}, middle->rect().center());
        ASSERT_EQ(selection.value(), middleId);
        ASSERT_TRUE(test::spinUntil([&] { return shown(area->sideNav()); }));
        QScrollBar* bar = area->sideNav()->verticalScrollBar();
        const int kept = std::clamp(bar->value() + 16, 1, bar->maximum());
        bar->setValue(kept);
        ASSERT_TRUE(rowInView(area->sideNav(), middleId));
        ASSERT_GT(kept, 0);

        stack->setCurrentWidget(other);
        c.whileHidden(window);
        spinFor(50ms);
        stack->setCurrentWidget(area);
        if (c.afterShown) {
            spinFor(50ms);
            c.afterShown(window);
        }
        ASSERT_TRUE(test::spinUntil([&] { return shown(area->sideNav()) && area->sideNav()->verticalScrollBar()->value() > 0; }, 2s))
            << "the column stands at the top";
        EXPECT_EQ(area->sideNav()->verticalScrollBar()->value(), kept);
        EXPECT_TRUE(rowInView(area->sideNav(), middleId));
    }
    I18n::instance().reset();
}

// The line between the side navigation and the page is the theme's faint divider in either scheme, not a dark bar
// drawn in the text colour over the light scheme's page.
TEST_F(AppNavShellTest, TheLineBesideTheNavigationIsTheThemesFaintDividerInEitherScheme) {
    for (const ui::NasBrightness brightness : {ui::NasBrightness::light, ui::NasBrightness::dark}) {
        SCOPED_TRACE(brightness == ui::NasBrightness::light ? "light" : "dark");
        QWidget window;
        const ui::NasTheme theme = ui::NasTheme::styled(brightness, std::nullopt, "shadBlue", "windows11", "aurora");
        ui::NasStyleScope::install(&window, theme, ui::nasStyleSpec(ui::nasUiStyleFromId("aurora"), brightness, theme.colors));
        window.setAutoFillBackground(true);
        auto* row = new QHBoxLayout(&window);
        row->setContentsMargins(0, 0, 0, 0);
        auto shell = makeHidden("photo", "home");
        row->addWidget(shell.get());
        window.resize(kWide, 700);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        ASSERT_NE(shell->sideNav(), nullptr);
        const QImage shot = window.grab().toImage();
        const int x = shell->sideNav()->mapTo(&window, QPoint(shell->sideNav()->width(), 0)).x();
        const int y = shot.height() / 2;
        const QColor line = shot.pixelColor(x, y), page = shot.pixelColor(x + 4, y);
        EXPECT_NE(line, page) << "no line at x " << x;
        EXPECT_LT(ui::contrastRatio(line, page), 1.5) << line.name().toStdString() << " on " << page.name().toStdString();
    }
}

TEST_F(AppNavShellTest, CollapsedFlagIsStoredPerArea) {
    auto photo = make("photo", "home", kWide);
    EXPECT_FALSE(photo->collapsed());
    photo->toggleCollapsed();
    ASSERT_TRUE(test::spinUntil([&] { return settings.store.getBool("ui.nav.collapsed.photo") == true; }));
    auto photoAgain = make("photo", "home", kWide);
    auto video = make("video", "home", kWide);
    EXPECT_TRUE(photoAgain->collapsed());
    EXPECT_FALSE(video->collapsed());
}

// Beside the window's own navigation, a window just over the narrow layout leaves the area too little for its
// labelled column and a page: the column shows as its rail, and labelled again once there is room, while the user's
// own collapse choice stays as it was.
TEST_F(AppNavShellTest, ATightRoomShowsTheRailSoThePageKeepsAPhonesWidth) {
    QWidget window;
    auto* row = new QHBoxLayout(&window);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* shellNav = new QWidget;
    shellNav->setFixedWidth(213);  // the window's navigation with English labels
    row->addWidget(shellNav);
    AppNavShell* shell = makeHidden("video", "browse").release();
    row->addWidget(shell, 1);
    window.resize(700, 700);
    window.show();
    ASSERT_TRUE(test::spinUntil([&] { return shell->sideNav() && shell->page() && shell->page()->isVisible(); }));
    for (const int width : {700, 1400, 700}) {
        SCOPED_TRACE(width);
        window.resize(width, 700);
        ASSERT_TRUE(test::spinUntil([&] { return shell->sideNav() && shell->sideNav()->isVisible() && shell->page()->isVisible(); }));
        spinFor(20ms);
        const bool tight = width == 700;
        EXPECT_EQ(shell->sideNav()->width() <= 56, tight) << shell->sideNav()->width() << " px";
        EXPECT_GE(shell->page()->width(), AppNavShell::kLeastPageRoom);
        EXPECT_FALSE(shell->collapsed());
    }
}

TEST_F(AppNavShellTest, PageSelectionAwayFromTheMenuItemOffersBack) {
    NavSelection selection(QString("home"));
    auto shell = make("photo", "home", kWide, &selection);
    spinFor(5ms);
    EXPECT_EQ(ShellBack::depth("photo"), 0);
    selection.select("album");  // a card on the home page
    spinFor(5ms);
    ASSERT_EQ(ShellBack::depth("photo"), 1);
    ShellBack::handlerFor("photo")();
    EXPECT_EQ(selection.value(), "home");
    spinFor(5ms);
    EXPECT_EQ(ShellBack::depth("photo"), 0);

    // Choosing from the menu moves the menu item: no back.
    shell->select("faces");
    spinFor(5ms);
    EXPECT_EQ(ShellBack::depth("photo"), 0);
    EXPECT_EQ(shell->menuItem(), "faces");
}

}  // namespace
}  // namespace nas
