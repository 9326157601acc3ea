/*
 * Runs PhotoBackupStore on a folder of its own in a temporary directory, without the backup engine
 * or a server. The tests either plant raw bytes under the store's file names and check what a
 * store makes of them, or save through one store and read the result with a second one on the same
 * folder, so that the answer comes from disk and not from memory. Whole JSON documents (task,
 * status, runs) are covered as well as logs that grow line by line (file records, handled ids,
 * hashes). Where a test calls waitForWrites, it does so before looking at the files or opening the
 * second store.
 */
#include "features/photo/backup/engine/photo_backup_store.h"
#include "support/run_task.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace nas;
using namespace nas::backup;
using nas::test::runTask;

namespace {

class BackupStoreTest : public ::testing::Test {
protected:
    // Nothing in the fixture creates this subfolder up front; either write() or the store has to.
    QString dir() const { return _root.filePath("photo_backup/scope"); }
    QString file(const QString& name) const { return QDir(dir()).filePath(name); }
    // Replaces the file's whole content. The assertion inside ends only this helper on failure, so
    // the calling test goes on.
    void write(const QString& name, const QByteArray& bytes) {
        QDir().mkpath(dir());
        QFile f(file(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A file that is absent or cannot be opened reads as empty bytes, the same as an empty file.
    QByteArray read(const QString& name) const {
        QFile f(file(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The id is the start time in decimal, so two calls with the same start describe the same run.
    BackupRun run(qint64 start) const { return BackupRun{.id = QString::number(start), .startedAtMs = start}; }

    QTemporaryDir _root;
};

}  // namespace

TEST_F(BackupStoreTest, FreshInstallCreatesTheFolderAndGivesDefaults) {
    PhotoBackupStore store(dir());
    EXPECT_EQ(store.loadTask(), BackupTask{});
    EXPECT_FALSE(store.loadStatus().has_value());
    EXPECT_TRUE(store.loadRuns().empty());
    EXPECT_TRUE(runTask(store.loadHandled())->isEmpty());
    EXPECT_FALSE(runTask(store.loadHash("k")).has_value());
    EXPECT_TRUE(QDir(dir()).exists());
}

TEST_F(BackupStoreTest, UnusableDocumentsFallBack) {
    struct Case {
        QByteArray task, status;
    };
    // The faults go from empty, to broken JSON, to valid JSON of the wrong kind, to an object with
    // a field of the wrong type. In the last case the single bad field must still lead to the
    // default task and to no status.
    for (const Case& c : {Case{"", ""}, Case{"not json", "{"}, Case{"[1]", "3"}, Case{R"({"enabled":"yes"})", R"({"total":"x"})"}}) {
        write("task.json", c.task);
        write("status.json", c.status);
        PhotoBackupStore store(dir());
        EXPECT_EQ(store.loadTask(), BackupTask{}) << c.task.constData();
        EXPECT_FALSE(store.loadStatus().has_value()) << c.status.constData();
    }
}

TEST_F(BackupStoreTest, TaskAndStatusRoundTripAtomically) {
    PhotoBackupStore store(dir());
    BackupTask task;
    task.enabled = true;
    task.targetDir = "/photos";
    store.saveTask(task);
    BackupStatusSnapshot status;
    status.phase = BackupUiPhase::done;
    status.lastUploaded = 4;
    store.saveStatus(status);
    store.io().waitForWrites();
    // A temporary file left by an interrupted write does not disturb the next reader.
    write("task.json.tmp123", "{");

    PhotoBackupStore again(dir());
    EXPECT_EQ(again.loadTask(), task);
    EXPECT_EQ(again.loadStatus()->lastUploaded, 4);
    const QStringList left = QDir(dir()).entryList({"*.json"}, QDir::Files);
    EXPECT_EQ(left, (QStringList{"status.json", "task.json"}));
}

TEST_F(BackupStoreTest, RunsReadStopAtFaultsAndAreCapped) {
    // The leading 3 is passed over, but the run whose start is "x" ends the reading: run 4 behind
    // it is well formed and still lost, which leaves 1 and 2.
    write("runs.json", R"([3, {"id":"1","startedAtMs":1}, {"id":"2","startedAtMs":2}, {"id":"3","startedAtMs":"x"}, {"id":"4","startedAtMs":4}])");
    {
        PhotoBackupStore store(dir());
        const auto runs = store.loadRuns();
        ASSERT_EQ(runs.size(), 2u);
        EXPECT_EQ(runs[0].id, "2");  // newest first
        EXPECT_EQ(runs[1].id, "1");
    }
    write("runs.json", "garbage");
    PhotoBackupStore store(dir());
    EXPECT_TRUE(store.loadRuns().empty());
    store.saveRun(run(100));
    store.io().waitForWrites();
    EXPECT_EQ(Json::parse(read("runs.json").toStdString()).size(), 1u);

    // With run 100 already saved this makes 52 runs. The cap of 50 drops the oldest two, 100 and
    // 101, so the list goes from 151 down to 102.
    for (int i = 1; i <= 51; ++i) store.saveRun(run(100 + i));
    auto runs = store.loadRuns();
    ASSERT_EQ(runs.size(), 50u);
    EXPECT_EQ(runs.front().id, "151");
    EXPECT_EQ(runs.back().id, "102");

    // Saving a run again replaces it in place.
    store.saveRun(run(120).finish(0, 500, 1, 2, 3));
    runs = store.loadRuns();
    EXPECT_EQ(runs.size(), 50u);
    // Newest first from 151, run 120 sits at index 151 - 120 = 31, where it was before it was
    // saved again.
    EXPECT_EQ(runs[31].id, "120");
    EXPECT_EQ(runs[31].finishedAtMs, 500);
    store.io().waitForWrites();
    EXPECT_EQ(PhotoBackupStore(dir()).loadRuns(), runs);
}

TEST_F(BackupStoreTest, DeletingARunKeepsItsFileRecords) {
    PhotoBackupStore store(dir());
    store.saveRun(run(7));
    store.appendFileRecord({"7", "a", "a.jpg", 10, BackupFileStatus::success, 1, ""});
    store.appendFileRecord({"8", "b", "b.jpg", 10, BackupFileStatus::success, 1, ""});
    store.appendFileRecord({"7", "c", "c.jpg", 20, BackupFileStatus::error, 2, "refused"});
    // Removes the run from the list only. Its two records stay readable in the order they were
    // appended, and the record of run 8 is filtered out.
    store.deleteRun("7");
    EXPECT_TRUE(store.loadRuns().empty());
    const auto records = runTask(store.fileRecords("7"));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].sourceUniqueId, "a");
    EXPECT_EQ(records[1].error, "refused");
}

TEST_F(BackupStoreTest, FileLogSkipsTornAndForeignLines) {
    // Usable are only a, which ends in CRLF, and b, which has no line end. Between them lie a
    // cut-off object, an array and a record whose size is text; had that last one been accepted,
    // an empty id would show up in the result.
    write("files.jsonl", "{\"runId\":\"1\",\"sourceUniqueId\":\"a\"}\r\n{\"runId\":\"1\",\"sourceU\r"
                         "  \n[1]\n{\"runId\":\"1\",\"size\":\"big\"}\n{\"runId\":\"1\",\"sourceUniqueId\":\"b\"}");
    PhotoBackupStore store(dir());
    // An append after a cut-off last line starts on a line of its own.
    store.appendFileRecord({"1", "c", "c.jpg", 1, BackupFileStatus::skipped, 1, ""});
    const auto records = runTask(store.fileRecords("1"));
    std::vector<QString> ids;
    for (const auto& r : records) ids.push_back(r.sourceUniqueId);
    EXPECT_EQ(ids, (std::vector<QString>{"a", "b", "c"}));
}

TEST_F(BackupStoreTest, HandledSetReadsStatusesAndKeepsIds) {
    // Success and skipped count as handled; error, a missing status and an empty id do not. The
    // later error line for a does not take back its success.
    write("handled.jsonl", "a\tsuccess\nb\terror\nc\n\tskipped\na\terror\nd\tskipped");
    PhotoBackupStore store(dir());
    EXPECT_EQ(*runTask(store.loadHandled()), (QSet<QString>{"a", "d"}));
    runTask(store.markHandled("e", BackupFileStatus::success));
    runTask(store.markHandled("f", BackupFileStatus::error));
    // Of the two ids just marked only e is added to a and d, giving 3; f is written to the log
    // with its error but not counted.
    EXPECT_EQ(store.handledCount(), 3);
    // The planted log ended without a newline, so this also shows that e was started on a new line
    // and not glued to d's status.
    EXPECT_TRUE(read("handled.jsonl").endsWith("d\tskipped\ne\tsuccess\nf\terror\n"));
    PhotoBackupStore again(dir());
    EXPECT_EQ(*runTask(again.loadHandled()), (QSet<QString>{"a", "d", "e"}));
}

// Names are the user's: a newline, a carriage return, a tab or a "%" in one must not split or change the record.
TEST_F(BackupStoreTest, HandledIdsAndHashKeysSurviveAnyName) {
    // The name with literal %09 and %0A must come back unchanged and not turn into a tab and a
    // newline.
    const QStringList ids{"line\nbreak.jpg", "tab\tin it.jpg", "cr\r.jpg", "100%.jpg", "literal %09 and %0A.jpg", "plain.jpg"};
    {
        PhotoBackupStore store(dir());
        runTask(store.loadHandled());
        for (const QString& id : ids) {
            runTask(store.markHandled(id, BackupFileStatus::success));
            runTask(store.loadHash(id));
            store.saveHash(id + "|5|6", "0123456789abcdef0123456789abcdef");
        }
    }
    PhotoBackupStore again(dir());
    EXPECT_EQ(*runTask(again.loadHandled()), QSet<QString>(ids.begin(), ids.end()));
    for (const QString& id : ids) {
        SCOPED_TRACE(id.toStdString());
        EXPECT_EQ(runTask(again.loadHash(id + "|5|6")), "0123456789abcdef0123456789abcdef");
    }
    // If the newline in the first name were written raw, its second half would form a line of its
    // own with exactly this key.
    EXPECT_FALSE(runTask(again.loadHash("break.jpg|5|6")));
}

TEST_F(BackupStoreTest, HashLogLaterLineWinsAndRepeatsAreNotAppended) {
    write("hash.jsonl", "k\tx\nk\ty\n");
    PhotoBackupStore store(dir());
    EXPECT_EQ(runTask(store.loadHash("k")), "y");
    // None of these three calls may touch the log: the first repeats the value already held, the
    // others have an empty key or an empty hash.
    store.saveHash("k", "y");
    store.saveHash("", "z");
    store.saveHash("m", "");
    EXPECT_EQ(read("hash.jsonl"), "k\tx\nk\ty\n");
    store.saveHash("k", "w");
    PhotoBackupStore again(dir());
    EXPECT_EQ(runTask(again.loadHash("k")), "w");
}

TEST_F(BackupStoreTest, ScopesKeepServersAndUsersApart) {
    const QString root = _root.path();
    const QString a = PhotoBackupStore::directoryFor(root, "http://127.0.0.1:1", "ayla");
    EXPECT_EQ(a, PhotoBackupStore::directoryFor(root, "http://127.0.0.1:1", "ayla"));
    // A different port alone is enough for another folder, as is a different user on the same
    // server below.
    EXPECT_NE(a, PhotoBackupStore::directoryFor(root, "http://127.0.0.1:2", "ayla"));
    EXPECT_NE(a, PhotoBackupStore::directoryFor(root, "http://127.0.0.1:1", "bram"));
    EXPECT_TRUE(a.startsWith(QDir(root).filePath("photo_backup/")));

    BackupTask task;
    task.enabled = true;
    // This store lives only for the one statement, so the next line has to find the task through a
    // new store.
    PhotoBackupStore(a).saveTask(task);
    EXPECT_TRUE(PhotoBackupStore(a).loadTask().enabled);
    EXPECT_FALSE(PhotoBackupStore(PhotoBackupStore::directoryFor(root, "http://127.0.0.1:1", "bram")).loadTask().enabled);
}
