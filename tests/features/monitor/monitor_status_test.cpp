/*
 * Checks how a system status answer in JSON becomes the texts, bar ratios and per-core numbers of
 * a MonitorView, and how byte counts and core percentages are worded. The caption and fallback
 * cases go from a JSON literal through parseJson and monitorViewOf, while the per-core case builds
 * its Json in code. Captions need the texts of the shared I18n instance, so the fixture loads
 * en-US before each of its tests and resets it afterwards. The byte test needs no texts and runs
 * without the fixture.
 */
#include "features/monitor/monitor_status.h"
#include "nas_core/api/json/json_parse.h"
#include "nas_core/i18n.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

namespace nas {
namespace {

class MonitorStatusTest : public ::testing::Test {
protected:
    // The loader has to be set before load() asks it for the language, and runTask waits for the
    // load to end, so the texts are there when the test body starts.
    void SetUp() override {
        I18n::instance().setLoader(loadLocaleAsset);
        test::runTask(I18n::instance().load(QStringLiteral("en-US")));
    }
    void TearDown() override { I18n::instance().reset(); }
    static MonitorView view(const char* json) { return monitorViewOf(parseJson(json)); }
};

TEST(MonitorBytes, StepsOf1024UpToTerabytes) {
    // The unit is chosen before rounding: 1023.6 is below 1024, so it stays in bytes and then
    // rounds to "1024 B". Terabytes are the last unit, so 1024 of them do not step up again.
    const std::pair<double, const char*> cases[] = {
        {0, "0 B"},           {1023, "1023 B"},         {1024, "1.0 KB"},          {1536, "1.5 KB"},
        {1073741824, "1.0 GB"}, {1099511627776.0 * 1024, "1024.0 TB"}, {1023.6, "1024 B"}, {-5, "-5 B"},
    };
    for (const auto& [bytes, text] : cases) EXPECT_EQ(monitorBytes(bytes), text) << bytes;
}

TEST_F(MonitorStatusTest, CaptionsAndValues) {
    const MonitorView full = view(R"({"cpu":{"usagePercent":12.345,"cores":8,"loadavg":[0.52,0.4,0.3],"perCore":[12.5,80]},
        "gpu":{"usagePercent":250,"name":"Example Graphics 9","memUsed":536870912,"memTotal":1073741824,"driverVersion":550.1},
        "mem":{"used":1073741824,"total":4294967296,"free":3221225472},
        "disk":{"used":0,"total":0,"free":0},"uptimeSec":7199,"platform":"linux","arch":"x64"})");
    EXPECT_EQ(full.cpu.label, "CPU");
    // The processor's own value keeps its decimals, whereas monitorCorePercent below rounds to
    // whole percents, 12.5 becoming 13.
    EXPECT_EQ(full.cpu.value, "12.345%");
    EXPECT_EQ(full.cpu.caption, "8 cores · load 0.52");
    EXPECT_DOUBLE_EQ(full.cpu.ratio, 0.12345);
    EXPECT_EQ(full.perCore, (std::vector<double>{12.5, 80}));
    EXPECT_EQ(monitorCorePercent(12.5), "13%");
    EXPECT_EQ(monitorCorePercent(80), "80%");
    EXPECT_EQ(full.gpu.value, "250%");
    EXPECT_DOUBLE_EQ(full.gpu.ratio, 1.0);  // above 100 fills the bar
    // The driver version arrives as the number 550.1, not as a text, and must still be shown.
    EXPECT_EQ(full.gpu.caption, QString::fromUtf8("Example Graphics 9 · 512.0 MB / 1.0 GB · v550.1"));
    EXPECT_EQ(full.memory.value, "1.0 GB / 4.0 GB");
    EXPECT_EQ(full.memory.caption, "3.0 GB free");
    EXPECT_DOUBLE_EQ(full.memory.ratio, 0.25);
    EXPECT_DOUBLE_EQ(full.disk.ratio, 0.0);  // a total of 0 leaves the bar empty
    // 7199 seconds are one short of two hours: the hours are cut off, not rounded.
    EXPECT_EQ(full.uptime, QString::fromUtf8("Up 1 h · linux · x64"));

    struct Case {
        const char* json;
        QString cpuCaption;
        QString gpuValue;
        QString gpuCaption;
        QString uptime;
    };
    // A missing load list reads "-", but an empty one leaves nothing after "load". With a memory
    // total of 0 only the used bytes are shown.
    const Case cases[] = {
        // Nothing at all: zeros, no load, no graphics processor.
        {"{}", "0 cores · load -", QString::fromUtf8("—"), "No GPU", QString::fromUtf8("Up 0 h ·  · ")},
        // An empty load list, a graphics processor without memory total or driver, two hours up.
        {R"({"cpu":{"cores":4,"loadavg":[]},"gpu":{"memUsed":512,"memTotal":0},"uptimeSec":7200})", "4 cores · load ",
         "0%", QString::fromUtf8("GPU · 512 B"), QString::fromUtf8("Up 2 h ·  · ")},
        // Values of the wrong kind count as 0; a null graphics processor is none.
        {R"({"cpu":{"cores":"many","loadavg":"high","usagePercent":"x"},"gpu":null,"uptimeSec":"long"})", "0 cores · load -",
         QString::fromUtf8("—"), "No GPU", QString::fromUtf8("Up 0 h ·  · ")},
        // Groups that are no objects read as empty.
        {R"({"cpu":[1,2],"gpu":"yes","mem":5})", "0 cores · load -", QString::fromUtf8("—"), "No GPU",
         QString::fromUtf8("Up 0 h ·  · ")},
    };
    for (const Case& c : cases) {
        const MonitorView v = view(c.json);
        EXPECT_EQ(v.cpu.caption, c.cpuCaption) << c.json;
        EXPECT_EQ(v.cpu.value, "0%") << c.json;
        EXPECT_EQ(v.gpu.value, c.gpuValue) << c.json;
        EXPECT_EQ(v.gpu.caption, c.gpuCaption) << c.json;
        EXPECT_EQ(v.uptime, c.uptime) << c.json;
        EXPECT_EQ(v.memory.value, "0 B / 0 B") << c.json;
        EXPECT_DOUBLE_EQ(v.memory.ratio, 0) << c.json;
    }
}

TEST_F(MonitorStatusTest, PerCoreEntriesAreReadLenientlyAndCapped) {
    Json cores = Json::array();
    // Every third entry, starting with the first, is a text; the others are numbers from 0 to 99.
    // The 1500 entries are more than kMaxCores lets through.
    for (int i = 0; i < 1500; ++i) cores.push_back(i % 3 == 0 ? Json("busy") : Json(i % 100));
    Json status = {{"cpu", {{"perCore", cores}, {"usagePercent", -20}}}};
    const MonitorView v = monitorViewOf(status);
    // Asserted rather than expected, because the lines below index into the list.
    ASSERT_EQ(v.perCore.size(), MonitorView::kMaxCores);
    EXPECT_EQ(v.perCore[0], 0);  // a text counts as 0
    EXPECT_EQ(v.perCore[1], 1);
    EXPECT_EQ(v.cpu.ratio, 0);  // clamped
    // Only the bar's ratio is clamped; the text shows the -20 as it came.
    EXPECT_EQ(v.cpu.value, "-20%");
}

}  // namespace
}  // namespace nas
