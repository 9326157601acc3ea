// The tests' own wait helper: how far the environment stretches its waits, and what a task that outlives its wait
// may still touch.
#include "support/run_task.h"

#include <qcoro/qcorotimer.h>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace nas::test {
namespace {

using namespace std::chrono_literals;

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

QCoro::Task<int> valueOnceOpen(std::shared_ptr<bool> open) {
    while (!*open) co_await QCoro::sleepFor(2ms);
    co_return 7;
}

// Spins the event loop with a patterned block on the stack, over where a call that just returned kept its frame;
// true when nothing wrote into the block meanwhile.
[[gnu::noinline]] bool stackUntouchedWhileSpinning(std::chrono::milliseconds duration) {
    volatile unsigned char block[32 * 1024];
    for (auto& byte : block) byte = 0xA5;
    spinFor(duration);
    for (const auto& byte : block)
        if (byte != 0xA5) return false;
    return true;
}

// A task that runs past its wait finishes later (a test's tear-down closes the dialog it waited on): its result
// must land in memory of its own, not in the stack frame of the wait that has returned by then.
TEST(RunTask, ATaskThatFinishesAfterItsWaitRanOutWritesNothingIntoTheStack) {
    auto open = std::make_shared<bool>(false);
    EXPECT_THROW(runTask(valueOnceOpen(open), 30ms), std::runtime_error);
    *open = true;
    EXPECT_TRUE(stackUntouchedWhileSpinning(200ms));
    EXPECT_EQ(runTask(valueOnceOpen(open)), 7) << "the helper still runs tasks after one ran out";
}

}  // namespace
}  // namespace nas::test
