/*
 * Runs a real MonitorPage in a window against the test server and checks its figures, its two
 * kinds of failure text and the rules of its polling. Tests shape the answers in two ways: system
 * knobs change what the server reports about the machine, and route knobs replace the whole answer
 * or delay it. Each test then waits for a state of the page, such as data(), error() or
 * isLoading(), or for a number of requests.
 */
#include "features/monitor/monitor_figures.h"
#include "features/monitor/monitor_page.h"
#include "nas_ui/paint/text_label.h"
#include "support/page_fixture.h"
#include "support/server_words.h"
#include "testserver/routes/system_knobs.h"

#include <QStackedWidget>
#include <QVBoxLayout>

namespace nas::test {
namespace {

using namespace std::chrono_literals;

// The window owns the page, so `page` is only a QPointer, which turns null when the window is
// destroyed.
class MonitorPageTest : public SignedInPageTest {
protected:
    std::unique_ptr<QWidget> window;
    QPointer<MonitorPage> page;

    void TearDown() override {
        // The page must go before the base class ends the session it uses; the short spin lets
        // requests still under way finish in between.
        window.reset();
        spinFor(30ms);
        SignedInPageTest::TearDown();
    }
    void knobs(const std::function<void(testserver::SystemKnobs&)>& edit) {
        // The server reads these values on another thread, so the edit runs under its mutex.
        std::lock_guard lock(server.state().mutex);
        edit(server.state().slot<testserver::SystemKnobs>());
    }
    int monitorRequests() {
        int n = 0;
        for (const auto& r : server.requests()) n += r.target == "/api/v1/system/monitor";
        return n;
    }
    void open(std::chrono::milliseconds interval = 1h, ui::NasBrightness brightness = ui::NasBrightness::light) {
        // Assigning to `window` destroys an old window only after the new one has been built.
        // Tests that open a second page therefore reset the window first, so that two pages never
        // poll side by side.
        page = new MonitorPage(*session, interval);
        window = hostPage(page, brightness, QSize(1100, 800));
    }
    MonitorMetric* metric(const char* name) { return page->findChild<MonitorMetric*>(name); }
    bool showsFigures() { return page->findChild<QWidget*>("monitorScroll")->isVisible(); }
    // An empty text stands for a label that is missing as well as for one that is hidden; both
    // mean that the user sees no notice.
    QString staleShown() {
        auto* label = page->findChild<QLabel*>("monitorStale");
        return label && label->isVisible() ? label->text() : QString();
    }
    QString errorShown() {
        auto* label = page->findChild<QLabel*>("monitorError");
        return label && label->isVisible() ? label->text() : QString();
    }
};

TEST_F(MonitorPageTest, ShowsTheStatusWithAGraphicsProcessorAndManyCores) {
    knobs([](testserver::SystemKnobs& k) {
        k.cores = 128;
        // 2147483648 bytes are 2 times 1024 to the third power, which the caption shows as 2.0 GB.
        // The usage keeps its decimal here, while the home tile cuts it off.
        k.gpu = {{"usagePercent", 37.5}, {"name", "Example Graphics 9"}, {"memUsed", 2147483648LL}, {"memTotal", 8589934592LL},
                 {"driverVersion", "550.1"}};
    });
    open();
    ASSERT_TRUE(spinUntil([&] { return page->data().has_value(); }));
    EXPECT_TRUE(showsFigures());
    EXPECT_EQ(metric("monitorGpu")->figure().value, "37.5%");
    EXPECT_EQ(metric("monitorGpu")->figure().caption, QString::fromUtf8("Example Graphics 9 · 2.0 GB / 8.0 GB · v550.1"));
    EXPECT_EQ(metric("monitorMemory")->figure().label, "Memory");
    EXPECT_TRUE(metric("monitorCpu")->figure().caption.startsWith("128 cores · load "));
    auto* cores = page->findChild<MonitorCoreGrid*>("monitorCores");
    ASSERT_TRUE(cores);
    EXPECT_EQ(cores->cellCount(), 128);
    EXPECT_TRUE(cores->isVisible());
    EXPECT_GT(cores->height(), 0);
    EXPECT_TRUE(page->findChild<QLabel*>("monitorUptime")->text().startsWith("Up 0 h · "));
    saveScreenshot(*window, "monitor_gpu_light");

    // Without one the graphics figure says so; the dark look for the record.
    knobs([](testserver::SystemKnobs& k) {
        k.gpu = nullptr;
        k.cores = 8;
    });
    // Ends the first page before the second starts, so the next answer, already with the new
    // knobs, belongs to the dark page.
    window.reset();
    open(1h, ui::NasBrightness::dark);
    ASSERT_TRUE(spinUntil([&] { return page->data().has_value(); }));
    EXPECT_EQ(metric("monitorGpu")->figure().value, QString::fromUtf8("—"));
    EXPECT_EQ(metric("monitorGpu")->figure().caption, "No GPU");
    saveScreenshot(*window, "monitor_no_gpu_dark");
}

TEST_F(MonitorPageTest, AFirstFailureIsShownALaterOneMarksTheLastFiguresOld) {
    server.addKnob({"/api/v1/system/monitor", "GET", 0, 503, R"({"code":"busy","message":"monitor unavailable"})"});
    open();
    ASSERT_TRUE(spinUntil([&] { return page->error().has_value(); }));
    EXPECT_EQ(errorShown(), toldByServer(503, "monitor unavailable"));
    EXPECT_FALSE(showsFigures());

    server.clearKnobs();
    page->refresh();
    ASSERT_TRUE(spinUntil([&] { return page->data().has_value(); }));
    EXPECT_TRUE(showsFigures());
    EXPECT_FALSE(page->error());

    // A copy, so that it can be compared with the page's data after the failed refresh.
    const Json shown = *page->data();
    server.addKnob({"/api/v1/system/monitor", "GET", 0, 500, R"({"code":"oops","message":"broken"})"});
    const int before = monitorRequests();
    page->refresh();
    // The count shows that the request was sent, and isLoading() that its answer has been handled;
    // either alone could be true too early.
    ASSERT_TRUE(spinUntil([&] { return monitorRequests() > before && !page->isLoading(); }));
    EXPECT_TRUE(showsFigures()) << "the last figures stay";
    EXPECT_EQ(errorShown(), "");
    EXPECT_EQ(*page->data(), shown);
    // Only the end is compared, where the server's message stands.
    EXPECT_TRUE(staleShown().endsWith("broken")) << staleShown().toStdString();

    server.clearKnobs();
    page->refresh();
    ASSERT_TRUE(spinUntil([&] { return !page->error(); }));
    EXPECT_EQ(staleShown(), "");
}

TEST_F(MonitorPageTest, PollsOnlyWhileShownAndAtOnceWhenShownAgain) {
    // Host the page in a stack, as the shell keeps pages alive behind the one in front.
    page = new MonitorPage(*session, 40ms);
    auto* stack = new QStackedWidget;
    auto* other = new QWidget;
    stack->addWidget(page);
    stack->addWidget(other);
    window = hostPage(stack, ui::NasBrightness::light);
    ASSERT_TRUE(spinUntil([&] { return monitorRequests() >= 3; })) << "ticks while shown";

    stack->setCurrentWidget(other);
    spinFor(60ms);  // a tick under way may still finish
    const int hiddenAt = monitorRequests();
    // Long enough for about seven ticks of 40 ms, so a timer that kept polling would show.
    spinFor(300ms);
    EXPECT_EQ(monitorRequests(), hiddenAt) << "no polls while hidden";

    stack->setCurrentWidget(page);
    ASSERT_TRUE(spinUntil([&] { return monitorRequests() > hiddenAt; }));
}

TEST_F(MonitorPageTest, ShownAgainLoadsAtOnceEvenBeforeATickIsDue) {
    // With an hour between ticks, a second request can only come from the page being shown again.
    page = new MonitorPage(*session, 1h);
    auto* stack = new QStackedWidget;
    auto* other = new QWidget;
    stack->addWidget(page);
    stack->addWidget(other);
    window = hostPage(stack, ui::NasBrightness::light);
    ASSERT_TRUE(spinUntil([&] { return page->data().has_value(); }));
    // Time for a second request to turn up, in case the first showing loaded twice.
    spinFor(50ms);
    const int first = monitorRequests();
    EXPECT_EQ(first, 1);
    stack->setCurrentWidget(other);
    spinFor(50ms);
    stack->setCurrentWidget(page);
    ASSERT_TRUE(spinUntil([&] { return monitorRequests() == first + 1; }));
}

TEST_F(MonitorPageTest, OnlyTheNewestAnswerIsShownAndTicksWaitForARunningRequest) {
    open();
    ASSERT_TRUE(spinUntil([&] { return page->data().has_value(); }));
    // An old, slow answer arrives after a newer one and is dropped.
    server.addKnob({"/api/v1/system/monitor", "GET", 400, 200, R"({"platform":"old"})"});
    page->refresh();
    ASSERT_TRUE(spinUntil([&] { return page->isLoading(); }));
    // The slow request must have reached the server and taken its 400 ms answer before the knobs
    // change, or it would get the new answer too.
    spinFor(50ms);
    server.clearKnobs();
    server.addKnob({"/api/v1/system/monitor", "GET", 0, 200, R"({"platform":"new"})"});
    // An explicit refresh is sent even while another one runs; only ticks are held back. If it
    // were skipped, "old" would be shown in the end.
    page->refresh();
    ASSERT_TRUE(spinUntil([&] { return !page->isLoading(); }));
    EXPECT_EQ((*page->data())["platform"], "new");

    // A slow server: ticks every 20 ms while the first answer is still on its way start nothing.
    window.reset();
    server.clearKnobs();
    server.addKnob({"/api/v1/system/monitor", "GET", 3000, 200, R"({"platform":"slow"})"});
    const int before = monitorRequests();
    open(20ms);
    ASSERT_TRUE(spinUntil([&] { return monitorRequests() == before + 1; }));
    // About ten ticks, far less than the 3000 ms the answer takes.
    spinFor(200ms);
    // On a very slow machine the answer may have come by now, and then a further request would be
    // right, so the count is checked only while the first one is still running.
    if (page->isLoading()) {
        EXPECT_EQ(monitorRequests(), before + 1) << "a tick while a refresh runs is skipped";
    }
}

}  // namespace
}  // namespace nas::test
