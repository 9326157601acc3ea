// The RSS tab over a scripted server: feed lines and switches, the switch outcomes (a failure is not "saved"),
// the add-feed dialog with a chosen folder, the ledger lines, its confirmed clear and the newest-load rule.
#include "features/discover/core/compat/compat_tr.h"
#include "features/discover/discover_folder_choice.h"
#include "features/discover/discover_grid.h"
#include "features/discover/rss/ledger_list.h"
#include "features/discover/rss/rss_tab.h"
#include "features/discover_core/discover_typed_answers.h"
#include "nas_core/detached_task.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/feedback/nas_titled_dialog.h"
#include "nas_ui/inputs/nas_switch.h"
#include "support/page_fixture.h"

#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace nas::test {
namespace {

using namespace nas::discover;
using std::chrono::milliseconds;

// Rows 0, 1 and 2 each carry one special case: size 0, a null task id, and an info hash. A caller
// that wants all three must ask for at least three rows. The usual size, 734003200, is 700 × 1024
// × 1024 bytes, so it reads as 700.0 MB.
Json ledgerAnswer(int rows) {
    Json items = Json::array();
    for (int i = 0; i < rows; ++i)
        items.push_back({{"id", 900 + i}, {"title", "Harbor.Glass.S01E0" + std::to_string(i % 10)}, {"sizeBytes", i == 0 ? 0 : 734003200},
                         {"downloadTaskId", i == 1 ? Json() : Json("t-" + std::to_string(i))}, {"createTime", 1714552215}, {"infoHash", i == 2 ? "abc123" : ""}});
    return Json{{"items", items}};
}

// Member order matters at teardown: the window is declared after the controller, so it and its
// child tab are destroyed while the controller they were given still exists.
class RssTabTest : public ::testing::Test {
protected:
    DiscoverFakeClient fake;
    DiscoverController controller{std::make_shared<DiscoverApiService>()};
    std::unique_ptr<QWidget> window;
    RssTab* tab = nullptr;

    void SetUp() override {
        answerTypedRoutes(*fake.server);
        // The first feed holds its two flags as the number 1 and the text "1", and has an empty
        // folder; the second has no id. The tests below depend on each of these oddities.
        fake.server->on("GET /api/v1/rss/feeds", Json::parse(R"({"items": [
            {"id": 3, "name": "Lantern feed", "urlMasked": "https://feeds.example/rss?key=***", "lastFetchStatus": "ok", "savePath": "", "autoDownload": 1, "immediate": "1"},
            {"name": "Feed without an id", "autoDownload": true}]})"));
        fake.server->on("GET /api/v1/rss/downloaded", ledgerAnswer(3));
        window = std::make_unique<QWidget>();
        window->resize(900, 800);
        tab = new RssTab(controller, window.get());
        tab->resize(900, 800);
        window->show();
        // Feeds, ledger and filter arrive separately, and the tests read all three at once. If the
        // wait fails, the fatal assertion keeps the test body from running on half-loaded data.
        ASSERT_TRUE(spinUntil([&] { return controller.feeds().size() == 2 && controller.ledger().size() == 3 && !controller.filter().empty(); }));
        spinFor(milliseconds(10));
    }
    // The chooser is set through a free function, not on the fixture, so it is reset here to keep
    // one test's choice from reaching the next.
    void TearDown() override { setDiscoverFolderChooser({}); }
};

TEST_F(RssTabTest, FeedLinesAndSwitches) {
    const Json& feed = controller.feeds()[0];
    EXPECT_EQ(RssTab::feedStatusLine(feed), "https://feeds.example/rss?key=*** · ok");
    // This feed's own folder is empty, so the line falls back to the one in the filter. With an
    // empty filter there is nothing to fall back to, and a feed's own folder needs no fallback.
    EXPECT_EQ(RssTab::feedFolderLine(feed, controller.filter()), dtr("discover_rss_dir") + "：/media/films") << "the films folder by default";
    EXPECT_EQ(RssTab::feedFolderLine(feed, Json::object()), dtr("discover_rss_no_dir"));
    EXPECT_EQ(RssTab::feedFolderLine(Json{{"save_path", "/media/rss"}}, controller.filter()), dtr("discover_rss_dir") + "：/media/rss");
    // A missing address leaves its side of the separator empty, while a missing status becomes a
    // dash.
    EXPECT_EQ(RssTab::feedStatusLine(Json::object()), " · -");
    EXPECT_TRUE(RssTab::feedFlag(feed, "auto_download")) << "1 is on";
    EXPECT_FALSE(RssTab::feedFlag(feed, "immediate")) << "\"1\" as text is off";

    const auto autos = tab->feedList()->findChildren<ui::NasSwitch*>("feedAutoDownload");
    ASSERT_EQ(autos.size(), 2);
    EXPECT_TRUE(autos[0]->isEnabled());
    EXPECT_TRUE(autos[0]->isChecked());
    EXPECT_FALSE(autos[1]->isEnabled()) << "a feed without an integer id cannot be switched";

    struct Case {
        std::optional<qint64> applied;
        bool autoDownload;
        QString text;
    };
    // The count picks the text first: 3 with auto-download on reads as submitted, 2 with it off as
    // applied. Zero is still a success and reads as saved; only an empty optional means failure.
    const Case cases[] = {{3, true, dtr("discover_feed_submitted").replace("{n}", "3")},
                          {2, false, dtr("discover_feed_applied").replace("{n}", "2")},
                          {0, true, dtr("discover_saved")},
                          {std::nullopt, true, dtr("discover_save_failed")}};
    for (const Case& c : cases) EXPECT_EQ(RssTab::switchOutcome(c.applied, c.autoDownload), c.text);

    // A fractional count is cut, not rounded: 3.9 comes back as 3.
    fake.server->on("POST /api/v1/rss/feeds/settings", Json{{"applied", 3.9}});
    EXPECT_EQ(runTask(controller.setFeedSettings(*rowId(feed), true, std::nullopt)), 3);
    const Json sent = fake.server->callsTo("POST /api/v1/rss/feeds/settings").back().body;
    EXPECT_EQ(sent["autoDownload"], true);
    // A setting passed as nullopt is left out of the body altogether, so switching one flag sends
    // nothing about the other.
    EXPECT_FALSE(sent.contains("immediate"));
    fake.server->fail("POST /api/v1/rss/feeds/settings", 500, "down");
    // An HTTP failure gives nullopt rather than 0, which is what lets switchOutcome tell it apart
    // from a save that applied to nothing.
    EXPECT_EQ(runTask(controller.setFeedSettings(*rowId(feed), std::nullopt, false)), std::nullopt);
}

TEST_F(RssTabTest, AddFeedWithAChosenFolder) {
    setDiscoverFolderChooser([](QWidget*) -> QCoro::Task<std::optional<QString>> { co_return QString("/media/rss"); });
    fake.server->on("POST /api/v1/rss/feeds", Json{{"ok", true}});
    auto* dialog = new AddFeedDialog(controller, window.get());
    dialog->show();
    dialog->urlField()->setText(" https://feeds.example/rss ");
    runTask(dialog->save());
    Json sent = fake.server->callsTo("POST /api/v1/rss/feeds").back().body;
    // Comparing the whole body also catches extra keys: blank name and folder must be absent, not
    // sent empty. The address is trimmed, and immediate is on unless changed.
    EXPECT_EQ(sent, Json({{"url", "https://feeds.example/rss"}, {"immediate", true}})) << "neither name nor folder";

    auto* second = new AddFeedDialog(controller, window.get());
    second->show();
    second->urlField()->setText("https://feeds.example/b");
    second->nameField()->setText("  Beacon feed ");
    second->setImmediate(false);
    // The folder has to be picked before saving, since the saved body takes it from the dialog's
    // current state.
    runTask(second->pickFolder());
    EXPECT_EQ(second->savePath(), "/media/rss");
    runTask(second->save());
    sent = fake.server->callsTo("POST /api/v1/rss/feeds").back().body;
    EXPECT_EQ(sent["title"], "Beacon feed");
    EXPECT_EQ(sent["savePath"], "/media/rss");
    EXPECT_EQ(sent["immediate"], false);
}

TEST_F(RssTabTest, LedgerLinesDeleteAndConfirmedClear) {
    // The T becomes a space and the seconds are dropped; a time already in that form passes
    // through unchanged.
    EXPECT_EQ(LedgerCard::shownTime("2024-05-01T08:30:15"), "2024-05-01 08:30");
    EXPECT_EQ(LedgerCard::shownTime("2024-05-01 08:30"), "2024-05-01 08:30");
    const Json& ledger = controller.ledger();
    EXPECT_TRUE(LedgerCard::detailLine(ledger[0]).startsWith("- · #t-0 · ")) << "size 0 shows a dash";
    EXPECT_TRUE(LedgerCard::detailLine(ledger[1]).startsWith("700.0 MB · #- · ")) << "no task id shows a dash";
    EXPECT_EQ(tab->ledgerList()->model()->rowCount(), 3);

    fake.server->on("POST /api/v1/rss/downloaded/delete", Json{{"ok", true}});
    // Unlike the clear below, this sends its request without any dialog being answered.
    tab->ledgerList()->deleteRow(1);
    ASSERT_TRUE(spinUntil([&] { return !fake.server->callsTo("POST /api/v1/rss/downloaded/delete").empty(); }));

    // Clear asks first: cancelling clears nothing, confirming clears.
    const auto answer = [&](bool confirm) {
        bool done = false;
        // Detached because the task ends only after the dialog is answered further down; waiting
        // for it here would never finish. The lambda takes its pointers as parameters, not
        // captures, because parameters live in the coroutine frame while the temporary lambda is
        // gone after this statement.
        runDetached([](RssTab* t, bool* d) -> QCoro::Task<void> {
            co_await t->confirmClearLedger();
            *d = true;
        }(tab, &done));
        // Returning false keeps polling until the dialog is on screen; returning true right after
        // the answer makes sure it is given once.
        EXPECT_TRUE(spinUntil([&] {
            auto* dialog = window->findChild<ui::NasTitledDialog*>("ledgerClearDialog");
            if (!dialog || !dialog->isVisible()) return false;
            // Its answer clears: the danger fill.
            EXPECT_EQ(dialog->findChild<ui::NasButton*>("ledgerClearOk")->tone(), ui::NasButton::Tone::destructive);
            if (confirm) dialog->findChild<ui::NasButton*>("ledgerClearOk")->click();
            else dialog->reject();
            return true;
        }));
        // The detached task writes to a local of this lambda, so it must finish before the lambda
        // returns. It also means the checks after each answer see the finished outcome.
        EXPECT_TRUE(spinUntil([&] { return done; }));
    };
    answer(false);
    EXPECT_TRUE(fake.server->callsTo("POST /api/v1/rss/downloaded/clear").empty());
    fake.server->on("POST /api/v1/rss/downloaded/clear", Json{{"ok", true}});
    answer(true);
    // The count covers the whole test, so exactly one request also confirms that the cancelled
    // round sent none later.
    EXPECT_EQ(fake.server->callsTo("POST /api/v1/rss/downloaded/clear").size(), 1u);
}

TEST_F(RssTabTest, OnlyTheNewestFeedAndLedgerLoadsApply) {
    // The first load answers late with an old list; the second, quick one is what stays.
    int asked = 0;
    fake.server->on("GET /api/v1/rss/downloaded", [&asked](const DiscoverCall&) {
        ++asked;
        // The last field is the delay in milliseconds: five rows come after 150, two rows after
        // 10. The fixture loaded three, so a final size of 2 can only come from the second load.
        return asked == 1 ? DiscoverAnswer{200, ledgerAnswer(5), 150} : DiscoverAnswer{200, ledgerAnswer(2), 10};
    });
    runDetached(controller.loadLedger());
    runDetached(controller.loadLedger());
    // A fixed wait beyond 150 ms is needed. Spinning until the size is 2 would stop after the
    // quick answer, before the late one had its chance to overwrite it.
    spinFor(milliseconds(300));
    EXPECT_EQ(controller.ledger().size(), 2u);

    int feedsAsked = 0;
    fake.server->on("GET /api/v1/rss/feeds", [&feedsAsked](const DiscoverCall&) {
        ++feedsAsked;
        // Same race for feeds: three late, one quick, against the fixture's two, so each possible
        // outcome has its own size.
        return feedsAsked == 1 ? DiscoverAnswer{200, Json{{"items", Json::parse(R"([{"id": 1}, {"id": 2}, {"id": 4}])")}}, 150}
                               : DiscoverAnswer{200, Json{{"items", Json::parse(R"([{"id": 1}])")}}, 10};
    });
    runDetached(controller.loadFeeds());
    runDetached(controller.loadFeeds());
    spinFor(milliseconds(300));
    EXPECT_EQ(controller.feeds().size(), 1u);
}

}  // namespace
}  // namespace nas::test
