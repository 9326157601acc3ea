#include "features/settings/help_page.h"
#include "settings_page_fixture.h"
#include "shell/full_window_route.h"

namespace nas::test {
namespace {

using namespace std::chrono_literals;

class SettingsMaintenanceTest : public SettingsPageTest {
protected:
    void openOnOther() {
        runTask(settings.store.setString("ui.settings.tab", "other"));
        open();
    }
    QString buttonText(const QString& name) { return find<ui::NasButton>(name)->text(); }
};

TEST_F(SettingsMaintenanceTest, CancellingAConfirmationSendsNothing) {
    openOnOther();
    for (const char* button : {"cacheClear", "dbCompact", "serverRestart"}) {
        click(button);
        ASSERT_TRUE(spinUntil([&] { return dialog() != nullptr; })) << button;
        answer(false);
        // The pause gives a wrongly sent request time to reach the server before the count at the
        // end.
        spinFor(30ms);
        EXPECT_TRUE(find<ui::NasButton>(button)->isEnabled()) << button;
    }
    // The prefix covers the three actions at once, so one check after the loop is enough.
    EXPECT_EQ(requestsTo("POST", "/api/v1/system/"), 0);
}

TEST_F(SettingsMaintenanceTest, ARefreshThatCannotReadTheCacheSaysSoAndKeepsTheLastUsage) {
    openOnOther();
    settle();
    ASSERT_EQ(textOf("cacheUsage"), "48.0 MB in 312 files");
    // The knob is set after the usage was read once, so there is a last good value for the failed
    // refresh to keep.
    server.addKnob({"/api/v1/system/cache/info", "GET", 0, 503, R"({"code":"busy","message":"cache unavailable"})"});
    click("settingsRefresh");
    ASSERT_TRUE(spinUntil([&] { return snack().startsWith("Failed: "); })) << snack().toStdString();
    EXPECT_TRUE(snack().contains("cache unavailable")) << snack().toStdString();
    settle();
    EXPECT_EQ(textOf("cacheUsage"), "48.0 MB in 312 files");
}

TEST_F(SettingsMaintenanceTest, ClearingTheCacheReadsTheUsageAgainBeforeItTells) {
    // Before the first answer the usage reads as loading, and the question shows nothing used.
    server.addKnob({"/api/v1/system/cache/info", "GET", 500, std::nullopt, ""});
    runTask(settings.store.setString("ui.settings.tab", "other"));
    // The page is built here without settle(), which would wait for the cache answer and miss the
    // state before it.
    page = new SettingsPage(*session, settings.store, *appearance);
    window = hostPage(page, ui::NasBrightness::light);
    ui::NasSnackHost::install(window.get());
    ASSERT_TRUE(spinUntil([&] { return find("cacheUsage") != nullptr; }));
    EXPECT_EQ(textOf("cacheUsage"), "Loading…");
    click("cacheClear");
    ASSERT_TRUE(spinUntil([&] { return dialog() != nullptr; }));
    EXPECT_EQ(dialog()->findChildren<QLabel*>().size() > 0, true);
    bool shown = false;
    // The usage is one of several labels in the dialog, so they are searched for the exact text.
    for (QLabel* label : dialog()->findChildren<QLabel*>()) shown |= label->text() == "0 B in 0 files";
    EXPECT_TRUE(shown);
    answer(false);
    server.clearKnobs();
    // With the page still waiting for its first cache answer, this returns once that answer is in.
    settle();
    EXPECT_EQ(textOf("cacheUsage"), "48.0 MB in 312 files");

    // Forgetting the earlier requests leaves just those of the clearing, so the list below can be
    // compared whole and in order.
    server.clearRequests();
    click("cacheClear");
    answer(true);
    ASSERT_TRUE(spinUntil([&] { return snack() == "Cache cleared, 48.0 MB freed"; }));
    EXPECT_EQ(targets("/api/v1/system/cache"),
              (std::vector<std::string>{"POST /api/v1/system/cache/clear", "GET /api/v1/system/cache/info"}));
    // The snack can appear a moment before the label is updated.
    spinFor(30ms);
    EXPECT_EQ(textOf("cacheUsage"), "0 B in 0 files");
    EXPECT_TRUE(find<ui::NasButton>("cacheClear")->isEnabled());
}

TEST_F(SettingsMaintenanceTest, CompactionRestartAndTheirFailures) {
    openOnOther();
    click("dbCompact");
    answer(true);
    ASSERT_TRUE(spinUntil([&] { return snack() == "Database compacted, 19.2 MB freed"; }));
    dismissSnack();
    EXPECT_TRUE(find<ui::NasButton>("dbCompact")->isEnabled());

    server.addKnob({"/api/v1/system/restart", "POST", 0, 403, R"({"code":"forbidden","message":"no"})"});
    click("serverRestart");
    answer(true);
    // A 403 is told as a text of the page's own; the server's message "no" is not shown.
    ASSERT_TRUE(spinUntil([&] { return snack() == "Failed: Administrator rights are needed for this"; }));
    dismissSnack();
    EXPECT_TRUE(find<ui::NasButton>("serverRestart")->isEnabled());

    // The refused restart was sent once and not tried again.
    EXPECT_EQ(requestsTo("POST", "/api/v1/system/restart"), 1);
}

// After a restart was requested the button waits, disabled, until the server answers again or is given up on; then
// it is back and the page says which it was.
TEST_F(SettingsMaintenanceTest, TheRestartButtonComesBackWhenTheServerAnswersAgainOrNot) {
    openOnOther();
    // Asking every 20 ms for at most 2 s keeps the case where the server stays away short; the
    // wait of 10 s below leaves room for it.
    page->setRestartWatch({.interval = 20ms, .limit = 2s});
    const struct {
        bool comesBack;
        const char* said;
    } cases[] = {{true, "The server has restarted and answers again"}, {false, "The server did not answer after the restart"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        // The server is away for a while after the restart, or for good.
        server.addKnob({"/health", "GET", 0, 503, R"({"code":"down","message":"restarting"})"});
        // Health requests of the previous case would otherwise count towards the two awaited
        // below.
        server.clearRequests();
        click("serverRestart");
        answer(true);
        ASSERT_TRUE(spinUntil([&] { return requestsTo("GET", "/health") >= 2; }));
        ASSERT_TRUE(spinUntil([&] { return snack() == QString::fromUtf8("Restarting…"); }));
        // The outcome is told in a snack too, so this one is ended first.
        dismissSnack();
        auto* restart = find<ui::NasButton>("serverRestart");
        EXPECT_FALSE(restart->isEnabled()) << "the button waits while the server is away";
        EXPECT_EQ(restart->text(), QString::fromUtf8("Restarting…"));
        // In the other case the knob stays, health keeps answering 503, and the watch runs into
        // its limit.
        if (c.comesBack) server.clearKnobs();
        ASSERT_TRUE(spinUntil([&] { return !page->restarting(); }, 10s));
        EXPECT_TRUE(spinUntil([&] { return snack() == c.said; })) << snack().toStdString();
        EXPECT_EQ(textOf("restartOutcome"), c.said);
        // Found again, since the page may have rebuilt the button when the restart ended.
        restart = find<ui::NasButton>("serverRestart");
        EXPECT_TRUE(restart->isEnabled());
        EXPECT_EQ(restart->text(), "Restart server");
        dismissSnack();
        server.clearKnobs();
    }
}

TEST_F(SettingsMaintenanceTest, UpdateCheckAndSignOut) {
    openOnOther();
    click("updateCheck");
    // The text has no value until the first check is answered.
    ASSERT_TRUE(spinUntil([&] { return page->updateText().has_value(); }));
    spinFor(20ms);
    EXPECT_EQ(textOf("updateText"), "You are up to date");
    knobs([](testserver::SystemKnobs& k) {
        k.updateAvailable = true;
        k.latestVersion = 12;
    });
    click("updateCheck");
    // The earlier result may still be there when the second check starts, so the new text itself
    // is awaited.
    ASSERT_TRUE(spinUntil([&] { return page->updateText() == "Version 12 is available"; }));
    spinFor(20ms);
    EXPECT_EQ(textOf("updateText"), "Version 12 is available");

    click("signOut");
    ASSERT_TRUE(spinUntil([&] { return !session->loggedIn(); })) << "no question asked";
    EXPECT_FALSE(session->token());
}

TEST_F(SettingsMaintenanceTest, TheHelpPageListsSevenCollapsedTopics) {
    openOnOther();
    // click() needs a QAbstractButton; the row is found as a plain widget and clicked directly.
    QTest::mouseClick(find("helpRow"), Qt::LeftButton);
    HelpPage* help = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (help = window->findChild<HelpPage*>()) != nullptr; }));
    const std::vector<HelpTopicTile*> topics = help->topics();
    QStringList titles;
    for (HelpTopicTile* topic : topics) {
        titles << topic->title();
        EXPECT_FALSE(topic->isExpanded());
    }
    // The order counts as well: the indexes used below, 1 and 3, are "Videos" and "Photos".
    EXPECT_EQ(titles, (QStringList{"Getting started", "Videos", "Music", "Photos", "Books and documents", "Files and sync", "Troubleshooting"}));
    topics[1]->setExpanded(true);
    topics[3]->setExpanded(true);
    EXPECT_TRUE(topics[1]->isExpanded());
    EXPECT_TRUE(topics[3]->isExpanded()) << "opening one leaves the others";
    EXPECT_FALSE(topics[0]->isExpanded());
    ASSERT_TRUE(FullWindowRoute::closeRouteOf(help));
}

}  // namespace
}  // namespace nas::test
