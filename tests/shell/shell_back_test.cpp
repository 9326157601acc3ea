/*
 * Exercises the per-app stacks of back handlers and the page scopes that fill them. A handler is
 * pushed under an app id and removed by the token that push returned, while handlerFor hands out
 * the newest one. A SubPageScope does this for a widget: once active, it registers on a later
 * event-loop pass with the app of the ShellBackScope around it, and it withdraws when switched
 * off, moved or deleted. That delay is why the tests spin the loop between a change and its check.
 */
#include "shell/shell_back.h"
#include "support/run_task.h"

#include <QSignalSpy>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace nas {
namespace {

using nas::test::spinFor;
using namespace std::chrono_literals;

// Each test uses app ids of its own: the stacks are process-wide.
TEST(ShellBack, StacksRunTheLastHandlerFirstAndBumpOncePerChange) {
    // Running a handler leaves the stack alone, so the test removes each entry itself.
    const QString app = "back-stack";
    EXPECT_EQ(ShellBack::depth(app), 0);
    EXPECT_FALSE(ShellBack::handlerFor(app));

    QStringList ran;
    const int start = ShellBack::revision().value();
    auto first = ShellBack::push(app, [&] { ran << "first"; });
    auto second = ShellBack::push(app, [&] { ran << "second"; });
    EXPECT_EQ(ShellBack::depth(app), 2);
    ShellBack::handlerFor(app)();
    ShellBack::remove(app, second);
    ShellBack::handlerFor(app)();
    ShellBack::remove(app, first);
    EXPECT_EQ(ran, (QStringList{"second", "first"}));
    EXPECT_EQ(ShellBack::depth(app), 0);
    // Two pushes and two removals make four bumps; running the handlers adds none.
    EXPECT_EQ(ShellBack::revision().value(), start + 4);

    // Unknown tokens and apps change nothing, not even the revision.
    auto other = ShellBack::push("back-other", [] {});
    // Read after the push above, which bumps the revision itself.
    const int before = ShellBack::revision().value();
    ShellBack::remove(app, other);
    ShellBack::remove("back-other", std::make_shared<const int>(0));
    EXPECT_EQ(ShellBack::revision().value(), before);
    ShellBack::remove("back-other", other);
}

TEST(ShellBack, SameHandlerPushedTwiceGivesTwoEntries) {
    const QString app = "back-twice";
    const ShellBack::Handler handler = [] {};
    auto a = ShellBack::push(app, handler);
    auto b = ShellBack::push(app, handler);
    // Tokens identify the push, not the handler, so each entry can be removed by itself.
    EXPECT_NE(a, b);
    ShellBack::remove(app, a);
    EXPECT_EQ(ShellBack::depth(app), 1);
    ShellBack::remove(app, b);
}

TEST(ShellBack, PushDuringABuildNotifiesOnlyAfterwards) {
    QSignalSpy spy(&ShellBack::revision(), &ShellBackRevision::changed);
    ShellBack::Token token;
    {
        // While the guard lives, the push takes effect but its changed signal is held back; it
        // arrives once, after the guard has gone and the loop has run.
        ShellBack::BuildGuard guard;
        token = ShellBack::push("back-build", [] {});
        EXPECT_EQ(spy.count(), 0);
    }
    spinFor(10ms);
    EXPECT_EQ(spy.count(), 1);
    ShellBack::remove("back-build", token);
}

// A page with detail overlays inside a host that carries the app's scope.
struct ScopedPage {
    // Declared before the column, whose initializer needs a finished host.
    QWidget host;
    QVBoxLayout* column = new QVBoxLayout(&host);
    explicit ScopedPage(const QString& appId) { ShellBackScope::install(&host, appId); }
    SubPageScope* overlay(QStringList* closed, const QString& name) {
        // Made inactive and without a callback, because the callback set next needs the pointer to
        // the scope.
        auto* scope = new SubPageScope(nullptr, false, {}, &host);
        scope->setOnBack([scope, closed, name] {
            *closed << name;
            scope->setActive(false);
        });
        column->addWidget(scope);
        return scope;
    }
};

TEST(SubPageScope, OverlaysRegisterOnTopAndBackClosesThemInReverseOrder) {
    const QString app = "sub-overlays";
    ScopedPage page(app);
    QStringList closed;
    SubPageScope* album = page.overlay(&closed, "album");
    SubPageScope* photo = page.overlay(&closed, "photo");

    album->setActive(true);
    EXPECT_EQ(ShellBack::depth(app), 0);  // registration waits for the event loop
    // Lets album register before photo is switched on, which fixes the order: photo ends up on
    // top.
    spinFor(5ms);
    photo->setActive(true);
    spinFor(5ms);
    EXPECT_EQ(ShellBack::depth(app), 2);

    ShellBack::handlerFor(app)();
    // The handler only switches its scope off; the entry leaves the stack by the time this spin
    // ends.
    spinFor(5ms);
    EXPECT_EQ(ShellBack::depth(app), 1);
    ShellBack::handlerFor(app)();
    spinFor(5ms);
    EXPECT_EQ(ShellBack::depth(app), 0);
    EXPECT_EQ(closed, (QStringList{"photo", "album"}));

    // Reopened, it registers again; off and on within one pass leaves one entry.
    album->setActive(true);
    album->setActive(false);
    album->setActive(true);
    spinFor(5ms);
    EXPECT_EQ(ShellBack::depth(app), 1);
    delete album;
    // Checked without a spin: the destructor must remove the entry at once, or the stack would
    // keep a handler for a deleted widget.
    EXPECT_EQ(ShellBack::depth(app), 0);
}

TEST(SubPageScope, OutsideEveryScopeItNeverRegisters) {
    QWidget host;
    bool fired = false;
    // Declared after its parent, so it is destroyed first and the host does not delete an object
    // on the stack.
    SubPageScope scope(nullptr, true, [&] { fired = true; }, &host);
    spinFor(5ms);
    EXPECT_FALSE(scope.isRegistered());
    EXPECT_FALSE(fired);
}

TEST(SubPageScope, MovingUnderAnotherAppLeavesNothingBehind) {
    ScopedPage photo("sub-move-photo");
    ScopedPage video("sub-move-video");
    auto* scope = new SubPageScope(nullptr, true, [] {}, &photo.host);
    spinFor(5ms);
    ASSERT_EQ(ShellBack::depth("sub-move-photo"), 1);
    scope->setParent(&video.host);
    // The old app loses its entry within setParent itself, while the new app gains one only after
    // the loop has run.
    EXPECT_EQ(ShellBack::depth("sub-move-photo"), 0);
    spinFor(5ms);
    EXPECT_EQ(ShellBack::depth("sub-move-video"), 1);

    // The latest callback runs, without a second registration.
    int calls = 0;
    // Replaces the callback behind the existing entry, so the depth stays 1 even after back has
    // run.
    scope->setOnBack([&] { ++calls; });
    ShellBack::handlerFor("sub-move-video")();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(ShellBack::depth("sub-move-video"), 1);
    delete scope;
}

}  // namespace
}  // namespace nas
