/*
 * Checks the byte, duration and date texts, the width breakpoints of the layout and the lookup of
 * the TV setting through a widget tree. The formatting and breakpoint tests walk tables and print
 * the failing input. The date test runs in a fixture that switches the time zone of the whole
 * process and restores it afterwards, so its results do not depend on the machine.
 */
#include "nas_core/api/errors.h"
#include "nas_ui/format/format_helpers.h"
#include "nas_ui/format/layout_mode.h"

#include <QWidget>
#include <gtest/gtest.h>

#include <cmath>

using namespace nas::ui;

TEST(FormatBytes, UnitsAndRounding) {
    // The unit is chosen before rounding: 1048575 / 1024 is 1023.999, which reads 1024.0 KB and
    // not 1.0 MB. PB is the largest unit, so 2^60 bytes stay 1024.0 PB.
    const std::vector<std::pair<qint64, QString>> cases = {
        {-1, "0 B"},          {0, "0 B"},           {1023, "1023 B"},     {1024, "1.0 KB"},
        {1536, "1.5 KB"},     {1048575, "1024.0 KB"}, {1048576, "1.0 MB"}, {5LL << 30, "5.0 GB"},
        {1LL << 60, "1024.0 PB"},
    };
    for (const auto& [bytes, text] : cases) EXPECT_EQ(formatBytes(bytes), text) << bytes;
}

TEST(FormatDuration, MinutesAndHours) {
    // Fractions of a second are cut off, not rounded: 3599999 ms is 59:59.
    const std::vector<std::pair<qint64, QString>> cases = {
        {0, "0:00"},           {999, "0:00"},         {61000, "1:01"},        {3599999, "59:59"},
        {3600000, "1:00:00"}, {36061000, "10:01:01"}, {360000000, "100:00:00"},
    };
    for (const auto& [ms, text] : cases) EXPECT_EQ(formatDurationMs(ms), text) << ms;
}

class FormatDateInZone : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = qgetenv("TZ");
        qputenv("TZ", "Asia/Shanghai");
        // The C library has to read TZ again after the variable changes.
        tzset();
    }
    void TearDown() override {
        if (saved_.isEmpty()) qunsetenv("TZ");
        else qputenv("TZ", saved_);
        tzset();
    }
    QByteArray saved_;
};

TEST_F(FormatDateInZone, LocalTimeAndRange) {
    EXPECT_EQ(formatDateTimeSec(0), "1970-01-01 08:00");
    EXPECT_EQ(formatDateSec(0), "1970-01-01");
    // This is 22:13 UTC on the 14th; eight hours more carry it into the next day.
    EXPECT_EQ(formatDateTimeSec(1700000000), "2023-11-15 06:13");
    // 100 million days in seconds. One second beyond it on either side has to throw.
    constexpr qint64 limit = 100'000'000LL * 86'400LL;
    EXPECT_THROW(formatDateSec(limit + 1), nas::ArgumentError);
    EXPECT_THROW(formatDateTimeSec(-limit - 1), nas::ArgumentError);
}

TEST(LayoutMode, BreakpointsColumnsAndTwoPane) {
    struct Case { double width; LayoutMode mode; int columns; bool twoPane; };
    // A breakpoint belongs to the wider mode: 599.9 is compact and 600 is medium.
    const std::vector<Case> cases = {
        {0, LayoutMode::compact, 2, false},       {599, LayoutMode::compact, 2, false},
        {599.9, LayoutMode::compact, 2, false},   {600, LayoutMode::medium, 4, true},
        {1023.9, LayoutMode::medium, 4, true},    {1024, LayoutMode::expanded, 6, true},
        {std::nan(""), LayoutMode::compact, 2, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(layoutModeOf(c.width), c.mode) << c.width;
        EXPECT_EQ(gridColumns(c.width), c.columns) << c.width;
        EXPECT_EQ(useTwoPane(c.width), c.twoPane) << c.width;
    }
}

TEST(TvScope, NearestScopeDecidesAndDefaultIsOff) {
    QWidget root;
    auto* child = new QWidget(&root);
    auto* grandChild = new QWidget(child);
    EXPECT_FALSE(TvScope::of(grandChild));
    TvScope* scope = TvScope::install(&root, true);
    EXPECT_TRUE(TvScope::of(grandChild));
    TvScope::install(child, false);
    EXPECT_FALSE(TvScope::of(grandChild));
    int notified = 0;
    QObject::connect(scope, &TvScope::changed, [&] { ++notified; });
    scope->setTv(true);
    scope->setTv(false);
    // The scope was installed with true, so only the change to false notifies.
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(TvScope::install(&root, false), scope);
}
