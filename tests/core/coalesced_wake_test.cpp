#include "core/coalesced_wake.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>


namespace nas {
namespace {

// Waits `rounds` times, counting resumptions; the frame ends after the last one.
QCoro::Task<void> waitRounds(CoalescedWake& wake, int rounds, int& resumed) {
    for (int i = 0; i < rounds; ++i) {
        co_await wake.next();
        ++resumed;
    }
}

void drainEvents() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

TEST(CoalescedWakeTest, SeveralPokesInARowResumeTheWaiterOnce) {
    CoalescedWake wake;
    int resumed = 0;
    auto task = waitRounds(wake, 2, resumed);
    wake.poke();
    wake.poke();
    wake.poke();
    drainEvents();
    EXPECT_EQ(resumed, 1);  // the second round still waits: the extra pokes did not resume it
    wake.poke();
    drainEvents();
    EXPECT_EQ(resumed, 2);
    EXPECT_TRUE(task.isReady());
}

TEST(CoalescedWakeTest, AWaiterThatFinishedIsNotResumedByThePokesThatCameWithItsWakeUp) {
    // A reply that emits bytes and its end in one turn: the waiter resumes once, finishes, and its frame is gone
    // before the later pokes would have been delivered.
    CoalescedWake wake;
    int resumed = 0;
    auto task = waitRounds(wake, 1, resumed);
    wake.poke();
    wake.poke();
    drainEvents();
    EXPECT_EQ(resumed, 1);
    EXPECT_TRUE(task.isReady());
    wake.poke();
    drainEvents();
    EXPECT_EQ(resumed, 1);
}

TEST(CoalescedWakeTest, APokeWithNobodyWaitingIsNotKeptForLater) {
    CoalescedWake wake;
    wake.poke();
    int resumed = 0;
    auto task = waitRounds(wake, 1, resumed);
    drainEvents();
    EXPECT_EQ(resumed, 0);
    wake.poke();
    drainEvents();
    EXPECT_EQ(resumed, 1);
}

}  // namespace
}  // namespace nas
