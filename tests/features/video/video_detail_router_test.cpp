// The stack of overlays of the video shell and the choice between an overlay and a full-window page.
#include "features/video/detail/video_detail_router.h"
#include "shell/full_window_route.h"
#include "support/run_task.h"

#include <QPointer>
#include <QWidget>
#include <gtest/gtest.h>

namespace nas {
namespace {

using namespace std::chrono_literals;
using test::spinUntil;

// A page that remembers how it was built.
QWidget* namedPage(const QString& name, bool embedded) {
    // The page has no parent, so whoever calls the builder has to take it over. The name lets a
    // test find it in a window, and the property records which form was asked for.
    auto* page = new QWidget;
    page->setObjectName(name);
    page->setProperty("embedded", embedded);
    return page;
}

// The builder holds its own copy of the key and makes a new page on each call, so an entry can be
// built late or more than once.
VideoDetailEntry entry(const QString& key) {
    return {key, [key](bool embedded) { return namedPage(key, embedded); }};
}

// The router is a single instance shared by the whole program, so this fixture empties it before
// and after each test. Without that, a shell left active or an entry left open would change what
// the next test sees.
class VideoDetailRouterTest : public ::testing::Test {
protected:
    void SetUp() override { clear(); }
    void TearDown() override { clear(); }
    static void clear() {
        router().setShellActive(false);
        router().reset();
        router().setJpLibraryIds({});
    }
    static VideoDetailRouter& router() { return VideoDetailRouter::instance(); }
    // Lists the keys from the bottom of the stack to the top, so the last one is the page on view.
    static QStringList keys() {
        QStringList out;
        for (const auto& e : router().entries()) out << e.key;
        return out;
    }
};

TEST_F(VideoDetailRouterTest, OnlyTheTopKeyIsComparedAndEveryShownChangeIsCounted) {
    EXPECT_EQ(router().top(), nullptr);
    // Counts are compared with this starting value, because the router has usually been used by
    // other tests before.
    const int start = router().changes();
    router().back();
    router().closeAll();
    EXPECT_EQ(router().changes(), start) << "an empty stack has nothing to close";

    router().open(entry("video:a"));
    router().open(entry("video:a"));
    EXPECT_EQ(keys(), QStringList{"video:a"});
    // Only the first of the two opens counts, since the key was already on top.
    EXPECT_EQ(router().changes(), start + 1) << "the same video again does not redraw";

    router().open(entry("series:Blue Coast"));
    router().open(entry("video:a"));
    // "video:a" is opened a second time because the series now covers it. Equal keys may thus be
    // on the stack more than once, as long as they are not neighbours.
    EXPECT_EQ(keys(), (QStringList{"video:a", "series:Blue Coast", "video:a"}));
    EXPECT_EQ(router().changes(), start + 3);

    // Going back removes one entry and counts as the fourth change.
    router().back();
    ASSERT_NE(router().top(), nullptr);
    EXPECT_EQ(router().top()->key, "series:Blue Coast");
    // Going back builds the covered page afresh from its entry.
    std::unique_ptr<QWidget> rebuilt(router().top()->builder(true));
    EXPECT_EQ(rebuilt->objectName(), "series:Blue Coast");
    EXPECT_TRUE(rebuilt->property("embedded").toBool());

    router().closeAll();
    EXPECT_TRUE(router().entries().empty());
    // Two entries were still open, yet closing them together counts as a single change, the fifth.
    EXPECT_EQ(router().changes(), start + 5);

    router().open(entry("video:b"));
    router().reset();
    EXPECT_TRUE(router().entries().empty());
    // Opening "video:b" was the sixth change; the reset after it adds none.
    EXPECT_EQ(router().changes(), start + 6) << "a shell going away empties the stack without a redraw";
}

// embeddableFrom needs three things: a live shell, a widget in the shell's window, and the same
// route as the shell once that route is recorded. The widgets below stand for each place a caller
// can be: in the shell, on a page routed over it, and in another window.
TEST_F(VideoDetailRouterTest, EmbeddableOnlyBesideTheShellUnderItsOwnRoute) {
    QWidget window;
    auto* shell = new QWidget(&window);
    auto* inShell = new QWidget(shell);
    window.resize(400, 300);
    window.show();
    QWidget otherWindow;
    auto* elsewhere = new QWidget(&otherWindow);
    auto* routedPage = new QWidget;
    auto* inRoute = new QWidget(routedPage);
    QPointer<FullWindowRoute> route = openFullWindowPage(inShell, routedPage);
    ASSERT_FALSE(route.isNull());

    EXPECT_FALSE(router().embeddableFrom(inShell)) << "no video shell alive";
    router().setShellActive(true);
    // Until a shell route is recorded there is nothing to compare with, so being alive is enough,
    // even for a widget on a routed page.
    EXPECT_TRUE(router().embeddableFrom(inRoute)) << "no shell route recorded yet";
    router().recordShellRoute(shell);
    EXPECT_TRUE(router().embeddableFrom(inShell));
    EXPECT_FALSE(router().embeddableFrom(inRoute)) << "a page routed above the shell";
    EXPECT_FALSE(router().embeddableFrom(elsewhere)) << "another window";

    // A shell that itself lives on a route takes overlays from that route only.
    auto* nestedPage = new QWidget;
    auto* inNested = new QWidget(nestedPage);
    QPointer<FullWindowRoute> nested = openFullWindowPage(inRoute, nestedPage);
    // The shell now counts as living on the first route. Widgets below it in the window and above
    // it on the nested route are both refused, so the match is on the exact route and not on
    // depth.
    router().recordShellRoute(routedPage);
    EXPECT_TRUE(router().embeddableFrom(inRoute));
    EXPECT_FALSE(router().embeddableFrom(inShell));
    EXPECT_FALSE(router().embeddableFrom(inNested));

    // An inactive shell takes no overlays, even from the route recorded for it.
    router().setShellActive(false);
    EXPECT_FALSE(router().embeddableFrom(inRoute));
    // The routes are closed from the top down, the nested one before the one it was opened from.
    nested->dismiss();
    route->dismiss();
}

TEST_F(VideoDetailRouterTest, OpenersOverlayInsideTheShellAndPushElsewhere) {
    QWidget window;
    auto* shell = new QWidget(&window);
    window.resize(400, 300);
    window.show();

    // No shell: a full-window page without embedding; the wait ends when it closes.
    bool pushedDone = false;
    auto pushing = [&]() -> QCoro::Task<void> {
        QCoro::Task<void> open = openVideoPage(shell, QStringLiteral("video:a"), [](bool e) { return namedPage("pushed", e); });
        co_await std::move(open);
        pushedDone = true;
    };
    // The task starts running at once and stops at its first real wait, so the page can already be
    // found on the next line. Holding the task in a variable keeps it alive until the page closes.
    QCoro::Task<void> running = pushing();
    auto* pushed = window.findChild<QWidget*>("pushed");
    ASSERT_NE(pushed, nullptr);
    EXPECT_FALSE(pushed->property("embedded").toBool());
    EXPECT_TRUE(router().entries().empty());
    EXPECT_FALSE(pushedDone);
    // Closing the route is what lets the waiting opener continue. That may need the event loop,
    // hence the wait of up to five seconds.
    FullWindowRoute::closeRouteOf(pushed);
    ASSERT_TRUE(spinUntil([&] { return pushedDone; }, 5s));

    // Inside the shell: an overlay entry, built only when the shell draws it; the opener is done at once.
    router().setShellActive(true);
    router().recordShellRoute(shell);
    int builds = 0;
    test::runTask(openVideoPage(shell, QStringLiteral("series:Blue Coast"), [&](bool e) {
        ++builds;
        return namedPage("series", e);
    }));
    // The opener has finished although no page exists yet: it only put the entry on the stack, and
    // nothing here draws it.
    EXPECT_EQ(builds, 0);
    EXPECT_EQ(keys(), QStringList{"series:Blue Coast"});

    // openVideoPageOn asks only whether a shell is alive, even from a routed page.
    auto* routedPage = new QWidget;
    QPointer<FullWindowRoute> route = openFullWindowPage(shell, routedPage);
    test::runTask(openVideoPageOn(routedPage, QStringLiteral("video:ep2"), [](bool e) { return namedPage("ep2", e); }));
    // The routed page lies above the shell, where embeddableFrom would refuse an overlay. The new
    // entry on the stack shows that this opener did not ask it.
    EXPECT_EQ(keys(), (QStringList{"series:Blue Coast", "video:ep2"}));
    route->dismiss();
}

TEST_F(VideoDetailRouterTest, MovieCodeLibrariesAreReplacedAsAWhole) {
    router().setJpLibraryIds({"lib-2", "lib-5"});
    EXPECT_TRUE(router().isJpLibrary("lib-5"));
    router().setJpLibraryIds({"lib-9"});
    // "lib-5" was in the first set but not in the second, so a new set is not merged with the old
    // one.
    EXPECT_FALSE(router().isJpLibrary("lib-5"));
    EXPECT_TRUE(router().isJpLibrary("lib-9"));
}

}  // namespace
}  // namespace nas
