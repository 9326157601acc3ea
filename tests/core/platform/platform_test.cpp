/*
 * Exercises the platform services against the real system: child processes, the autostart entry
 * and, on Linux only, the recursive folder watcher. Commands and autostart changes are tasks run
 * to their end by runTask. The watcher reports through callbacks, so its test makes a change on
 * disk and then spins the event loop until a counter or an error text changes.
 */
#include "core/platform/autostart.h"
#include "core/platform/command_runner.h"
#include "core/platform/recursive_watcher.h"
#include "support/run_task.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace nas {
namespace {

using test::runTask;
using test::spinFor;
using test::spinUntil;

TEST(ProcessCommandRunner, RunsWithoutAShellAndHonoursTheLimit) {
    ProcessCommandRunner runner;
    // A shell would split this argument at the semicolon and run a second echo. Passed directly,
    // it reaches printf as one string and comes back unchanged.
    const CommandResult echo = runTask(runner.run("printf", {"%s", "a b; echo injected"}, std::chrono::seconds(5)));
    EXPECT_TRUE(echo.succeeded());
    EXPECT_EQ(echo.standardOutput, "a b; echo injected");
    EXPECT_EQ(runTask(runner.run("false", {}, std::nullopt)).exitCode, 1);
    // A program that cannot be launched is told by the started flag, not by an exit code.
    EXPECT_FALSE(runTask(runner.run("/no/such/program", {}, std::nullopt)).started);
    // Five seconds of sleep against a limit of 200 ms.
    const CommandResult slow = runTask(runner.run("sleep", {"5"}, std::chrono::milliseconds(200)));
    EXPECT_TRUE(slow.timedOut);
    EXPECT_FALSE(slow.succeeded());
    EXPECT_TRUE(runner.runBlocking("true", {}).succeeded());
}

TEST(XdgAutoStart, WritesAndRemovesTheEntry) {
    QTemporaryDir config;
    XdgAutoStart autoStart(config.path(), "/opt/Vidi Zov/bin/vidizovos");
    EXPECT_FALSE(autoStart.enabled());
    EXPECT_TRUE(runTask(autoStart.setEnabled(true)));
    EXPECT_TRUE(autoStart.enabled());
    QFile entry(autoStart.entryPath());
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    // The path holds a space, so the Exec value has to be quoted to stay one program name.
    EXPECT_TRUE(entry.readAll().contains("Exec=\"/opt/Vidi Zov/bin/vidizovos\"\n"));
    EXPECT_TRUE(runTask(autoStart.setEnabled(false)));
    EXPECT_FALSE(autoStart.enabled());
    // Removing an entry that is already gone reports false.
    EXPECT_FALSE(runTask(autoStart.setEnabled(false)));
}

#ifdef Q_OS_LINUX
TEST(RecursiveWatcher, ReportsChangesAtAnyDepthAndInNewFolders) {
    QTemporaryDir root;
    QDir(root.path()).mkpath("a/b");
    auto factory = createPlatformRecursiveWatcher();
    int changes = 0;
    QString error;
    auto watch = factory->watch(root.path(), [&] { ++changes; }, [&](const QString& e) { error = e; });
    ASSERT_TRUE(watch);

    const auto touch = [](const QString& path) {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write("x");
    };
    touch(root.filePath("a/b/deep.txt"));
    // One file may raise several events, so the test asks for at least one change, not an exact
    // count.
    ASSERT_TRUE(spinUntil([&] { return changes > 0; }, std::chrono::seconds(5)));

    QDir(root.path()).mkpath("new/inner");  // a folder that appears later is watched too
    // Lets the events of the new folders arrive before the counter is cleared, so that they are
    // not taken for the file written next.
    spinFor(std::chrono::milliseconds(100));
    changes = 0;
    touch(root.filePath("new/inner/late.txt"));
    ASSERT_TRUE(spinUntil([&] { return changes > 0; }, std::chrono::seconds(5)));

    changes = 0;
    QFile::rename(root.filePath("a/b/deep.txt"), root.filePath("moved.txt"));
    ASSERT_TRUE(spinUntil([&] { return changes > 0; }, std::chrono::seconds(5)));

    EXPECT_FALSE(factory->watch(root.filePath("absent"), [] {}, [](const QString&) {}));

    // A watched folder that is itself a link is watched where it points.
    QTemporaryDir links;
    ASSERT_TRUE(QFile::link(root.filePath("a"), links.filePath("linked")));
    // Needs its own counter, because the first watch covers the same file and counts it too.
    int linkedChanges = 0;
    auto linkedWatch = factory->watch(links.filePath("linked"), [&] { ++linkedChanges; }, [](const QString&) {});
    ASSERT_TRUE(linkedWatch);
    touch(root.filePath("a/b/through-link.txt"));
    ASSERT_TRUE(spinUntil([&] { return linkedChanges > 0; }, std::chrono::seconds(5)));
    linkedWatch.reset();

    // Losing the watched root itself is reported through the error callback.
    root.remove();
    ASSERT_TRUE(spinUntil([&] { return !error.isEmpty(); }, std::chrono::seconds(5)));
}
#endif

}  // namespace
}  // namespace nas
