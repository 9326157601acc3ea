// Every app of the started window lets the window get narrow enough for the narrow layout, also right after it was
// shown wide and after other apps were visited, and fits a 420 px window, in either language, with no text cut.
#include "features/feature_pages.h"
#include "nas_core/app_nav_spec.h"
#include "nas_core/i18n.h"
#include "nas_ui/feedback/nas_states.h"
#include "nas_ui/inputs/nas_chip_row_scroll.h"
#include "shell/app_nav_shell.h"
#include "shell/app_shell.h"
#include "startup_fixture.h"
#include "support/language_switch.h"
#include "support/painted_text.h"
#include "support/widest_parts.h"

#include <QGraphicsEffect>
#include <QLabel>
#include <QScrollBar>

namespace nas::frame_test {
namespace {

using namespace std::chrono_literals;

constexpr int kPhoneWidth = 420;

class NarrowWindowTest : public AppWindowFixture {
protected:
    void TearDown() override {
        AppWindowFixture::TearDown();
        I18n::instance().reset();
    }
};

TEST_F(NarrowWindowTest, EveryAppShownWideLetsTheWindowReachTheNarrowLayoutInBothLanguages) {
    auto* shell = startSignedIn(true);
    ASSERT_TRUE(shell);
    QWidget* window = root->window();
    for (const char* locale : {"zh-CN", "en-US"}) {
        SCOPED_TRACE(locale);
        runTask(setLocale(QLatin1String(locale), settings.store));
        for (const QString& app : AppShell::shellIds()) {
            SCOPED_TRACE(app.toStdString());
            window->resize(1200, 800);
            shell->open(app);
            spinFor(150ms);
            const int least = window->minimumSizeHint().width();
            EXPECT_LT(least, AppShell::kWideFrom) << app.toStdString() << " holds the window at " << least << " px";

            // As a drag does: the window stops at the least width of what it shows, already below the wide layout's
            // start, so the narrow layout takes over and the window goes on narrowing.
            window->resize(kPhoneWidth, 800);
            spinFor(100ms);
            EXPECT_LT(window->width(), AppShell::kWideFrom);
            window->resize(kPhoneWidth, 800);
            spinFor(100ms);
            EXPECT_EQ(window->width(), kPhoneWidth);
            EXPECT_FALSE(shell->isWide());
            EXPECT_LE(window->minimumSizeHint().width(), kPhoneWidth) << app.toStdString() << " does not fit a phone-wide window";
        }
    }
    // Whatever was visited before, home lets the window go narrow.
    window->resize(1200, 800);
    shell->open(AppPageTable::kHome);
    spinFor(50ms);
    EXPECT_LT(window->minimumSizeHint().width(), AppShell::kWideFrom);
}

// Whether `window` shows a loading view.
bool showsLoading(QWidget* window) {
    for (auto* loading : window->findChildren<ui::NasLoading*>())
        if (loading->isVisible()) return true;
    return false;
}

// Media apps show the server's titles on cards of a fixed size, where a long title ends in an ellipsis by design.
const QStringList kCardTitlesMayBeCut = {"photo", "video", "music"};

TEST_F(NarrowWindowTest, NoTextIsCutInANarrowOrWideEnglishWindow) {
    auto* shell = startSignedIn();
    ASSERT_TRUE(shell);
    QWidget* window = root->window();
    test::useChinese();
    test::switchToEnglish(settings.store);  // the longer language
    for (int width : {420, 1200}) {
        window->resize(width, 800);
        spinFor(100ms);
        for (const QString& app : AppShell::shellIds()) {
            if (kCardTitlesMayBeCut.contains(app)) continue;
            shell->open(app);
            spinFor(300ms);
            // Checks the page as loaded where it loads in time (a page still loading is checked as it is).
            spinUntil([&] { return !showsLoading(window); }, 5s);
            for (const QString& text : test::cutTexts(window)) ADD_FAILURE() << width << " px, " << app.toStdString() << ": " << text.toStdString();
        }
    }
}

// With the server gone, every page of the media apps shows its failure and still lets the window narrow, in the
// longer language: a wide error text or tool row of one page must not hold the whole window wide.
class NarrowWithServerGoneTest : public NarrowWindowTest, public ::testing::WithParamInterface<const char*> {
protected:
    void TearDown() override {
        NarrowWindowTest::TearDown();
        I18n::instance().reset();
    }
};

TEST_P(NarrowWithServerGoneTest, EveryEntryLetsTheWindowReachTheNarrowLayout) {
    const QString appId = QString::fromLatin1(GetParam());
    StartupServices s = servicesWithOwnShell();
    s.initTranslation = [this] { return initI18n(settings.store); };
    start(std::move(s));
    runTask(setLocale(QStringLiteral("en-US"), settings.store));
    signInThroughThePage();
    auto* shell = qobject_cast<AppShell*>(root->homePage());
    ASSERT_TRUE(shell);
    QWidget* window = root->window();
    window->resize(1200, 800);
    shell->open(appId);
    spinFor(100ms);
    auto* nav = root->findChild<AppNavShell*>();
    ASSERT_TRUE(nav);
    server.addKnob({.pathRegex = "/api/.*", .dropConnection = true});
    for (const NavSectionSpec& section : appNavSpec(appId).sections) {
        for (const NavItemSpec& item : section.items) {
            if (item.isDynamic() || item.requires_) continue;
            nav->select(item.id);
            spinFor(300ms);
            const int least = window->minimumSizeHint().width();
            EXPECT_LT(least, AppShell::kWideFrom)
                << item.id.toStdString() << " holds the window at " << least << " px: "
                << test::widestParts(window, AppShell::kWideFrom - 1).join(QStringLiteral(", ")).toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(MediaApps, NarrowWithServerGoneTest, ::testing::Values("photo", "music", "video"));

// In a phone-wide window the discover header's chip rows that run past its edge show it: the edge fades, and the
// wheel brings the rest in.
TEST_F(NarrowWindowTest, DiscoverChipRowsThatRunPastTheEdgeShowThatMoreFollow) {
    auto* shell = startSignedIn(true);
    ASSERT_TRUE(shell);
    root->window()->resize(kPhoneWidth, 800);
    shell->open(QStringLiteral("discover"));
    QWidget* header = nullptr;
    ASSERT_TRUE(spinUntil([&] {
        header = root->findChild<QWidget*>(QStringLiteral("discoverHeader"));
        return header && header->isVisible();
    }));
    std::vector<ui::NasChipRowScroll*> past;
    ASSERT_TRUE(spinUntil([&] {
        past.clear();
        for (auto* row : header->findChildren<ui::NasChipRowScroll*>())
            if (row->isVisible() && row->moreAfter()) past.push_back(row);
        return !past.empty();
    })) << "the catalogue row runs past a 420 px window";
    for (ui::NasChipRowScroll* row : past) {
        EXPECT_FALSE(row->moreBefore());
        ASSERT_TRUE(row->viewport()->graphicsEffect());
        EXPECT_TRUE(row->viewport()->graphicsEffect()->isEnabled());
        row->horizontalScrollBar()->setValue(row->horizontalScrollBar()->maximum());
        EXPECT_TRUE(row->moreBefore());
        EXPECT_FALSE(row->moreAfter());
    }
}

// A phone-wide discover page has one way home, the title bar's: no second home button beside its search field.
TEST_F(NarrowWindowTest, DiscoverShowsOneHomeButtonInAPhoneWideWindow) {
    auto* shell = startSignedIn(true);
    ASSERT_TRUE(shell);
    root->window()->resize(kPhoneWidth, 800);
    shell->open(QStringLiteral("discover"));
    ASSERT_TRUE(spinUntil([&] {
        auto* bar = root->findChild<QWidget*>(QStringLiteral("mediaSearchBar"));
        return bar && bar->isVisible();
    }));
    spinFor(100ms);
    QStringList homes;
    for (QWidget* w : root->findChildren<QWidget*>())
        if (w->isVisible() && w->toolTip() == nas::tr("nav.home")) homes << QString::fromLatin1(w->metaObject()->className());
    EXPECT_EQ(homes.size(), 1) << homes.join(QStringLiteral(", ")).toStdString();
}

// The video duplicates page in the started window: a narrow window's header names the page once, above it; a wide
// window has no such header and the page names itself.
TEST_F(NarrowWindowTest, TheDuplicatesPageIsNamedOnceAtEveryWidth) {
    auto* shell = startSignedIn(true);
    ASSERT_TRUE(shell);
    QWidget* window = root->window();
    window->resize(1200, 800);
    shell->open(QStringLiteral("video"));
    AppNavShell* nav = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (nav = root->findChild<AppNavShell*>()) != nullptr; }));
    nav->select(QStringLiteral("duplicates"));
    const QString title = tr(QStringLiteral("video.duplicate.title"));
    const auto pageTitleShown = [&] {
        QWidget* bar = nullptr;
        for (auto* candidate : root->findChildren<QWidget*>(QStringLiteral("dupAppBar")))
            if (candidate->isVisible()) bar = candidate;
        if (!bar) return std::optional<bool>();
        for (const QLabel* label : bar->findChildren<QLabel*>())
            if (label->isVisible() && label->text() == title) return std::optional<bool>(true);
        return std::optional<bool>(false);
    };
    ASSERT_TRUE(spinUntil([&] { return pageTitleShown().has_value(); }));
    EXPECT_TRUE(spinUntil([&] { return pageTitleShown() == true; })) << "the wide page does not name itself";
    window->resize(kPhoneWidth, 800);
    ASSERT_TRUE(spinUntil([&] { return !shell->isWide() && nav->title() == title; }));
    EXPECT_TRUE(spinUntil([&] { return pageTitleShown() == false; })) << "the page names itself under the window's header that names it";
    window->resize(1200, 800);
    EXPECT_TRUE(spinUntil([&] { return pageTitleShown() == true; }));
}

}  // namespace
}  // namespace nas::frame_test
