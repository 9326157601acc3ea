/*
 * Pins down how the backup records are read from and written to JSON, and how progress and status
 * changes are worked out from them. Reading is lenient about missing keys and unknown names but
 * throws RecordTypeError for the wrong-typed scalar values tried here. Several tests write a
 * record and read it back to show that nothing is lost. The last one checks which changes to a
 * snapshot make PhotoBackupStatus send its signal.
 */
#include "features/photo/backup/engine/photo_backup_models.h"
#include "features/photo/backup/engine/photo_backup_status.h"
#include "nas_core/api/errors.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace nas;
using namespace nas::backup;

namespace {

Json parsed(const char* text) { return Json::parse(text); }

// Keeps the order in which the object is walked, so comparing with a literal list checks the order
// of the keys as well as their presence.
std::vector<std::string> keysOf(const Json& j) {
    std::vector<std::string> out;
    for (auto it = j.begin(); it != j.end(); ++it) out.push_back(it.key());
    return out;
}

}  // namespace

TEST(BackupRecords, TaskReadsLenientlyAndWritesEveryKeyInOrder) {
    const BackupTask fresh;
    // A new task starts with byYear, while stored JSON without the key reads as byMonth, as
    // checked below. The two defaults differ and must not be merged into one.
    EXPECT_EQ(fresh.dirStyle, BackupDirStyle::byYear);
    const auto keys = keysOf(fresh.toJson());
    EXPECT_EQ(keys, (std::vector<std::string>{"enabled", "sourceIds", "sourceNames", "targetDir", "targetIsLibrary", "dirStyle",
                                              "uploadLivePhotoVideo", "onlyPhotos", "renameByDate", "useCellular",
                                              "savingMode", "keepScreenOn", "deviceName"}));

    // A stored task without a layout reads as by month; lists keep their texts only; a text list given as text
    // reads as empty; a target written before its kind was kept is not taken for a library's folder.
    const auto read = BackupTask::fromJson(parsed(R"({"enabled":true,"sourceIds":["a",3,"b"],"sourceNames":"abc",
        "targetDir":"/photos","savingMode":null})"));
    EXPECT_TRUE(read.enabled);
    EXPECT_EQ(read.sourceIds, (QStringList{"a", "b"}));
    EXPECT_TRUE(read.sourceNames.isEmpty());
    EXPECT_EQ(read.dirStyle, BackupDirStyle::byMonth);
    // An explicit null reads as false; it is not refused like the wrong types in the next test.
    EXPECT_FALSE(read.savingMode);
    EXPECT_EQ(read.targetDir, "/photos");
    EXPECT_FALSE(read.targetIsLibrary);

    BackupTask full = fresh;
    full.enabled = true;
    full.sourceIds = {"x"};
    full.sourceNames = {"Holiday"};
    full.targetDir = "/photos/family";
    full.targetIsLibrary = true;
    full.dirStyle = BackupDirStyle::byAlbum;
    full.keepScreenOn = true;
    full.deviceName = "desk";
    // Goes through the encoded text, not just the Json object. The fields were given telling
    // values first, so a key dropped on either side would break the equality.
    EXPECT_EQ(BackupTask::fromJson(Json::parse(full.encode().toStdString())), full);
}

TEST(BackupRecords, WrongTypesRaise) {
    struct Case {
        const char* json;
    };
    // There is no conversion to bool: neither the text "yes" nor the number 1 is accepted. This is
    // stricter than the lists above, where an element of the wrong type is simply left out.
    for (const Case& c : {Case{R"({"enabled":"yes"})"}, Case{R"({"targetDir":4})"}, Case{R"({"keepScreenOn":1})"}, Case{R"({"targetIsLibrary":"yes"})"}}) {
        SCOPED_TRACE(c.json);
        EXPECT_THROW(BackupTask::fromJson(parsed(c.json)), RecordTypeError);
    }
    EXPECT_THROW(BackupRun::fromJson(parsed(R"({"startedAtMs":"5"})")), RecordTypeError);
    EXPECT_THROW(BackupFileRecord::fromJson(parsed(R"({"size":true})")), RecordTypeError);
    EXPECT_THROW(BackupStatusSnapshot::fromJson(parsed(R"({"message":[]})")), RecordTypeError);
}

TEST(BackupRecords, RunDefaultsTruncationAndNullEnd) {
    const auto run = BackupRun::fromJson(parsed(R"({"id":"17","startedAtMs":1.9,"successCount":3})"));
    EXPECT_EQ(run.trigger, BackupTrigger::manual);
    // Fractions are cut off, not rounded: 1.9 becomes 1.
    EXPECT_EQ(run.startedAtMs, 1);
    EXPECT_FALSE(run.finishedAtMs.has_value());
    const Json written = run.toJson();
    // A run without an end is written with an explicit null, so the key is present in unfinished
    // runs too.
    EXPECT_TRUE(written.at("finishedAtMs").is_null());
    EXPECT_EQ(keysOf(written), (std::vector<std::string>{"id", "trigger", "startedAtMs", "finishedAtMs", "successCount",
                                                         "failedCount", "skippedCount", "totalBytes"}));

    // The arguments are failed count, end time, skipped count, uploaded count and bytes, all plain
    // numbers that are easy to swap. The counts replace the old ones rather than adding to them: 3
    // successes become 7, not 10. The id is carried over.
    const auto done = run.finish(1, 99, 2, 7, 4096);
    EXPECT_EQ(done.id, "17");
    EXPECT_EQ(done.finishedAtMs, 99);
    EXPECT_EQ(done.failedCount, 1);
    EXPECT_EQ(done.skippedCount, 2);
    EXPECT_EQ(done.successCount, 7);
    EXPECT_EQ(done.totalBytes, 4096);
    EXPECT_EQ(BackupRun::fromJson(done.toJson()), done);
    EXPECT_EQ(BackupRun::fromJson(parsed(R"({"trigger":"networkResume"})")).trigger, BackupTrigger::networkResume);
}

TEST(BackupRecords, FileRecordStatusReading) {
    struct Case {
        const char* status;
        BackupFileStatus expected;
    };
    // An unknown status is read as success instead of raising, so "weird" gives the same result as
    // "success".
    for (const Case& c : {Case{"error", BackupFileStatus::error}, Case{"skipped", BackupFileStatus::skipped},
                          Case{"success", BackupFileStatus::success}, Case{"weird", BackupFileStatus::success}}) {
        Json j = {{"status", c.status}};
        EXPECT_EQ(BackupFileRecord::fromJson(j).status, c.expected) << c.status;
    }
    BackupFileRecord r{"1", "a#live", "a.mov", 40000, BackupFileStatus::error, 5, "broken"};
    EXPECT_EQ(BackupFileRecord::fromJson(r.toJson()), r);
}

TEST(BackupRecords, SnapshotReadsPhaseAndNeverRunning) {
    const auto s = BackupStatusSnapshot::fromJson(parsed(R"({"phase":"sleeping","running":true,"total":4})"));
    // An unknown phase falls back to off, and a stored running flag is ignored, because a run does
    // not survive in a saved snapshot. The other fields are still taken, as total shows.
    EXPECT_EQ(s.phase, BackupUiPhase::off);
    EXPECT_FALSE(s.running);
    EXPECT_EQ(s.total, 4);
    EXPECT_EQ(BackupStatusSnapshot::fromJson(parsed(R"({"phase":"paused"})")).phase, BackupUiPhase::paused);
    EXPECT_EQ(keysOf(BackupStatusSnapshot{}.toJson()).size(), 18u);
}

TEST(BackupRecords, ProgressAndPercent) {
    struct Case {
        qint64 done, total;
        std::optional<double> progress;
        int percent;
    };
    // Without a positive total there is no progress, and the percentage is 0. More done than total
    // is capped, so 9 of 4 gives 1.0. Percentages are rounded: 3/7 is 42.86 and gives 43, 1/200 is
    // 0.5 and gives 1.
    for (const Case& c : {Case{0, 0, std::nullopt, 0}, Case{3, 7, 3.0 / 7.0, 43}, Case{9, 4, 1.0, 100},
                          Case{1, 200, 0.005, 1}, Case{2, -1, std::nullopt, 0}}) {
        BackupStatusSnapshot s;
        s.done = c.done;
        s.total = c.total;
        EXPECT_EQ(s.progress(), c.progress) << c.done << "/" << c.total;
        EXPECT_EQ(s.percent(), c.percent) << c.done << "/" << c.total;
    }
    BackupRuntime r;
    r.total = 4;
    r.uploaded = 1;
    r.unreadable = 1;
    // Unreadable files count as dealt with: (1 uploaded + 1 unreadable) / 4 = 0.5. Without them
    // the bar could not reach its end.
    EXPECT_EQ(r.progress(), 0.5);
    r.message = "x";
    r.reset();
    EXPECT_EQ(r.phase, BackupPhase::idle);
    EXPECT_EQ(r.total, 0);
    EXPECT_TRUE(r.message.isEmpty());
}

TEST(BackupRecords, PublishNotifiesOnFollowedFieldsOnly) {
    PhotoBackupStatus status;
    QSignalSpy changed(&status, &PhotoBackupStatus::changed);
    BackupStatusSnapshot next = status.value();
    next.skipped = 5;
    next.updatedAtMs = 1234;
    next.currentFile = "a.jpg";
    status.publish(next);
    EXPECT_EQ(changed.count(), 0);
    // With no followed field changed the snapshot is dropped whole: there is no signal, and
    // value() keeps the old skipped count too.
    EXPECT_EQ(status.value().skipped, 0);

    struct Case {
        const char* field;
        void (*change)(BackupStatusSnapshot&);
    };
    const Case cases[] = {
        {"phase", [](BackupStatusSnapshot& s) { s.phase = BackupUiPhase::running; }},
        {"enabled", [](BackupStatusSnapshot& s) { s.enabled = !s.enabled; }},
        {"running", [](BackupStatusSnapshot& s) { s.running = !s.running; }},
        {"waitingWifi", [](BackupStatusSnapshot& s) { s.waitingWifi = !s.waitingWifi; }},
        {"done", [](BackupStatusSnapshot& s) { ++s.done; }},
        {"total", [](BackupStatusSnapshot& s) { ++s.total; }},
        {"uploaded", [](BackupStatusSnapshot& s) { ++s.uploaded; }},
        {"lastFinishedAtMs", [](BackupStatusSnapshot& s) { ++s.lastFinishedAtMs; }},
        {"message", [](BackupStatusSnapshot& s) { s.message += "x"; }},
    };
    int expected = 0;
    for (const Case& c : cases) {
        // Starts from the last published value, so exactly one field differs each time. The
        // changes pile up over the cases.
        BackupStatusSnapshot s = status.value();
        c.change(s);
        status.publish(s);
        // Expects one signal per publish, no more: the count is 1 after the first case and 9 after
        // the last.
        EXPECT_EQ(changed.count(), ++expected) << c.field;
    }
}
