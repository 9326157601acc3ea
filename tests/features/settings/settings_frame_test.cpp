#include "nas_ui/mobile/nas_app_scaffold.h"
#include "nas_core/i18n.h"
#include "nas_ui/mobile/nas_tab_bar.h"
#include "nas_ui/navigation/nas_side_nav.h"
#include "nas_ui/inputs/nas_dropdown.h"
#include "settings_page_fixture.h"

#include <QScrollArea>
#include <QScrollBar>

namespace nas::test {
namespace {

using namespace std::chrono_literals;

TEST_F(SettingsPageTest, FirstOpeningShowsTheServerSectionAndLoadsItsDataButNotTheLog) {
    open();
    EXPECT_EQ(page->tab(), "server");
    EXPECT_TRUE(find("serverCard") && find("llmCard") && find("connectionCard"));
    // At least its usual width, and wide enough for every section's name whole.
    auto* nav = find<ui::NasSideNav>("settingsSideNav");
    EXPECT_GE(nav->width(), 128);
    for (const char* key : {"settings.nav.server", "settings.nav.appearance", "settings.nav.logs", "settings.nav.other"}) {
        // section('.', 2) keeps what follows the second dot, so "settings.nav.server" gives the
        // navigation id "server".
        const QString id = QString::fromLatin1(key).section('.', 2);
        EXPECT_EQ(nav->shownLabel(id), nas::tr(QLatin1String(key))) << key;
    }
    EXPECT_EQ(requestsTo("GET", "/api/v1/system/settings"), 1);
    EXPECT_EQ(requestsTo("GET", "/api/v1/system/tls"), 1);
    EXPECT_EQ(requestsTo("GET", "/api/v1/system/cache/info"), 1);
    // The log is loaded when its section is shown, so opening on the server section must leave
    // this count at zero.
    EXPECT_EQ(requestsTo("GET", "/api/v1/system/logs"), 0);
}

TEST_F(SettingsPageTest, TheSectionAndTheCollapsedNavigationAreRemembered) {
    open();
    page->selectTab("appearance");
    ASSERT_TRUE(spinUntil([&] { return find("appearanceCard") != nullptr; }));
    EXPECT_EQ(settings.store.getString("ui.settings.tab"), "appearance");
    // Choosing the current section again changes and loads nothing.
    const int before = callsBesideTheFeed();
    page->selectTab("appearance");
    spinFor(50ms);
    EXPECT_EQ(callsBesideTheFeed(), before);

    page->toggleNavCollapsed();
    // The navigation is looked up on each try, since collapsing may replace the widget; a pointer
    // taken before the toggle could be stale.
    ASSERT_TRUE(spinUntil([&] { auto* nav = find<ui::NasSideNav>("settingsSideNav"); return nav && nav->width() == 56; }));
    EXPECT_EQ(settings.store.getBool("ui.nav.collapsed.settings"), true);
    EXPECT_EQ(settings.fileJson()["ui.nav.collapsed.settings"], true);

    // A new page (as after a restart) opens where the last one was left.
    window.reset();
    spinFor(30ms);
    open();
    EXPECT_EQ(page->tab(), "appearance");
    EXPECT_TRUE(page->navCollapsed());
    EXPECT_EQ(find<ui::NasSideNav>("settingsSideNav")->width(), 56);

    // A stored value that is not a section or not a boolean counts as none.
    window.reset();
    // Both values are written while no page exists, so the page opened next is the first to read
    // them. "accounts" is a string but no section, and "yes" is a string where a boolean belongs;
    // the page falls back to "server" and to the open navigation.
    runTask(settings.store.setString("ui.settings.tab", "accounts"));
    runTask(settings.store.setString("ui.nav.collapsed.settings", "yes"));
    open();
    EXPECT_EQ(page->tab(), "server");
    EXPECT_FALSE(page->navCollapsed());
}

TEST_F(SettingsPageTest, OpeningOnTheLogLoadsItOnceAndRefreshFollowsTheSection) {
    runTask(settings.store.setString("ui.settings.tab", "logs"));
    open();
    EXPECT_EQ(requestsTo("GET", "/api/v1/system/logs"), 1);
    // Choosing the section that is already open must not start a second load, hence the unchanged
    // count after the pause.
    page->selectTab("logs");
    spinFor(50ms);
    EXPECT_EQ(requestsTo("GET", "/api/v1/system/logs"), 1);

    struct Case {
        const char* tab;
        std::string request;  // empty: nothing
    };
    for (const Case& c : {Case{"logs", "/api/v1/system/logs"}, Case{"appearance", ""}, Case{"other", "/api/v1/system/cache/info"},
                          Case{"server", "/api/v1/system/settings"}}) {
        page->selectTab(c.tab);
        // settle() returns at once if a load has not begun yet, so the pause first gives the
        // section's own load time to start. Otherwise that load could be counted as a result of
        // the refresh.
        spinFor(50ms);
        settle();
        const size_t before = server.requests().size();
        click("settingsRefresh");
        settle();
        std::vector<std::string> sent;
        for (const auto& r : server.requests()) sent.push_back(r.target);
        // The server's list keeps growing, so the entries up to the click are cut off. With 12
        // requests before and 14 after, the last 2 remain.
        sent.erase(sent.begin(), sent.begin() + qsizetype(before));
        // Event feed requests can arrive at a moment unrelated to the click, and one of them would
        // fail the "appearance" case, which expects nothing.
        std::erase_if(sent, [](const std::string& target) { return target.rfind("/api/v1/events/", 0) == 0; });
        if (c.request.empty()) {
            EXPECT_TRUE(sent.empty()) << c.tab;
        } else {
            ASSERT_FALSE(sent.empty()) << c.tab;
            // Only the first request is compared, and by its start: a refresh may send several,
            // and the log's target carries a query.
            EXPECT_EQ(sent.front().rfind(c.request, 0), 0u) << c.tab;
        }
    }
}

TEST_F(SettingsPageTest, ANarrowWindowUsesBottomTabs) {
    open(QSize(420, 820));
    auto* scaffold = find<ui::NasAppScaffold>("settingsCompactFrame");
    ASSERT_TRUE(scaffold);
    EXPECT_FALSE(find("settingsSideNav"));
    ASSERT_TRUE(scaffold->tabBar());
    scaffold->tabBar()->tap(2);  // the log
    // The tab name can change before the card is on show, so both are awaited.
    ASSERT_TRUE(spinUntil([&] { return page->tab() == "logs" && find("logsCard") != nullptr; }));
    settle();
    EXPECT_EQ(requestsTo("GET", "/api/v1/system/logs"), 1);
    // Widening the window brings the side navigation back.
    window->resize(1200, 800);
    ASSERT_TRUE(spinUntil([&] { return find("settingsSideNav") != nullptr; }));
}

TEST_F(SettingsPageTest, NoTabScrollsSidewaysInANarrowWindow) {
    open(QSize(420, 820));
    // The four indexes stand for server, appearance, logs and other, in the order of the bottom
    // tabs.
    for (int tab = 0; tab < 4; ++tab) {
        // Found again each time: a section may build the frame anew.
        auto* scaffold = find<ui::NasAppScaffold>("settingsCompactFrame");
        ASSERT_TRUE(scaffold && scaffold->tabBar());
        scaffold->tabBar()->tap(tab);
        settle();
        auto* body = find<QScrollArea>("settingsBody");
        ASSERT_TRUE(body);
        // A horizontal maximum of 0 means the content fits the viewport. On failure the message
        // gives the width the content asks for and the width it has.
        EXPECT_EQ(body->horizontalScrollBar()->maximum(), 0) << page->tab().toStdString() << ": the content asks for "
                                                            << body->widget()->minimumSizeHint().width() << " px of "
                                                            << body->viewport()->width();
    }
}

TEST_F(SettingsPageTest, ChoosingALanguageTranslatesThePageAndIsStored) {
    runTask(settings.store.setString("ui.settings.tab", "appearance"));
    // The low window makes the tab overflow, so that there is something to scroll.
    open(QSize(1200, 520));
    // The language card is far down the tab: the page comes back where the person had scrolled to.
    auto* body = find<QScrollArea>("settingsBody");
    ASSERT_TRUE(body);
    ASSERT_GT(body->verticalScrollBar()->maximum(), 100);
    // The middle lies away from both ends, so a page that jumped to the top or the bottom would
    // not pass. The check above demands a maximum over 100, which puts this at 50 or more.
    const int place = body->verticalScrollBar()->maximum() / 2;
    body->verticalScrollBar()->setValue(place);
    auto* language = find<ui::NasDropdown>("localeDropdown");
    ASSERT_TRUE(language);
    EXPECT_EQ(textOf("localeCode"), "en-US");
    language->setCurrentIndex(language->findData("zh-CN"));
    // The signal is emitted by hand to stand in for a person's choice; setting the index only
    // moves the selection.
    emit language->activated(language->currentIndex());
    ASSERT_TRUE(spinUntil([&] { return I18n::instance().locale() == "zh-CN"; }));
    EXPECT_EQ(settings.store.getString("ui.locale"), "zh-CN");
    ASSERT_TRUE(spinUntil([&] { return textOf("localeCode") == "zh-CN"; }));
    auto* nav = find<ui::NasSideNav>("settingsSideNav");
    ASSERT_TRUE(nav);
    EXPECT_EQ(nav->shownLabel("appearance"), QString::fromUtf8("外观"));
    EXPECT_EQ(find("appearanceCard")->findChild<QLabel*>("cardTitle")->text(), QString::fromUtf8("外观"));
    // The scroll area is found anew on each try, because the translated page may have a new one
    // and its position may be restored a little later.
    EXPECT_TRUE(spinUntil([&] { return find<QScrollArea>("settingsBody")->verticalScrollBar()->value() == place; }))
        << find<QScrollArea>("settingsBody")->verticalScrollBar()->value() << " of " << find<QScrollArea>("settingsBody")->verticalScrollBar()->maximum();
}

}  // namespace
}  // namespace nas::test
