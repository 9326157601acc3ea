/*
 * Checks that awaiting a signal also ends when the sender dies first. The sender can emit
 * normally, emit from its destructor, or vanish silently; the waiter gets the signal's value or
 * nothing. Resumption goes through the event loop, so a test must drain events before it looks at
 * the result.
 */
#include "core/signal_or_gone.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace nas {
namespace {

// A sender that may tell of its end from its destructor, the way a dialog or a route deleted with its window does.
class EndingSender : public QObject {
    Q_OBJECT
public:
    explicit EndingSender(bool endsOnDestruction) : _endsOnDestruction(endsOnDestruction) {}
    // Inside this destructor body the object is still an EndingSender, so its signal can be
    // emitted; QObject's own destroyed signal comes later.
    ~EndingSender() override {
        if (_endsOnDestruction) emit ended(7);
    }

signals:
    void ended(int code);

private:
    bool _endsOnDestruction;
};

void drainEvents() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

TEST(SignalOrGoneTest, TheWaiterIsResumedOnceATurnLaterWhateverEndsTheSender) {
    enum class End { signalTwice, signalFromDestructor, destroyedSilently };
    struct Case {
        End end;
        std::optional<int> expected;
    };
    for (const Case& c : {Case{End::signalTwice, 3}, Case{End::signalFromDestructor, 7}, Case{End::destroyedSilently, std::nullopt}}) {
        auto* sender = new EndingSender(c.end == End::signalFromDestructor);
        int resumed = 0;
        std::optional<int> outcome;
        auto waiting = [&]() -> QCoro::Task<void> {
            QCoro::Task<SignalOutcome<int>> ending = signalOrGone(sender, &EndingSender::ended);
            outcome = co_await std::move(ending);
            ++resumed;
        };
        // The coroutine runs up to its co_await here, so it is already listening when the signals
        // below are emitted.
        QCoro::Task<void> running = waiting();
        if (c.end == End::signalTwice) {
            emit sender->ended(3);
            // The second emission must neither replace the 3 nor resume the waiter again.
            emit sender->ended(4);
        }
        delete sender;
        EXPECT_EQ(resumed, 0) << int(c.end);  // never inside the sender's emission or destructor
        drainEvents();
        EXPECT_EQ(resumed, 1) << int(c.end);
        EXPECT_EQ(outcome, c.expected) << int(c.end);
        EXPECT_TRUE(running.isReady()) << int(c.end);
    }
}

TEST(SignalOrGoneTest, NoSenderEndsAtOnceWithNothing) {
    QCoro::Task<SignalOutcome<int>> ending = signalOrGone(static_cast<EndingSender*>(nullptr), &EndingSender::ended);
    ASSERT_TRUE(ending.isReady());
    drainEvents();
}

}  // namespace
}  // namespace nas

#include "signal_or_gone_test.moc"
