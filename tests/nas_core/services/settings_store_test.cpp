/*
 * Checks a settings store that keeps a map of JSON values in memory and writes it to one file.
 * Most tests load a store from given text, change it through tasks, then compare the typed reads
 * or the file's text with what is expected. Changes are either awaited one by one or issued in a
 * row without waiting, which shows both the order of the writes and when a waiting caller goes on.
 * The last test starts this same program again as a child that is killed, and reads the file the
 * child left behind.
 */
#include "nas_core/settings_store.h"
#include "support/temp_settings.h"

#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

using namespace nas;
using nas::test::runTask;
using nas::test::TempSettings;

namespace {

// Carries the settings path from the parent test to the child process; while it is unset or empty
// the child's test skips itself.
const char* const kKillChildPathVariable = "VIDIZOVOS_SETTINGS_KILL_PATH";

// Reads the file directly, not through the store. A file that cannot be opened gives empty bytes,
// just as an empty one does.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

TEST(SettingsStore, FileThatIsNotAnObjectLeavesStoreEmpty) {
    // An array, a number, an object cut short, an empty file and bytes that are not UTF-8: each
    // still counts as loaded.
    for (const char* content : {"[]", "42", "{\"a\":1", "", "\xff\xfe"}) {
        TempSettings s;
        s.loadFrom(content);
        EXPECT_TRUE(s.store.isLoaded());
        EXPECT_TRUE(s.store.values().empty()) << content;
    }
}

TEST(SettingsStore, TypedReadsGiveNoneForOtherTypes) {
    TempSettings s;
    s.loadFrom(R"({"i":3,"f":3.5,"t":"3","b":true,"l":[1],"o":{"x":1}})");
    EXPECT_EQ(s.store.getInt("i"), 3);
    // Nothing is converted between types: 3.5 is not cut to 3, the text "3" is not parsed, and 3
    // does not count as true.
    EXPECT_EQ(s.store.getInt("f"), std::nullopt);
    EXPECT_EQ(s.store.getInt("t"), std::nullopt);
    EXPECT_EQ(s.store.getString("t"), "3");
    EXPECT_EQ(s.store.getString("l"), std::nullopt);
    EXPECT_EQ(s.store.getString("o"), std::nullopt);
    EXPECT_EQ(s.store.getBool("b"), true);
    EXPECT_EQ(s.store.getBool("i"), std::nullopt);
    EXPECT_EQ(s.store.getString("absent"), std::nullopt);
}

TEST(SettingsStore, WritesWholeMapCompactlyInInsertionOrder) {
    TempSettings s;
    s.loadFrom(R"({"b": 1, "a": "x"})");
    runTask(s.store.setString("c", Json::array({1, 2})));
    runTask(s.store.setString("b", Json(2)));  // keeps its position
    runTask(s.store.setBool("d", false));
    // A null value removes its key, so "a" is missing from the text expected below.
    runTask(s.store.setString("a", Json(nullptr)));
    EXPECT_EQ(s.fileContent(), R"({"b":2,"c":[1,2],"d":false})");
}

TEST(SettingsStore, SetsBeforeLoadAreWrittenOnlyAfterLoad) {
    TempSettings s;
    runTask(s.store.setString("early", "v"));
    EXPECT_FALSE(QFileInfo::exists(s.path));
    runTask(s.store.load());  // no file: the early change survives
    runTask(s.store.setBool("late", true));
    EXPECT_EQ(s.fileContent(), R"({"early":"v","late":true})");

    TempSettings withFile;
    withFile.writeFile(R"({"kept":1})");
    runTask(withFile.store.setString("early", QString("v")));
    runTask(withFile.store.load());  // the file's object replaces the early change
    EXPECT_FALSE(withFile.store.contains("early"));
}

TEST(SettingsStore, CreatesMissingDirectoriesAndLeavesNoTemporaryFiles) {
    QTemporaryDir dir;
    const QString path = dir.filePath("a/b/settings.json");
    SettingsStore store(path);
    runTask(store.load());
    for (int i = 0; i < 5; ++i) store.setString("n", Json(i));  // not awaited: each write still lands, in order
    // Must come before the file is read: with none of the sets awaited, the last write could still
    // be under way.
    store.finishWrites();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), R"({"n":4})");
    EXPECT_EQ(QDir(dir.filePath("a/b")).entryList(QDir::Files), QStringList{"settings.json"});
}

TEST(SettingsStore, ReadingTheFileSeesEveryWriteIssuedBefore) {
    TempSettings s;
    s.loadFrom("{}");
    for (int i = 0; i < 5; ++i) s.store.setString("n", Json(i));  // none awaited
    EXPECT_EQ(s.store.readAll(), QString(R"({"n":4})"));
}

TEST(SettingsStore, StoreThatGoesFinishesTheWritesStillUnderWay) {
    QTemporaryDir dir;
    const QString path = dir.filePath("settings.json");
    {
        SettingsStore store(path);
        runTask(store.load());
        // Each key is set five times, k0 to 0, 4, 8, 12 and 16, so the last round, 16 to 19, is
        // what must remain.
        for (int i = 0; i < 20; ++i) store.setString(QString("k%1").arg(i % 4), Json(i));  // none awaited
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), R"({"k0":16,"k1":17,"k2":18,"k3":19})");
}

TEST(SettingsStore, ValueWithoutJsonFormIsRefusedBeforeTheMapChanges) {
    TempSettings s;
    s.loadFrom(R"({"x":1})");
    // NaN cannot be written as JSON. The error reaches the caller through the task, and the old
    // value 1 stays readable.
    EXPECT_THROW(runTask(s.store.setString("x", Json(std::nan("")))), ArgumentError);
    EXPECT_EQ(s.store.getInt("x"), 1);
}

TEST(SettingsStore, FileHoldsAnAwaitedChangeWhenItCompletes) {
    TempSettings s;
    s.loadFrom("{}");
    for (int i = 0; i < 10; ++i) {
        runTask(s.store.setString("n", Json(i)));
        EXPECT_EQ(fileBytes(s.path), QString(R"({"n":%1})").arg(i).toUtf8());  // read as another program would
    }
}

TEST(SettingsStore, WaitingChangesCompleteInOrderOnceTheFileHoldsThem) {
    TempSettings s;
    s.loadFrom("{}");
    std::vector<int> completed;
    std::vector<QByteArray> fileAtCompletion;
    // The coroutine uses the lambda's captures after its first wait, so the lambda and both
    // vectors must outlive the tasks; they are declared before them for that.
    auto change = [&](int i) -> QCoro::Task<void> {
        co_await s.store.setString(QString("k%1").arg(i), Json(i));
        completed.push_back(i);
        fileAtCompletion.push_back(fileBytes(s.path));
    };
    std::vector<QCoro::Task<void>> changes;
    // A QCoro task starts at once, so the five sets are issued in the order 0 to 4 before the
    // event loop runs.
    for (int i = 0; i < 5; ++i) changes.push_back(change(i));
    EXPECT_TRUE(completed.empty());  // none before its write
    ASSERT_TRUE(nas::test::spinUntil([&] { return completed.size() == 5; }));
    EXPECT_EQ(completed, (std::vector<int>{0, 1, 2, 3, 4}));
    // The file may already hold later keys by then, so only the change's own key is looked for.
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(parseJsonBytes(fileAtCompletion[i]).contains(QString("k%1").arg(i).toStdString())) << i;
}

TEST(SettingsStore, CallerStillWaitingWhenTheStoreGoesIsNeverResumed) {
    QTemporaryDir dir;
    const QString path = dir.filePath("settings.json");
    bool resumed = false;
    // Captures nothing: the references are parameters kept in the coroutine itself, and the flag
    // lives outside the block so it can be read after the store is gone.
    auto change = [](SettingsStore& store, bool& resumed) -> QCoro::Task<void> {
        co_await store.setBool("b", true);
        resumed = true;  // would touch what may be gone with the store
    };
    {
        SettingsStore store(path);
        runTask(store.load());
        change(store, resumed);
        EXPECT_FALSE(resumed);
    }
    // Gives a resumption that was still queued its chance to run; without this the check below
    // would prove little.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_FALSE(resumed);
    EXPECT_EQ(fileBytes(path), R"({"b":true})");  // the write itself still landed
}

// A process that makes changes and is killed right after the last completes. Does nothing in an ordinary test run.
TEST(SettingsStoreKillChild, ChangesThenIsKilled) {
    const QString path = qEnvironmentVariable(kKillChildPathVariable);
    if (path.isEmpty()) GTEST_SKIP() << "runs only as the child process of SettingsStore.AwaitedChangeSurvivesAKillRightAfterIt";
    SettingsStore store(path);
    runTask(store.load());
    // The whole map is written each time, so the write of "last" carries these 262144 characters
    // too.
    runTask(store.setString("bulk", QString(256 * 1024, QChar(u'b'))));
    // SIGKILL cannot be handled, so the store's destructor gets no chance to finish anything after
    // this.
    runTask(store.setString("last", "kept"));
    ::kill(::getpid(), SIGKILL);
}

TEST(SettingsStore, AwaitedChangeSurvivesAKillRightAfterIt) {
    QTemporaryDir dir;
    const QString path = dir.filePath("settings.json");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child runs its one test whatever shard the parent was asked for.
    for (const QString& name : env.keys())
        if (name.startsWith(QStringLiteral("GTEST_"))) env.remove(name);
    env.insert(QString::fromLatin1(kKillChildPathVariable), path);
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=SettingsStoreKillChild.*")});
    ASSERT_TRUE(child.waitForFinished(120'000)) << "the child did not end";
    const QByteArray output = child.readAllStandardOutput();
    // A child that skipped its test or returned normally ends with NormalExit and stops the test
    // here, before the file is judged.
    ASSERT_EQ(child.exitStatus(), QProcess::CrashExit) << "the child was not killed: " << output.toStdString();
    const QByteArray bytes = fileBytes(path);
    ASSERT_FALSE(bytes.isEmpty()) << "no settings file after the kill";
    const Json kept = parseJsonBytes(bytes);
    EXPECT_EQ(kept.value("last", ""), "kept");
    EXPECT_EQ(kept.value("bulk", "").size(), 256u * 1024u);
}
