#include "shell/full_window_route.h"
#include "support/run_task.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace nas {
namespace {

using test::spinUntil;
using namespace std::chrono_literals;

// The route deletes itself later; deletions asked for from a test's own event delivery wait for a flush.
void flushDeletions() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// An application window whose content belongs to an app, with a field that has the focus.
struct AppWindow {
    QWidget window;
    QWidget* content = new QWidget(&window);
    QLineEdit* field = new QLineEdit(content);

    explicit AppWindow(const QString& appId) {
        (new QVBoxLayout(&window))->addWidget(content);
        (new QVBoxLayout(content))->addWidget(field);
        ShellBackScope::install(content, appId);
        window.resize(640, 480);
        window.show();
        QApplication::setActiveWindow(&window);
        (void)QTest::qWaitForWindowExposed(&window);
        field->setFocus();
        spinUntil([&] { return field->hasFocus(); }, 2s);
    }
};

// A routed page with a field of its own.
QWidget* detailPage(const QString& name) {
    auto* page = new QWidget;
    page->setObjectName(name);
    auto* field = new QLineEdit(page);
    field->setObjectName(name + ":field");
    (new QVBoxLayout(page))->addWidget(field);
    page->setFocusProxy(field);
    return page;
}

TEST(FullWindowRoute, CoversTheWindowFollowsItsSizeAndEscapeGivesTheFocusBack) {
    AppWindow app("route-escape");
    QPointer<QWidget> page = detailPage("viewer");
    QPointer<FullWindowRoute> route = openFullWindowPage(app.field, page);
    EXPECT_EQ(route->parentWidget(), &app.window);
    EXPECT_EQ(route->geometry(), app.window.rect());
    EXPECT_EQ(FullWindowRoute::of(app.window.childAt(app.window.rect().center())), route);
    EXPECT_TRUE(spinUntil([&] { return page->findChild<QLineEdit*>()->hasFocus(); }, 2s));
    EXPECT_EQ(FullWindowRoute::of(page->findChild<QLineEdit*>()), route);

    app.window.resize(800, 600);
    EXPECT_EQ(route->geometry(), QRect(0, 0, 800, 600));

    // Tab stays inside the route.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(route->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == route);

    // Escape in the page's field reaches the route.
    QTest::keyClick(page->findChild<QLineEdit*>(), Qt::Key_Escape);
    EXPECT_FALSE(route->isVisible());
    EXPECT_TRUE(app.field->hasFocus());
    flushDeletions();
    EXPECT_TRUE(route.isNull());
    EXPECT_TRUE(page.isNull());
}

TEST(FullWindowRoute, TheShellsBackClosesRoutesNewestFirst) {
    const QString appId = "route-nested";
    AppWindow app(appId);
    QPointer<FullWindowRoute> album = openFullWindowPage(app.field, detailPage("album"));
    EXPECT_EQ(album->appId(), appId);
    EXPECT_EQ(ShellBack::depth(appId), 1);

    // A route opened from a routed page lies above it, for the same app.
    QLineEdit* albumField = album->page()->findChild<QLineEdit*>();
    ASSERT_TRUE(spinUntil([&] { return albumField->hasFocus(); }, 2s));
    QPointer<FullWindowRoute> photo = openFullWindowPage(albumField, detailPage("photo"));
    EXPECT_EQ(photo->appId(), appId);
    EXPECT_EQ(ShellBack::depth(appId), 2);
    EXPECT_EQ(FullWindowRoute::of(app.window.childAt(app.window.rect().center())), photo);

    ShellBack::handlerFor(appId)();
    EXPECT_FALSE(photo->isVisible());
    EXPECT_TRUE(album->isVisible());
    EXPECT_TRUE(albumField->hasFocus());
    EXPECT_EQ(ShellBack::depth(appId), 1);

    // Alt+Left is back as well.
    QTest::keyClick(albumField, Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(ShellBack::depth(appId), 0);
    EXPECT_TRUE(app.field->hasFocus());
    flushDeletions();
    EXPECT_TRUE(album.isNull());
    EXPECT_TRUE(photo.isNull());
}

TEST(FullWindowRoute, APageClosingOrDeletingItselfEndsItsRoute) {
    const QString appId = "route-self";
    for (const bool deletes : {false, true}) {
        AppWindow app(appId);
        QPointer<QWidget> page = detailPage("player");
        QPointer<FullWindowRoute> route = openFullWindowPage(app.field, page);
        bool dismissed = false;
        QObject::connect(route, &FullWindowRoute::dismissed, [&] { dismissed = true; });
        if (deletes) delete page;
        else page->close();
        // A page that closed itself ends its route on the next pass.
        ASSERT_TRUE(spinUntil([&] { return !route || !route->isVisible(); })) << deletes;
        flushDeletions();
        EXPECT_TRUE(route.isNull()) << deletes;
        EXPECT_TRUE(dismissed) << deletes;
        EXPECT_EQ(ShellBack::depth(appId), 0) << deletes;
    }
    // The window going first ends the route too, and whoever waits hears of it.
    auto app = std::make_unique<AppWindow>(appId);
    QPointer<FullWindowRoute> route = openFullWindowPage(app->field, detailPage("player"));
    bool dismissed = false;
    QObject::connect(route, &FullWindowRoute::dismissed, [&] { dismissed = true; });
    app.reset();
    EXPECT_TRUE(route.isNull());
    EXPECT_TRUE(dismissed);
    EXPECT_EQ(ShellBack::depth(appId), 0);
}

TEST(FullWindowRoute, WhoeverPushedIsResumedWhenTheWindowGoesFirst) {
    // The route tells of its end from its destructor then: a wait queued on the route itself was never resumed.
    auto app = std::make_unique<AppWindow>("route-window-gone");
    bool done = false;
    auto waiting = [&]() -> QCoro::Task<void> {
        QCoro::Task<void> push = pushFullWindowPage(app->field, detailPage("player"));
        co_await std::move(push);
        done = true;
    };
    QCoro::Task<void> running = waiting();
    ASSERT_FALSE(done);
    app.reset();
    EXPECT_TRUE(spinUntil([&] { return done; }, 2s));
}

TEST(FullWindowRoute, AReplacedPageGoesAndWhoeverPushedWaitsForTheLastOne) {
    const QString appId = "route-replace";
    AppWindow app(appId);
    QPointer<QWidget> first = detailPage("first");
    bool done = false;
    auto waiting = [&]() -> QCoro::Task<void> {
        QCoro::Task<void> push = pushFullWindowPage(app.field, first);
        co_await std::move(push);
        done = true;
    };
    QCoro::Task<void> running = waiting();
    QPointer<FullWindowRoute> route = FullWindowRoute::of(first);
    ASSERT_NE(route, nullptr);

    // The replaced page may be the caller: it goes on the next pass, the route stays.
    QPointer<QWidget> second = detailPage("second");
    route->replacePage(second);
    EXPECT_EQ(route->page(), second);
    EXPECT_EQ(FullWindowRoute::of(second), route);
    flushDeletions();
    EXPECT_TRUE(first.isNull());
    EXPECT_FALSE(route.isNull());
    EXPECT_FALSE(done);
    EXPECT_EQ(ShellBack::depth(appId), 1);

    // Closing the new page ends the route and the wait.
    FullWindowRoute::closeRouteOf(second);
    ASSERT_TRUE(spinUntil([&] { return done; }, 2s));
    flushDeletions();
    EXPECT_TRUE(route.isNull());
    EXPECT_TRUE(second.isNull());
    EXPECT_EQ(ShellBack::depth(appId), 0);
}

TEST(FullWindowRoute, OutsideEveryAppEscapeStillCloses) {
    QWidget window;
    auto* opener = new QWidget(&window);
    window.resize(300, 200);
    window.show();
    QPointer<FullWindowRoute> route = openFullWindowPage(opener, new QWidget);
    EXPECT_FALSE(route->appId());
    QTest::keyClick(route, Qt::Key_Escape);
    flushDeletions();
    EXPECT_TRUE(route.isNull());
}

// The window beneath a route is covered: neither opening the route nor what changes on its page paints it again.
TEST(FullWindowRoute, NothingBeneathIsPaintedWhileItIsOpen) {
    struct PaintCounting : QWidget {
        int paints = 0;
        void paintEvent(QPaintEvent*) override { ++paints; }
    };
    AppWindow app("route-paints");
    auto* beneath = new PaintCounting;
    app.content->layout()->addWidget(beneath);
    QTRY_VERIFY(beneath->paints > 0);
    QTest::qWait(50);
    const int before = beneath->paints;

    QWidget* page = detailPage("film");
    auto* label = new QLabel(QStringLiteral("Harbor Lights"), page);
    page->layout()->addWidget(label);
    QPointer<FullWindowRoute> route = openFullWindowPage(app.field, page);
    QTRY_VERIFY(label->isVisible());
    QTest::qWait(50);
    label->setText(QStringLiteral("Harbor Lights, part two"));
    page->update();
    QTest::qWait(50);
    EXPECT_EQ(beneath->paints, before);

    route->dismiss();
    QTRY_VERIFY(beneath->paints > before);  // shown again
}

}  // namespace
}  // namespace nas
