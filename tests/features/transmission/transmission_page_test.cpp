/*
 * Drives the torrent page in a real window against the test server, whose scripted TorrentDaemon
 * supplies the listings and takes the actions. A typical test scripts the daemon, opens the page,
 * clicks or waits, and then compares the rows, selection and snack text with what the page should
 * show, and the server's request log with what it should have sent. The page learns of a new
 * script only with its next listing, so tests ask for one or wait for a tick. Most tests open with
 * a one-hour interval, which keeps ticks out of their request counts.
 */
#include "features/transmission/torrent_row.h"
#include "features/transmission/transmission_page.h"
#include "nas_core/api/json/json_parse.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/feedback/nas_confirm_dialog.h"
#include "nas_ui/images/nas_cover_image.h"
#include "nas_ui/images/nas_image_loader.h"
#include "nas_ui/feedback/nas_snack.h"
#include "nas_ui/feedback/nas_states.h"
#include "support/language_switch.h"
#include "support/page_fixture.h"
#include "testserver/routes/torrent_daemon.h"
#include "testserver/tokens.h"

#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QWheelEvent>
#include <QTest>

namespace nas::test {
namespace {

using namespace std::chrono_literals;
using testserver::TorrentDaemon;

// Builds one listing entry with the least the page needs. A hash "d4" gets the name "Name d4", and
// the keys in extra are merged last, so they can replace the defaults.
Json torrent(const char* hash, int status, double percent, Json extra = Json::object()) {
    Json t = {{"hash", hash}, {"name", std::string("Name ") + hash}, {"status", status}, {"percent", percent}};
    t.update(extra);
    return t;
}

class TransmissionPageTest : public SignedInPageTest {
protected:
    std::unique_ptr<QWidget> window;
    // A QPointer turns null once the page is destroyed with its window, so it does not dangle
    // between two rounds of a test.
    QPointer<TransmissionPage> page;
    // The lambda captures the fixture, not a session: members are constructed before SetUp() runs,
    // and the address and headers are read from the session current at the time of the call.
    ui::NasImageLoader posters{[this] { return ui::NasImageLoader::Session{QUrl(session->baseUrl()), session->authHeaders()}; }, {}};

    void TearDown() override {
        // The page holds references to the session and to the poster loader, so it has to go
        // before the base class tears down. The short spin lets pending events run out first.
        window.reset();
        spinFor(50ms);
        SignedInPageTest::TearDown();
    }

    template <class F>
    auto daemon(F edit) {
        // The edit runs under the server's mutex because the daemon's state is shared with the
        // request handlers. The auto return type hands back a copy, so no reference to that state
        // outlives the lock.
        std::lock_guard lock(server.state().mutex);
        return edit(server.state().slot<TorrentDaemon>());
    }
    // Replaces the daemon's whole list; torrents left out are gone from the next listing.
    void script(std::vector<Json> torrents) {
        daemon([&](TorrentDaemon& d) { d.torrents = std::move(torrents); });
    }

    int requestsTo(const std::string& target) {
        int n = 0;
        // Only an exact target counts, so the listing's count leaves out calls to the action path
        // below it. The log covers the whole test, which is why callers compare with an earlier
        // count.
        for (const auto& r : server.requests()) n += r.target == target;
        return n;
    }
    // Bodies come in the order of the log, from the start of the test, so index 0 is the first
    // action the test sent.
    std::vector<Json> actionBodies() {
        std::vector<Json> out;
        for (const auto& r : server.requests())
            if (r.target == "/api/v1/pt/torrents/action") out.push_back(parseJson(r.body));
        return out;
    }

    // Makes the page, hosts it and waits for its first listing. The window must exist before the
    // snack host can be installed in it. A test that opens twice resets the window first, so that
    // the earlier page is gone.
    void open(std::chrono::milliseconds interval = 1h, ui::NasBrightness brightness = ui::NasBrightness::light) {
        page = new TransmissionPage(*session, interval, &posters);
        window = hostPage(page, brightness, QSize(900, 760));
        ui::NasSnackHost::install(window.get());
        settle();
    }
    // Waits for the listing in flight and the redraw that follows it.
    void settle() {
        // A failed assertion in a helper leaves only the helper; the test that called it runs on.
        ASSERT_TRUE(spinUntil([&] { return !page->loading(); }));
        spinFor(30ms);
    }
    void relist() {
        // The count is taken before refresh(), so the wait needs both a new request in the log and
        // a page that has finished loading. Waiting for loading() alone could end before the
        // request had reached the server.
        const int before = requestsTo("/api/v1/pt/torrents");
        page->refresh();
        ASSERT_TRUE(spinUntil([&] { return requestsTo("/api/v1/pt/torrents") > before && !page->loading(); }));
        spinFor(30ms);
    }

    // Null when no row carries the hash, which is how tests check that a torrent is hidden.
    TorrentRow* row(const QString& hash) { return page->findChild<TorrentRow*>("torrentRow:" + hash); }
    QStringList rowsIn(const char* section) {
        QStringList hashes;
        auto* box = page->findChild<QWidget*>(QStringLiteral("section:") + section);
        // A marker entry tells a missing section from one that has no rows.
        if (!box) return {"<no section>"};
        // Everything after the first colon is the hash: "torrentRow:d4" gives "d4".
        for (auto* r : box->findChildren<TorrentRow*>()) hashes << r->objectName().section(':', 1);
        return hashes;
    }
    void click(const QString& name) {
        // The search starts at the window and not at the page, so it also finds buttons outside
        // the page.
        auto* widget = window->findChild<QAbstractButton*>(name);
        ASSERT_TRUE(widget) << name.toStdString();
        QTest::mouseClick(widget, Qt::LeftButton);
        spinFor(30ms);
    }
    ui::NasConfirmDialog* dialog() {
        // Only a visible dialog counts, so one that was closed but not yet deleted is passed over.
        for (auto* d : window->findChildren<ui::NasConfirmDialog*>())
            if (d->isVisible()) return d;
        return nullptr;
    }
    QString snack() { return ui::NasSnackHost::of(page)->currentText(); }
};

TEST_F(TransmissionPageTest, TorrentsAreGroupedBySectionAndUnknownStatusesAreHidden) {
    // Covers each status with a section, 0 to 6, and one on either side of that range. "err" has a
    // downloading status together with an error, to show that the error changes its text but not
    // its section.
    script({torrent("s0", 0, 0.25, {{"sizeBytes", 1536}}), torrent("q1", 1, 0), torrent("v2", 2, 0), torrent("q3", 3, 0),
            torrent("d4", 4, 0.5, {{"sizeBytes", 50 * 1024 * 1024}, {"rateDownload", 0}, {"title", "  Half Done  "}}), torrent("q5", 5, 1),
            torrent("u6", 6, 1, {{"uploadRatio", 1.234}, {"rateUpload", 2048}}), torrent("x7", 7, 0.3), torrent("neg", -1, 0),
            torrent("err", 4, 0.1, {{"error", "You already are downloading the same torrent"}})});
    open();
    // Within a section the rows keep the daemon's order.
    EXPECT_EQ(rowsIn("downloading"), (QStringList{"q1", "v2", "q3", "d4", "err"}));
    EXPECT_EQ(rowsIn("paused"), QStringList{"s0"});
    EXPECT_EQ(rowsIn("uploading"), (QStringList{"q5", "u6"}));
    EXPECT_FALSE(row("x7"));
    EXPECT_FALSE(row("neg"));
    EXPECT_EQ(page->findChild<QWidget*>("section:downloading")->findChild<QLabel*>("sectionCount")->text(), "5");

    EXPECT_EQ(row("d4")->findChild<QLabel*>("torrentTitle")->text(), "Half Done");
    EXPECT_EQ(row("d4")->statusText(), QString::fromUtf8("50.0% · ↓ 0 B/s · 50.0 MB"));
    EXPECT_EQ(row("s0")->statusText(), QString::fromUtf8("Paused · 25.0% · 1.5 KB"));
    EXPECT_EQ(row("u6")->statusText(), QString::fromUtf8("Completed · Ratio 1.23 · ↑ 2.0 KB/s"));
    // The error takes the place of the whole status line, so no percentage or speed is shown.
    EXPECT_EQ(row("err")->statusText(), "This torrent is already being downloaded");
    EXPECT_EQ(page->modeLabel(), "Using the built-in download client");
    // A paused row offers start, the others pause.
    EXPECT_EQ(row("s0")->findChild<ui::NasIconButton*>("torrentPlayPause:s0")->icon(), ui::NasIcon::playArrow);
    EXPECT_EQ(row("d4")->findChild<ui::NasIconButton*>("torrentPlayPause:d4")->icon(), ui::NasIcon::pause);
}

TEST_F(TransmissionPageTest, EmptyListingsExplainThemselves) {
    struct Case {
        bool ok;
        std::string message;
        const char* detail;
    };
    // The server's message is shown only when the listing is not ok and there is a message to
    // show. A refusal without one falls back to the ordinary hint.
    for (const Case& c : {Case{true, "", "Downloads started from the tracker pages appear here"},
                          Case{false, "transmission not configured", "The server said: transmission not configured"},
                          Case{false, "", "Downloads started from the tracker pages appear here"}}) {
        daemon([&](TorrentDaemon& d) {
            d.torrents.clear();
            d.ok = c.ok;
            d.message = c.message;
        });
        open();
        auto* empty = page->findChild<ui::NasEmptyState*>("torrentEmpty");
        ASSERT_TRUE(empty);
        EXPECT_EQ(empty->detailLabel()->text(), c.detail);
        EXPECT_EQ(page->daemonOk(), c.ok);
        // The uploading section and its hint stay.
        EXPECT_TRUE(page->findChild<QWidget*>("section:uploading"));
        EXPECT_FALSE(page->findChild<QWidget*>("section:downloading"));
        window.reset();
    }
}

TEST_F(TransmissionPageTest, SelectAllTakesOnlyShownTorrentsSoRemovalWithDataSparesHiddenOnes) {
    // Status 9 has no section, so "hidden" is listed by the daemon but gets no row.
    script({torrent("d1", 4, 0.2), torrent("p1", 0, 0.4), torrent("u1", 6, 1), torrent("hidden", 9, 0.5)});
    open();
    QTest::mouseClick(row("p1")->findChild<QLabel*>("torrentTitle"), Qt::LeftButton);
    spinFor(30ms);
    EXPECT_EQ(page->selection(), QStringList{"p1"});
    ASSERT_TRUE(page->findChild<QWidget*>("torrentBatchBar"));
    EXPECT_EQ(page->findChild<QLabel*>("torrentSelectedCount")->text(), "Selected: 1");
    EXPECT_TRUE(row("p1")->isSelected());

    click("batchSelectAll");
    // "p1" was picked first yet comes second now: selecting all builds the order anew instead of
    // adding to the earlier picks.
    EXPECT_EQ(page->selection(), (QStringList{"d1", "p1", "u1"}));
    click("batchRemove");
    ASSERT_TRUE(dialog());
    dialog()->findChild<QCheckBox*>("removeFilesCheck")->click();
    QTest::mouseClick(dialog()->confirmButton(), Qt::LeftButton);
    // The selection is cleared only after the action succeeds, so waiting for the request alone
    // would be too early for the checks below.
    ASSERT_TRUE(spinUntil([&] { return actionBodies().size() == 1 && page->selection().isEmpty(); }));
    EXPECT_EQ(actionBodies().at(0), parseJson(R"({"hashes":["d1","p1","u1"],"action":"remove","deleteLocalData":true})"));
    // torrents() also holds entries without a row, so one of the four is left after three were
    // removed.
    ASSERT_TRUE(spinUntil([&] { return page->torrents().size() == 1; }));
    EXPECT_EQ(page->torrents().at(0).hash, "hidden");
    EXPECT_FALSE(page->findChild<QWidget*>("torrentBatchBar"));
    EXPECT_FALSE(window->findChild<QWidget*>("torrentRemovalProgress"));

    page->selectAll();  // only the hidden torrent is left
    EXPECT_TRUE(page->selection().isEmpty());
}

TEST_F(TransmissionPageTest, SelectedTorrentThatBecomesHiddenLeavesTheSelection) {
    script({torrent("a", 4, 0.2), torrent("b", 4, 0.2)});
    open();
    page->toggleSelected("a");
    page->toggleSelected("b");
    // "b" is still in the daemon's list but its new status has no section. It has to leave the
    // selection, or a batch action would reach a torrent the user cannot see.
    script({torrent("a", 4, 0.2), torrent("b", 11, 0.2)});
    relist();
    EXPECT_EQ(page->selection(), QStringList{"a"});
}

TEST_F(TransmissionPageTest, RemovalAsksFirstAndKeepsDataUnlessTicked) {
    script({torrent("d1", 4, 0.2), torrent("d2", 4, 0.3)});
    open();
    click("torrentRemove:d1");
    ASSERT_TRUE(dialog());
    EXPECT_FALSE(dialog()->findChild<QCheckBox*>("removeFilesCheck")->isChecked());
    // The question names the torrent it removes, and no other.
    QStringList texts;
    for (const QLabel* label : dialog()->panel()->findChildren<QLabel*>()) texts << label->text();
    EXPECT_TRUE(texts.join('\n').contains("Name d1")) << texts.join(" | ").toStdString();
    EXPECT_FALSE(texts.join('\n').contains("Name d2"));
    QTest::mouseClick(dialog()->cancelButton(), Qt::LeftButton);
    // Time for a request to arrive if cancelling had sent one by mistake.
    spinFor(100ms);
    EXPECT_TRUE(actionBodies().empty());

    click("torrentRemove:d1");
    ASSERT_TRUE(dialog());
    QTest::mouseClick(dialog()->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] { return page->torrents().size() == 1; }));
    // The choice to keep the data is sent as an explicit false, not by leaving the key out.
    EXPECT_EQ(actionBodies().at(0), parseJson(R"({"hashes":["d1"],"action":"remove","deleteLocalData":false})"));
    EXPECT_TRUE(row("d2"));
}

TEST_F(TransmissionPageTest, RemovalProgressStaysUpUntilTheServerAnswers) {
    script({torrent("d1", 4, 0.2)});
    open();
    // The delay keeps the action under way long enough to find the progress panel and try to close
    // it.
    server.addKnob({.pathRegex = "/api/v1/pt/torrents/action", .latencyMs = 600});
    bool finished = false;
    // The coroutine takes parameters instead of captures because the lambda is a temporary:
    // captures would die with it at the first suspension, while parameters live in the coroutine's
    // frame. Only done is a reference, so the test waits for it before leaving.
    [](TransmissionPage* p, QStringList hashes, bool& done) -> QCoro::Task<void> {
        co_await p->runAction(hashes, QStringLiteral("remove"), true);
        done = true;
    }(page, QStringList{"d1"}, finished);
    QWidget* progress = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (progress = window->findChild<QWidget*>("torrentRemovalProgress")) && progress->isVisible(); }));
    QTest::mouseClick(progress, Qt::LeftButton, {}, QPoint(5, 5));  // outside its panel
    // Neither a click beside the panel nor Escape may close it while the removal is running.
    QTest::keyClick(progress, Qt::Key_Escape);
    spinFor(100ms);
    EXPECT_TRUE(window->findChild<QWidget*>("torrentRemovalProgress"));
    ASSERT_TRUE(spinUntil([&] { return finished; }));
    EXPECT_FALSE(window->findChild<QWidget*>("torrentRemovalProgress"));
    EXPECT_TRUE(page->torrents().empty());
}

TEST_F(TransmissionPageTest, PauseAndResumeRowsClearTheSelection) {
    daemon([](TorrentDaemon& d) {
        d.torrents.clear();
        // These entries carry a state and a start time in place of a fixed status. Three started
        // at the epoch and "r4" starts now, so that later only "r4" is expected under downloading.
        for (const char* h : {"r1", "r2", "r3", "r4"}) d.torrents.push_back({{"hash", h}, {"name", h}, {"state", "downloading"}, {"startMs", 0}});
        d.torrents.back()["startMs"] = testserver::nowMillis();
    });
    open();
    for (const char* h : {"r1", "r2", "r3"}) page->toggleSelected(h);
    spinFor(30ms);
    // "r4" is not among the three selected torrents, yet a successful action on its row clears the
    // selection all the same.
    click("torrentPlayPause:r4");
    // The row can be missing for a moment while the list is redrawn, so it is looked up in each
    // round and checked for null.
    ASSERT_TRUE(spinUntil([&] { return row("r4") && row("r4")->statusText().startsWith("Paused"); }));
    EXPECT_TRUE(page->selection().isEmpty());
    EXPECT_EQ(rowsIn("paused"), QStringList{"r4"});
    click("torrentPlayPause:r4");
    ASSERT_TRUE(spinUntil([&] { return rowsIn("downloading") == QStringList{"r4"}; }));
    // Pause and resume carry no deleteLocalData key; the removal bodies do.
    EXPECT_EQ(actionBodies().at(0), parseJson(R"({"hashes":["r4"],"action":"pause"})"));
    EXPECT_EQ(actionBodies().at(1), parseJson(R"({"hashes":["r4"],"action":"resume"})"));

    // The bar acts on the selection in the order it was picked.
    page->toggleSelected("r3");
    page->toggleSelected("r4");
    spinFor(30ms);
    click("batchPause");
    ASSERT_TRUE(spinUntil([&] { return actionBodies().size() == 3 && page->selection().isEmpty(); }));
    EXPECT_EQ(actionBodies().at(2), parseJson(R"({"hashes":["r3","r4"],"action":"pause"})"));
}

TEST_F(TransmissionPageTest, FailedActionsAreReportedAndTheListIsReread) {
    struct Case {
        std::string refusal;          // the daemon's answer ok false with this message
        std::optional<int> status;    // or the server fails the call
        const char* shown;
    };
    // Two different daemon messages, a timeout and an aborted call, lead to the same text. Other
    // refusals are quoted, and an HTTP failure shows its status together with the message from the
    // body.
    const Case cases[] = {
        {"daemon busy", {}, "Action failed: The server said: daemon busy"},
        {"rpc timeout", {}, "Action failed: The download client did not answer in time"},
        {"call aborted", {}, "Action failed: The download client did not answer in time"},
        {"", 502, "Action failed: The server answered with an error (HTTP 502). The server said: daemon down"},  // not the debug form
    };
    script({torrent("d1", 4, 0.2)});
    for (const Case& c : cases) {
        open();
        page->toggleSelected("d1");
        daemon([&](TorrentDaemon& d) { d.failNextAction = c.refusal; });
        if (c.status) server.addKnob({.pathRegex = "/api/v1/pt/torrents/action", .status = c.status, .body = R"({"code":"bad_gateway","message":"daemon down"})"});
        // Counted after opening, so the check below proves that the failed action itself led to
        // another listing.
        const int listings = requestsTo("/api/v1/pt/torrents");
        runTask(page->runAction({"d1"}, "remove"));
        EXPECT_EQ(snack(), c.shown);
        EXPECT_GT(requestsTo("/api/v1/pt/torrents"), listings);
        EXPECT_EQ(page->selection(), QStringList{"d1"});  // only success clears it
        EXPECT_FALSE(window->findChild<QWidget*>("torrentRemovalProgress"));
        // Knobs stay on the server until they are cleared, and the next round needs a first
        // listing and an action of its own.
        server.clearKnobs();
        window.reset();
    }
}

TEST_F(TransmissionPageTest, NewlyCompletedTorrentsAskForOneSyncPerListing) {
    // Reads the daemon's counter under its lock; the count runs on over the whole test.
    const auto syncCalls = [&] { return daemon([](TorrentDaemon& d) { return d.syncStatusCalls; }); };
    script({torrent("a", 4, 0.5)});
    open();
    spinFor(100ms);
    EXPECT_EQ(syncCalls(), 0);
    // Three torrents are complete at once, two of them never seen before and one above 100
    // percent, and together they cause a single call.
    script({torrent("a", 6, 1), torrent("b", 6, 1.0), torrent("c", 6, 1.2)});
    relist();
    ASSERT_TRUE(spinUntil([&] { return syncCalls() == 1; }));
    relist();
    spinFor(100ms);
    EXPECT_EQ(syncCalls(), 1);  // still complete: no new call
    // "b" has to be missing from one full listing before it returns. Without the relist in
    // between, the page would not see the gap and would not count it as newly completed.
    script({torrent("a", 6, 1), torrent("c", 6, 1.2)});
    relist();
    script({torrent("a", 6, 1), torrent("b", 6, 1), torrent("c", 6, 1.2)});
    relist();
    ASSERT_TRUE(spinUntil([&] { return syncCalls() == 2; }));  // b came back complete
    spinFor(100ms);
    EXPECT_EQ(syncCalls(), 2);
}

TEST_F(TransmissionPageTest, FirstListingWithACompleteTorrentSyncsOnce) {
    // No script is set here, so the page starts with the daemon's own list. A torrent already
    // complete in the first listing counts as newly completed.
    open();  // the seeded daemon has one finished torrent
    ASSERT_TRUE(spinUntil([&] { return daemon([](TorrentDaemon& d) { return d.syncStatusCalls; }) == 1; }));
}

TEST_F(TransmissionPageTest, WebInterfaceOpensOnlyOnThisServer) {
    struct Case {
        bool ready;
        std::string path;
        bool browserOpens;
        QString expectedUrl;
        const char* snack;
    };
    const QString base = server.baseUrl();
    // The expected address is empty where nothing may be opened, and the snack is null where
    // nothing should be said. In the last case the address is right but the browser refuses, so
    // both are checked.
    const Case cases[] = {
        {true, "/transmission/web/", true, base + "/transmission/web/?t=webui-ticket-1", nullptr},
        {true, "", true, base + "/transmission/web/?t=webui-ticket-1", nullptr},
        {false, "/transmission/web/", true, {}, "The web interface is not available"},
        {true, "//evil.example/web/", true, {}, "The server gave a web interface address outside this server; it was not opened"},
        {true, "http://evil.example/web/", true, {}, "The server gave a web interface address outside this server; it was not opened"},
        {true, "/transmission/web/", false, base + "/transmission/web/?t=webui-ticket-1", "Could not open the browser"},
    };
    for (const Case& c : cases) {
        daemon([&](TorrentDaemon& d) {
            d.webReady = c.ready;
            d.webPath = c.path;
        });
        open();
        // The recorder outlives each page, so addresses from the round before would spoil the
        // count.
        dialogs->openedUrls.clear();
        dialogs->openUrlResult = c.browserOpens;
        click("torrentWebUi");
        if (c.expectedUrl.isEmpty()) {
            EXPECT_TRUE(dialogs->openedUrls.isEmpty()) << c.path;
        } else {
            ASSERT_EQ(dialogs->openedUrls.size(), 1) << c.path;
            EXPECT_EQ(dialogs->openedUrls.at(0).toString(QUrl::FullyEncoded), c.expectedUrl);
        }
        EXPECT_EQ(snack(), c.snack ? QString::fromUtf8(c.snack) : QString()) << c.path;
        window.reset();
    }
}

TEST_F(TransmissionPageTest, PullingAtTheTopListsAgain) {
    open();
    auto* viewport = page->findChild<QScrollArea*>("torrentScroll")->viewport();
    // Sends a wheel event straight to the viewport; a positive dy scrolls up, which at the top of
    // the list counts as pulling.
    const auto wheel = [&](int dy) {
        QWheelEvent event(QPointF(50, 50), viewport->mapToGlobal(QPointF(50, 50)), {}, QPoint(0, dy), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(viewport, &event);
    };
    const int before = requestsTo("/api/v1/pt/torrents");
    // One notch of 120 is too little to list again. The notch down ends that pull, so the third
    // starts from zero, and only the fourth makes two in a row, 240 in all.
    wheel(120);
    wheel(-120);  // scrolling down ends the pull
    wheel(120);
    spinFor(100ms);
    EXPECT_EQ(requestsTo("/api/v1/pt/torrents"), before);
    wheel(120);
    ASSERT_TRUE(spinUntil([&] { return requestsTo("/api/v1/pt/torrents") == before + 1; }));
}

TEST_F(TransmissionPageTest, RefreshesOnItsIntervalUntilItIsGone) {
    open(120ms);
    // The fourth request can only come from the timer, since the test asks for no refresh itself.
    ASSERT_TRUE(spinUntil([&] { return requestsTo("/api/v1/pt/torrents") >= 4; }));
    // Gone between listings, so that every listing it asked for has reached the server.
    ASSERT_TRUE(spinUntil([&] { return page->listingsInFlight() == 0; }));
    window.reset();
    const int after = requestsTo("/api/v1/pt/torrents");
    // More than three intervals of 120 ms, so a timer that was still running would show in the
    // count.
    spinFor(400ms);
    EXPECT_EQ(requestsTo("/api/v1/pt/torrents"), after);
}

// Behind another page of the window it lists nothing; back in front it lists at once.
TEST_F(TransmissionPageTest, RefreshesOnlyWhileShown) {
    // The page is built by hand because open() hosts it directly, and this test needs a second
    // page to put in front of it.
    auto* stack = new QStackedWidget;
    auto* other = new QWidget;
    page = new TransmissionPage(*session, 40ms, &posters);
    stack->addWidget(page);
    stack->addWidget(other);
    window = hostPage(stack, ui::NasBrightness::light, QSize(900, 760));
    ASSERT_TRUE(spinUntil([&] { return requestsTo("/api/v1/pt/torrents") >= 3; }));

    stack->setCurrentWidget(other);
    // A listing under way answers (and so has reached the server).
    ASSERT_TRUE(spinUntil([&] { return page->listingsInFlight() == 0; }));
    const int hidden = requestsTo("/api/v1/pt/torrents");
    spinFor(400ms);  // ten ticks' worth
    EXPECT_EQ(requestsTo("/api/v1/pt/torrents"), hidden);

    // A hash that was not in any earlier listing, so its row proves that the page listed again
    // after it came back.
    script({torrent("back", 4, 0.5)});
    stack->setCurrentWidget(page);
    EXPECT_TRUE(spinUntil([&] { return row("back") != nullptr; }));
}

TEST_F(TransmissionPageTest, ASlowListingHoldsBackTicksAndLosesToANewerRefresh) {
    script({torrent("aa", 4, 0.5)});
    open(40ms);
    // The next listing answers late, with what the daemon had before.
    server.addKnob({.pathRegex = "/api/v1/pt/torrents", .method = "GET", .latencyMs = 1500, .status = 200,
                    .body = R"({"ok":true,"items":[{"hash":"old","name":"Old","status":4,"percent":0.1}]})"});
    // Taken with the slow answer already set, so the next counted request is the one that will
    // come back late with the old list.
    const int before = requestsTo("/api/v1/pt/torrents");
    ASSERT_TRUE(spinUntil([&] { return requestsTo("/api/v1/pt/torrents") == before + 1; }));
    spinFor(200ms);  // five ticks' worth: none starts another listing while that one is under way
    EXPECT_EQ(requestsTo("/api/v1/pt/torrents"), before + 1);

    server.clearKnobs();
    script({torrent("new", 4, 0.9)});
    // A refresh asked for directly does not wait for the listing under way, as a tick does.
    // Clearing the knob lets this one answer with the new list while the slow one is still
    // pending.
    page->refresh();
    ASSERT_TRUE(spinUntil([&] { return row("new") != nullptr; }));
    // Ticks start again only once the slow listing has answered; the one that follows it hangs, so what is
    // shown then is what that answer left.
    server.addKnob({.pathRegex = "/api/v1/pt/torrents", .method = "GET", .latencyMs = 3000});
    // Counted from before: the slow listing is 1, the refresh is 2, and the first tick after the
    // slow answer is 3. Reaching 3 thus shows that the old list has arrived, and it must not have
    // replaced the newer one.
    ASSERT_TRUE(spinUntil([&] { return requestsTo("/api/v1/pt/torrents") == before + 3; }));
    spinFor(30ms);
    EXPECT_TRUE(row("new"));
    EXPECT_FALSE(row("old"));
}

TEST_F(TransmissionPageTest, FailedListingShowsRetryOnlyWhileNothingIsListed) {
    server.addKnob({.pathRegex = "/api/v1/pt/torrents", .method = "GET", .status = 500,
                    .body = R"({"code":"internal","message":"daemon crashed"})"});
    // A failed listing also ends loading(), so open() returns normally and leaves the error state
    // on the page.
    open();
    auto* failed = page->findChild<ui::NasErrorState*>("torrentError");
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->message(), "The server answered with an error (HTTP 500). The server said: daemon crashed");
    server.clearKnobs();
    QTest::mouseClick(failed->retryButton(), Qt::LeftButton);
    // The test sets no script, so the retry brings the torrent the daemon starts with.
    ASSERT_TRUE(spinUntil([&] { return row("a1b2c3") != nullptr; }));

    server.addKnob({.pathRegex = "/api/v1/pt/torrents", .method = "GET", .status = 500, .body = R"({"code":"internal","message":"x"})"});
    relist();
    // The failure is still recorded in error(), but with rows on the page it must not replace
    // them.
    EXPECT_FALSE(page->error().isEmpty());
    EXPECT_FALSE(page->findChild<ui::NasErrorState*>("torrentError"));
    EXPECT_TRUE(row("a1b2c3"));  // the last list stays
}

TEST_F(TransmissionPageTest, SwitchingTheLanguageRereadsEveryTextAndKeepsSelectionPlaceAndQuestion) {
    useChinese();
    std::vector<Json> torrents;
    // Fourteen rows and one more are there to overflow the window, so that there is a place to
    // keep. Every third is paused: 0, 3, 6, 9 and 12. The byte array behind constData() lives
    // until the end of the whole expression, long enough for torrent() to read it.
    for (int i = 0; i < 14; ++i) torrents.push_back(torrent(QString("t%1").arg(i).toLatin1().constData(), i % 3 == 0 ? 0 : 4, 0.4));
    torrents.push_back(torrent("up", 6, 1));
    script(torrents);
    open();
    click("torrentCheck:t1");
    auto* scroll = page->findChild<QScrollArea*>("torrentScroll");
    ASSERT_TRUE(scroll);
    // Without this much room the bar would clamp the 100 set next, and the later check of the
    // place would fail for the wrong reason.
    ASSERT_GT(scroll->verticalScrollBar()->maximum(), 100);
    scroll->verticalScrollBar()->setValue(100);
    // The question is about "t2" while "t1" is selected, so the last check can tell which of the
    // two the dialog acts on after the switch.
    click("torrentRemove:t2");
    ASSERT_TRUE(dialog());
    dialog()->findChild<QCheckBox*>("removeFilesCheck")->click();
    ASSERT_FALSE(chineseShown(window.get()).isEmpty()) << "the check sees Chinese when it is there";

    switchToEnglish(settings.store);
    spinFor(50ms);
    EXPECT_TRUE(chineseShown(window.get()).isEmpty()) << chineseShown(window.get()).join(" | ").toStdString();
    EXPECT_EQ(page->selection(), QStringList{"t1"});
    // Back at the place once the new rows are laid out (text that wraps can take more than one pass).
    EXPECT_TRUE(spinUntil([&] { return page->findChild<QScrollArea*>("torrentScroll")->verticalScrollBar()->value() == 100; }))
        << page->findChild<QScrollArea*>("torrentScroll")->verticalScrollBar()->value();
    // The dialog and its box are looked up again instead of being kept in a variable, as the
    // switch may have rebuilt them.
    ASSERT_TRUE(dialog());
    EXPECT_EQ(dialog()->findChild<QCheckBox*>("removeFilesCheck")->text(), tr("transmission.removeFiles"));
    EXPECT_TRUE(dialog()->findChild<QCheckBox*>("removeFilesCheck")->isChecked());
    QTest::mouseClick(dialog()->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] { return actionBodies().size() == 1; }));
    // The open question kept both its target and the ticked box across the switch, and the
    // selected "t1" is not part of the removal.
    EXPECT_EQ(actionBodies().at(0), parseJson(R"({"hashes":["t2"],"action":"remove","deleteLocalData":true})"));
}

TEST_F(TransmissionPageTest, Screenshots) {
    // One row for each look: running with a speed, queued without one, failed with an error,
    // paused, and finished with a poster.
    script({torrent("d1", 4, 0.42, {{"title", "Crimson Winter S01E03 1080p"}, {"sizeBytes", 2'400'000'000}, {"rateDownload", 3'500'000}}),
            torrent("d2", 3, 0, {{"name", "Echo.Winter.2160p.HDR"}, {"sizeBytes", 18'000'000'000}}),
            torrent("e1", 4, 0.1, {{"name", "Duplicate.Release"}, {"error", "You already are downloading the same torrent"}}),
            torrent("p1", 0, 0.67, {{"name", "Paused.Documentary.720p"}, {"sizeBytes", 900'000'000}}),
            torrent("u1", 6, 1, {{"title", "Finished Show S01"}, {"posterPath", "/p/1002.jpg"}, {"uploadRatio", 1.234}, {"rateUpload", 262'144}})});
    for (const auto brightness : {ui::NasBrightness::light, ui::NasBrightness::dark}) {
        open(1h, brightness);
        page->toggleSelected("d2");
        // The poster comes through the server's image proxy.
        EXPECT_TRUE(spinUntil([&] {
            // The row is fetched anew in each round because a redraw can replace it. The wait is
            // given five seconds, since the picture has to be fetched and decoded first.
            auto* poster = row("u1") ? row("u1")->findChild<ui::NasCoverImage*>("torrentPoster") : nullptr;
            return poster && poster->state() == ui::NasCoverImage::State::loaded;
        }, 5s));
        spinFor(200ms);
        const bool light = brightness == ui::NasBrightness::light;
        saveScreenshot(*window, light ? "transmission_light" : "transmission_dark");
        click("torrentRemove:d1");
        ASSERT_TRUE(dialog());
        saveScreenshot(*window, light ? "transmission_remove_light" : "transmission_remove_dark");
        QTest::mouseClick(dialog()->cancelButton(), Qt::LeftButton);
        for (const auto& r : server.requests()) {
            // rfind with position 0 only matches at the start, so this picks the image requests
            // whatever their query. Each must carry the encoded path and the same size.
            if (r.target.rfind("/api/v1/discover/image", 0) == 0) {
                EXPECT_EQ(r.target, "/api/v1/discover/image?path=%2Fp%2F1002.jpg&size=w185");
            }
        }
        // Closes this page before the next brightness opens its own.
        window.reset();
    }
}

}  // namespace
}  // namespace nas::test
