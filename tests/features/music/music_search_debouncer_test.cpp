// The search debouncer: one action per typing burst, with the last text, trimmed.
#include "features/music/shell/common/search_debouncer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace nas::test {
namespace {

// A timer fired by hand; remembers the delay it was started with.
class ManualTimer final : public music::OneShotTimer {
public:
    // The state lives outside the timer because the debouncer takes ownership of the timer itself.
    // A test declares it before the debouncer so that it outlives the reference held in the timer.
    struct State {
        std::function<void()> fire;
        // Stays -1 until start is called, so a missing start cannot pass for a delay of 0.
        int delayMs = -1;
        int starts = 0;
    };
    explicit ManualTimer(State& s) : _s(s) {}
    void start(int delayMs, std::function<void()> fire) override {
        // Overwriting the callback drops the pending one, so at most one is armed. Holding a
        // callback is also what isActive reports.
        _s.fire = std::move(fire);
        _s.delayMs = delayMs;
        ++_s.starts;
    }
    void stop() override { _s.fire = nullptr; }
    bool isActive() const override { return bool(_s.fire); }

private:
    State& _s;
};

// The callback is taken out and the slot cleared before it runs. The timer is then already
// inactive during the call, and a callback that starts it again is not wiped afterwards.
void fire(ManualTimer::State& s) {
    auto f = std::move(s.fire);
    s.fire = nullptr;
    if (f) f();
}

TEST(SearchDebouncerTest, ALaterSubmitReplacesThePendingOne) {
    ManualTimer::State timer;
    music::SearchDebouncer debouncer(320, std::make_unique<ManualTimer>(timer));
    std::vector<QString> ran;
    const auto record = [&](const QString& t) { ran.push_back(t); };
    debouncer.submit(QStringLiteral(" ab"), record);
    debouncer.submit(QStringLiteral(" abc  "), record);
    EXPECT_TRUE(debouncer.isActive());
    EXPECT_EQ(timer.delayMs, 320);
    EXPECT_EQ(timer.starts, 2);  // the second submit restarted the delay
    fire(timer);
    EXPECT_EQ(ran, std::vector<QString>{QStringLiteral("abc")});
    EXPECT_FALSE(debouncer.isActive());

    debouncer.submit(QStringLiteral("x"), record);
    debouncer.cancel();
    EXPECT_FALSE(debouncer.isActive());
    // cancel has emptied the slot, so firing by hand runs nothing and the count stays at 1.
    fire(timer);
    EXPECT_EQ(ran.size(), 1u);
}

TEST(SearchDebouncerTest, TheEventLoopTimerRunsTheLastTextOnce) {
    music::SearchDebouncer debouncer(1);
    std::vector<QString> ran;
    debouncer.submit(QStringLiteral("a"), [&](const QString& t) { ran.push_back(t); });
    debouncer.submit(QStringLiteral("ab "), [&](const QString& t) { ran.push_back(t); });
    // The wait is bounded at 20 seconds, so a timer that does not fire fails the comparison below
    // instead of hanging the test.
    QElapsedTimer waited;
    waited.start();
    while (debouncer.isActive() && waited.elapsed() < 20000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // One more pass gives a leftover first submit the chance to run and show up as a second entry.
    QCoreApplication::processEvents();
    EXPECT_EQ(ran, std::vector<QString>{QStringLiteral("ab")});
}

}  // namespace
}  // namespace nas::test
