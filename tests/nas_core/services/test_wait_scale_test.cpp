#include "support/run_task.h"

#include <gtest/gtest.h>

namespace nas::test {
namespace {

// The tests' waits grow only by a whole positive factor that the environment gives; anything else leaves them as
// written, so that a typo in a preset never shortens or zeroes every wait.
TEST(TestWaitScale, OnlyAWholePositiveNumberScales) {
    const struct {
        const char* text;
        int scale;
    } cases[] = {
        {"", 1}, {"1", 1}, {"5", 5}, {" 3\n", 3}, {"0", 1}, {"-2", 1}, {"2.5", 1}, {"slow", 1}, {"99999999999", 1},
    };
    for (const auto& c : cases) EXPECT_EQ(waitScaleOf(QByteArray(c.text)), c.scale) << '"' << c.text << '"';
}

}  // namespace
}  // namespace nas::test
