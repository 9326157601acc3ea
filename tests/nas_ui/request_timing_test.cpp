// The latest-answer guard and the page poll timer.
#include "support/run_task.h"

#include "nas_ui/scope/latest_answer_guard.h"
#include "nas_ui/scope/nas_poll_timer.h"

#include <QStackedWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <qcoro/qcorosignal.h>

#include <map>

using namespace nas::ui;
using nas::test::spinFor;
using nas::test::spinUntil;
using namespace std::chrono_literals;

namespace {

// A paged list fed by answers that arrive in any order: the view keeps only what the guard lets through.
struct PagedView {
    LatestAnswerGuard guard;
    QStringList rows;

    LatestAnswerGuard::Ticket reload() { return guard.next(); }
    LatestAnswerGuard::Ticket loadMore() { return guard.current(); }
    void firstPage(LatestAnswerGuard::Ticket ticket, QStringList page) {
        if (guard.isLatest(ticket)) rows = std::move(page);
    }
    void furtherPage(LatestAnswerGuard::Ticket ticket, const QStringList& page) {
        if (guard.isLatest(ticket)) rows += page;
    }
};

TEST(LatestAnswerGuard, OnlyTheNewestListAndItsOwnPagesReachTheView) {
    PagedView view;
    const auto all = view.reload();
    const auto allMore = view.loadMore();
    const auto photos = view.reload();  // the user switched the filter before "all" answered

    view.firstPage(photos, {"p1", "p2"});
    view.firstPage(all, {"a1", "a2"});      // late answer of the older list
    view.furtherPage(allMore, {"a3"});     // and its further page
    EXPECT_EQ(view.rows, (QStringList{"p1", "p2"}));

    view.furtherPage(view.loadMore(), {"p3"});
    EXPECT_EQ(view.rows, (QStringList{"p1", "p2", "p3"}));

    // A page asked for before a refresh never extends the refreshed list.
    const auto stalePage = view.loadMore();
    const auto refreshed = view.reload();
    view.firstPage(refreshed, {"p1"});
    view.furtherPage(stalePage, {"p2", "p3"});
    EXPECT_EQ(view.rows, QStringList{"p1"});

    // Dropping what is pending leaves nothing that may still land.
    const auto pending = view.reload();
    view.guard.dropPending();
    view.firstPage(pending, {"late"});
    EXPECT_EQ(view.rows, QStringList{"p1"});
}

// Polls that stay under way until the test releases them.
class HeldPolls : public QObject {
    Q_OBJECT
public:
    int started = 0;
    int finished = 0;
    QCoro::Task<void> poll() {
        ++started;
        co_await qCoro(this, &HeldPolls::released);
        ++finished;
    }
signals:
    void released();
};

struct PollFixture {
    QWidget window;
    QStackedWidget* stack = new QStackedWidget(&window);
    QWidget* page = new QWidget;
    QWidget* other = new QWidget;
    HeldPolls polls;
    NasPollTimer* timer;

    explicit PollFixture(std::chrono::milliseconds interval = 15ms) {
        (new QVBoxLayout(&window))->addWidget(stack);
        stack->addWidget(page);
        stack->addWidget(other);
        timer = new NasPollTimer(page, interval, [this] { return polls.poll(); });
        window.resize(200, 200);
    }
};

TEST(PollTimer, TicksOnlyWhileItsPageIsShown) {
    PollFixture f;
    spinFor(80ms);
    EXPECT_EQ(f.polls.started, 0);  // never shown yet

    f.window.show();
    ASSERT_TRUE(spinUntil([&] { return f.polls.started == 1; }));
    emit f.polls.released();

    // Another stack page in front: nothing runs however long it stays so.
    f.stack->setCurrentWidget(f.other);
    ASSERT_TRUE(spinUntil([&] { return !f.timer->isShown(); }));
    const int hiddenAt = f.polls.started;
    emit f.polls.released();
    spinFor(120ms);
    EXPECT_EQ(f.polls.started, hiddenAt);

    // Shown again, the tick it missed is made up at once, and ticking goes on.
    f.stack->setCurrentWidget(f.page);
    ASSERT_TRUE(spinUntil([&] { return f.polls.started == hiddenAt + 1; }));
    emit f.polls.released();
    ASSERT_TRUE(spinUntil([&] { return f.polls.started >= hiddenAt + 2; }));
    emit f.polls.released();

    // Hiding the whole window stops it as well.
    f.window.hide();
    ASSERT_TRUE(spinUntil([&] { return !f.timer->isShown(); }));
    emit f.polls.released();
    const int windowHiddenAt = f.polls.started;
    spinFor(120ms);
    EXPECT_EQ(f.polls.started, windowHiddenAt);
}

TEST(PollTimer, ATickWhileAPollIsUnderWayIsSkipped) {
    PollFixture f;
    f.window.show();
    ASSERT_TRUE(spinUntil([&] { return f.polls.started == 1; }));
    spinFor(150ms);  // ten ticks' worth
    EXPECT_EQ(f.polls.started, 1);
    EXPECT_TRUE(f.timer->isPolling());
    EXPECT_FALSE(f.timer->pollNow());

    // The next tick may start the next poll in the same turn of the loop that ends this one, so the end is read
    // from the count of finished polls rather than from the timer's state.
    emit f.polls.released();
    ASSERT_TRUE(spinUntil([&] { return f.polls.finished == 1; }));
    ASSERT_TRUE(spinUntil([&] { return f.polls.started == 2; }));
    EXPECT_EQ(f.polls.finished, 1);
    emit f.polls.released();
}

TEST(PollTimer, PollsWhenShownAgainOnlyWhenAskedTo) {
    for (const bool asked : {false, true}) {
        PollFixture f(1h);  // no tick falls due during the test
        f.timer->setPollWhenShownAgain(asked);
        f.window.show();
        ASSERT_TRUE(spinUntil([&] { return f.timer->isShown(); }));
        EXPECT_EQ(f.polls.started, 0) << "a first showing is no return";
        f.stack->setCurrentWidget(f.other);
        ASSERT_TRUE(spinUntil([&] { return !f.timer->isShown(); }));
        f.stack->setCurrentWidget(f.page);
        ASSERT_TRUE(spinUntil([&] { return f.timer->isShown(); }));
        spinFor(30ms);
        EXPECT_EQ(f.polls.started, asked ? 1 : 0) << asked;
        emit f.polls.released();
    }
}

TEST(PollTimer, APageBuiltOnItsOwnAndPlacedLaterStillStopsWhenHidden) {
    // Pages make their timer in their constructor, before the shell places them.
    QWidget window;
    auto* stack = new QStackedWidget;
    auto* page = new QWidget;
    auto* other = new QWidget;
    HeldPolls polls;
    auto* timer = new NasPollTimer(page, 15ms, [&polls] { return polls.poll(); });
    stack->addWidget(page);
    stack->addWidget(other);
    (new QVBoxLayout(&window))->addWidget(stack);
    window.resize(200, 200);
    window.show();
    ASSERT_TRUE(spinUntil([&] { return polls.started == 1; }));
    stack->setCurrentWidget(other);
    ASSERT_TRUE(spinUntil([&] { return !timer->isShown(); }));
    emit polls.released();
    const int hiddenAt = polls.started;
    spinFor(120ms);
    EXPECT_EQ(polls.started, hiddenAt);
    emit polls.released();
}

TEST(PollTimer, EndsWithItsPageWhileAPollFinishesOnItsOwn) {
    auto f = std::make_unique<PollFixture>();
    f->window.show();
    ASSERT_TRUE(spinUntil([&] { return f->polls.started == 1; }));
    HeldPolls& polls = f->polls;
    QPointer<NasPollTimer> timer = f->timer;
    delete f->page;
    EXPECT_TRUE(timer.isNull());
    emit polls.released();  // the poll under way ends without touching the gone timer
    ASSERT_TRUE(spinUntil([&] { return polls.finished == 1; }));
    spinFor(60ms);
    EXPECT_EQ(polls.started, 1);
}

}  // namespace

#include "request_timing_test.moc"
