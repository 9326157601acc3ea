#include "features/settings/log_lines_view.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/inputs/nas_dropdown.h"
#include "nas_ui/inputs/nas_switch.h"
#include "settings_page_fixture.h"
#include "support/server_words.h"

namespace nas::test {
namespace {

using namespace std::chrono_literals;

class SettingsLogsTest : public SettingsPageTest {
protected:
    // The default interval of one hour keeps the refresh timer from ticking during a test, so
    // request counts depend on the test's own steps.
    void openOnLogs(std::chrono::milliseconds interval = 1h) {
        runTask(settings.store.setString("ui.settings.tab", "logs"));
        open(QSize(1200, 860), ui::NasBrightness::light, interval);
    }
    std::vector<std::string> logRequests() { return targets("/api/v1/system/logs"); }
    int logCount() { return int(logRequests().size()); }
    // Emits the dropdown's signal with the index of the value, without moving the selection, so
    // choosing the current value can be tested too. It returns after the load that follows has
    // ended.
    void pick(const QString& dropdown, const QVariant& value) {
        auto* box = find<ui::NasDropdown>(dropdown);
        ASSERT_TRUE(box) << dropdown.toStdString();
        emit box->activated(box->findData(value));
        settle();
    }
    // The button has to be on show: find() gives null for a hidden one, and the result is used
    // directly.
    bool enabled(const QString& name) { return find<QAbstractButton>(name)->isEnabled(); }
    // The number of loads of the log once every load started so far has its answer (so the server has them all).
    int logCountOnceAnswered() {
        EXPECT_TRUE(spinUntil([&] { return page->logsInFlight() == 0; }));
        return logCount();
    }
};

TEST_F(SettingsLogsTest, PagesFiltersAndPageSizes) {
    openOnLogs();
    // Comparing the whole list also proves that opening loads the log once. The default filter
    // asks for level "warn".
    EXPECT_EQ(logRequests(), (std::vector<std::string>{"GET /api/v1/system/logs?limit=50&offset=0&level=warn"}));
    EXPECT_EQ(textOf("logsPageNumber"), "1");
    EXPECT_FALSE(enabled("logsPrevious"));
    EXPECT_TRUE(enabled("logsNext"));
    EXPECT_TRUE(textOf("logsFile").startsWith(QString::fromUtf8("server.log · ")));
    EXPECT_EQ(find<LogLinesView>("logLines")->rowCount(), 50);

    click("logsNext");
    settle();
    click("logsNext");
    settle();
    // Two steps forward from page 0 give page 2, so the offset is 2 * 50 = 100 and the label reads
    // "3".
    EXPECT_EQ(logRequests().back(), "GET /api/v1/system/logs?limit=50&offset=100&level=warn");
    EXPECT_EQ(textOf("logsPageNumber"), "3");
    EXPECT_TRUE(enabled("logsPrevious"));
    // 200 warnings and errors in the stand-in's log: page 4 of 50 is the last.
    click("logsNext");
    settle();
    EXPECT_FALSE(enabled("logsNext"));

    // The page was at offset 150. A new size would make that position mean another page, so the
    // view starts again at offset 0.
    pick("logsPageSize", 100);
    EXPECT_EQ(logRequests().back(), "GET /api/v1/system/logs?limit=100&offset=0&level=warn");
    EXPECT_EQ(textOf("logsPageNumber"), "1");
    const int before = logCount();
    pick("logsPageSize", 100);  // the current size: nothing
    EXPECT_EQ(logCount(), before);

    // Page 2 of 100 starts at offset 200, just past the 200 matching lines, and the request is
    // still sent: going to a page by number is not bounded by the length of the log.
    page->goLogPage(2);
    settle();
    EXPECT_EQ(logRequests().back(), "GET /api/v1/system/logs?limit=100&offset=200&level=warn");
    // A negative page is raised to 0, so a negative offset is never asked for here.
    page->goLogPage(-3);
    settle();
    EXPECT_EQ(page->logPage(), 0);

    // A filter loads from the first page, also when it is the current one.
    pick("logsFilter", "error");
    EXPECT_EQ(logRequests().back(), "GET /api/v1/system/logs?limit=100&offset=0&level=error");
    const int afterError = logCount();
    pick("logsFilter", "error");
    EXPECT_EQ(logCount(), afterError + 1);
    pick("logsFilter", "info");
    EXPECT_EQ(logRequests().back(), "GET /api/v1/system/logs?limit=100&offset=0&level=info");
}

TEST_F(SettingsLogsTest, RowsAreReadLenientlyAndShownAsPlainText) {
    knobs([](testserver::SystemKnobs& k) { k.truncatedLogs = true; });
    server.addKnob({"/api/v1/system/logs", "GET", 0, 200,
                    R"({"file":"server.log","size":2048,"updatedAt":"","truncated":true,"limit":50,"offset":0,"hasMore":false,
                        "lines":[{"msg":"only a message"},"not an object",42,
                                 {"time":"2024-01-01T00:00:00Z","level":"error","msg":"<b>disk</b> failed"},
                                 {"time":"garbage","level":"WARNING","msg":{"nested":true}}]})"});
    openOnLogs();
    auto* view = find<LogLinesView>("logLines");
    ASSERT_TRUE(view);
    EXPECT_EQ(view->rowCount(), 3) << "elements that are not objects are skipped";
    // The view may separate its rows with paragraph separators or with line feeds; both are
    // brought to line feeds before splitting.
    const QStringList lines = view->toPlainText().split(QChar::ParagraphSeparator).join('\n').split('\n');
    ASSERT_EQ(lines.size(), 3);
    // Without a time the row has no time column, and a missing level reads as "info".
    EXPECT_EQ(lines[0], "info\tonly a message");
    EXPECT_TRUE(lines[1].endsWith("\terror\t<b>disk</b> failed")) << lines[1].toStdString();
    // The hour depends on the local time zone, so the test counts the two colons of HH:MM:SS
    // instead of comparing the time.
    EXPECT_EQ(lines[1].count(':'), 2) << "a time column before the level";
    // An unreadable time is left out, the level keeps the spelling it came with, and a message
    // that is an object is shown as its JSON.
    EXPECT_EQ(lines[2], "WARNING\t{\"nested\":true}");
    // The 5 counts the elements the server sent, including the two that were skipped, while the
    // view has 3 rows.
    EXPECT_EQ(textOf("logsTruncated"), "Showing the last 5 lines");
    // 2048 bytes read as 2.0 KB, and the empty update time adds nothing after the size.
    EXPECT_EQ(textOf("logsFile"), QString::fromUtf8("server.log · 2.0 KB"));
    EXPECT_FALSE(enabled("logsNext"));
}

TEST_F(SettingsLogsTest, FailuresShowTheirTextWithARetry) {
    // Set before opening, so that the very first load fails and the error stands in place of the
    // lines.
    server.addKnob({"/api/v1/system/logs", "GET", 0, 503, R"({"code":"busy","message":"log is rotating"})"});
    openOnLogs();
    EXPECT_EQ(textOf("logsError"), toldByServer(503, "log is rotating"));
    server.clearKnobs();
    click("logsRetry");
    settle();
    EXPECT_FALSE(find("logsError"));
    EXPECT_TRUE(find("logLines"));
}

TEST_F(SettingsLogsTest, AutoRefreshFollowsTheFirstPageWhileTheSectionIsShown) {
    openOnLogs(40ms);
    auto* autoSwitch = find("logsAutoSwitch");
    ASSERT_TRUE(autoSwitch);
    // Turning it on on page 3 loads the first page at once.
    page->goLogPage(2);
    settle();
    const int before = logCount();
    QTest::mouseClick(autoSwitch->findChild<ui::NasSwitch*>(), Qt::LeftButton);
    EXPECT_TRUE(page->logsAuto());
    ASSERT_TRUE(spinUntil([&] { return logCount() > before; }));
    // The entry at index "before" is the first request after the switch was turned on. It has
    // offset 0, although page 3 was showing.
    EXPECT_EQ(logRequests()[size_t(before)], "GET /api/v1/system/logs?limit=50&offset=0&level=warn");
    // Four more loads are the immediate one and at least three ticks.
    ASSERT_TRUE(spinUntil([&] { return logCount() >= before + 4; })) << "ticks reload the first page";

    // On another page the ticks do nothing.
    settle();
    page->goLogPage(1);
    settle();
    // A tick may have started a load just before the page changed. Waiting for its answer keeps it
    // out of the count taken here, which must then stand still.
    const int onPageTwo = logCountOnceAnswered();
    // At 40 ms a tick, this pause would hold about six ticks if they still loaded.
    spinFor(250ms);
    EXPECT_EQ(logCount(), onPageTwo);
    page->goLogPage(0);
    ASSERT_TRUE(spinUntil([&] { return logCount() >= onPageTwo + 3; }));

    // Another section stops the timer; coming back loads at once and starts it again.
    page->selectTab("other");
    EXPECT_FALSE(page->logsTimerRunning());
    const int away = logCountOnceAnswered();
    spinFor(250ms);
    EXPECT_EQ(logCount(), away);
    // Leaving the section stops the timer but not the setting, which is how coming back can start
    // the timer again.
    EXPECT_TRUE(page->logsAuto()) << "the switch keeps its value";
    page->selectTab("logs");
    EXPECT_TRUE(page->logsTimerRunning());
    ASSERT_TRUE(spinUntil([&] { return logCount() >= away + 1; }));
    ASSERT_TRUE(spinUntil([&] { return logCount() >= away + 3; }));

    // Turning it off stops the ticks.
    settle();
    page->setLogsAuto(false);
    const int off = logCountOnceAnswered();
    spinFor(250ms);
    EXPECT_EQ(logCount(), off);
}

}  // namespace
}  // namespace nas::test
