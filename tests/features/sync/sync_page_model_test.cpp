/*
 * Checks the functions that turn sync records into what the page shows: which tasks a search
 * leaves, the texts and text keys of a card, the wording of stored failures and the rows of the
 * run history. Inputs are SyncTask values built in place or JSON literals, and many expectations
 * go through tr(), so they follow whatever language is loaded. The failure-text test spells its
 * sentences out in two languages; it loads both locales itself and ends with en-US, because the
 * I18n instance is shared by the tests of one process.
 */
#include "features/sync/sync_failure_text.h"
#include "features/sync/sync_page_model.h"
#include "features/sync/sync_run_record.h"
#include "nas_core/api/json/json_parse.h"
#include "nas_core/i18n.h"
#include "nas_ui/format/format_helpers.h"
#include "support/run_task.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace nas {
namespace {

// Leaves the task's id and deviceId at their defaults, so a search can match only through the
// texts given here. An interval of 0 makes a task that is not scheduled, which the banner test
// relies on.
SyncTask task(const char* name, const char* deviceName, const char* localDir, const char* remoteDir, qint64 interval = 0) {
    SyncTask t;
    t.name = name;
    t.deviceName = deviceName;
    t.localDir = localDir;
    t.remoteDir = remoteDir;
    t.syncConfig.intervalMinutes = interval;
    return t;
}

QStringList namesOf(const std::vector<SyncTask>& tasks) {
    QStringList out;
    for (const SyncTask& t : tasks) out << t.name;
    return out;
}

// The query is trimmed and compared without regard to case, and a blank one shows the whole list.
// "PHOTOS" finds alpha through its local folder and gamma through its remote folder, while
// photos-by-name stays out.
TEST(SyncPageModel, SearchLooksAtDeviceAndFoldersButNotTheName) {
    const std::vector<SyncTask> tasks = {task("alpha", "Laptop", "C:/Users/me/Photos", "/home/me/pics"),
                                         task("photos-by-name", "Desk", "D:/work", "/home/me/work"),
                                         task("gamma", "Studio", "E:/music", "/home/me/Photos-archive")};
    struct Case {
        const char* query;
        QStringList shown;
    } cases[] = {
        {"", {"alpha", "photos-by-name", "gamma"}},
        {"   ", {"alpha", "photos-by-name", "gamma"}},
        {"PHOTOS", {"alpha", "gamma"}},
        {" laptop ", {"alpha"}},
        {"by-name", {}},
        {"/home/me/work", {"photos-by-name"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(namesOf(visibleSyncTasks(tasks, c.query)), c.shown);
    }
}

// The first argument says whether automatic sync is on, the second is the list on screen. One task
// with an interval above 0 is enough: intervals 0 and 15 together bring the banner up, 0 alone
// does not.
TEST(SyncPageModel, AutoOffBannerNeedsAutoSyncOffAndAScheduledVisibleTask) {
    const SyncTask manual = task("m", "", "", "", 0);
    const SyncTask scheduled = task("s", "", "", "", 15);
    EXPECT_FALSE(showsAutoOffBanner(false, {manual}));
    EXPECT_TRUE(showsAutoOffBanner(false, {manual, scheduled}));
    EXPECT_FALSE(showsAutoOffBanner(true, {scheduled}));
    EXPECT_FALSE(showsAutoOffBanner(false, {}));
}

// One task is filled in step by step, from the last fallback to the first choice: the device id,
// then the device name, then the task's own name.
TEST(SyncPageModel, CardTextsAndTheirFallbacks) {
    SyncTask t;
    t.deviceId = "host-a";
    EXPECT_EQ(syncTaskTitle(t), "host-a");
    t.deviceName = "Laptop";
    EXPECT_EQ(syncTaskTitle(t), "Laptop");
    t.name = "docs";
    EXPECT_EQ(syncTaskTitle(t), "docs");

    // Values without a key of their own land on a default, so a card never lacks a text for them:
    // "paused" reads as idle and "queued" as a finished phase.
    EXPECT_EQ(syncModeKey("upload_only"), "sync.modeUp");
    EXPECT_EQ(syncModeKey("download_only"), "sync.modeDown");
    EXPECT_EQ(syncModeKey("mirror"), "sync.modeBoth");
    EXPECT_EQ(syncStatusKey("running"), "sync.status.running");
    EXPECT_EQ(syncStatusKey("error"), "sync.status.error");
    EXPECT_EQ(syncStatusKey("paused"), "sync.status.idle");
    EXPECT_EQ(syncConflictKey("prefer_remote"), "sync.summary.preferRemote");
    EXPECT_EQ(syncConflictKey("keep_both"), "sync.summary.manual");
    EXPECT_EQ(syncPhaseKey("cleaning"), "sync.phase.cleaning");
    EXPECT_EQ(syncPhaseKey("failed"), "sync.phase.failed");
    EXPECT_EQ(syncPhaseKey("queued"), "sync.phase.done");
}

// The time is built without a zone, so it is local time and the expected text holds wherever the
// test runs. The 42 seconds are cut off, not rounded up to 07:10.
TEST(SyncPageModel, TimesAreLocalMinutesAndDashWhenUnset) {
    const QDateTime at(QDate(2024, 3, 5), QTime(7, 9, 42));
    EXPECT_EQ(syncTimeText(at.toSecsSinceEpoch()), "2024-03-05 07:09");
    EXPECT_EQ(syncTimeText(0), "-");
    EXPECT_EQ(syncTimeText(-5), "-");
    // This many seconds cannot be expressed as milliseconds in 64 bits, the unit QDateTime counts
    // in, so it has to read as unset instead of wrapping to some date.
    EXPECT_EQ(syncTimeText(std::numeric_limits<qint64>::max()), "-");
}

// An empty id on either side counts as unknown and gives no answer, so no task is called another
// device's before this device's id has loaded. The ids decide and the name only words the result:
// host-b without a name is shown as "host-b".
TEST(SyncPageModel, OtherDeviceIsNamedOnlyWhenBothIdsAreKnownAndDiffer) {
    struct Case {
        const char* name;
        const char* taskDevice;
        const char* taskDeviceName;
        const char* thisDevice;
        std::optional<QString> other;
    } cases[] = {
        {"this device", "host-a", "A", "host-a", std::nullopt},
        {"this device unknown yet", "host-b", "B", "", std::nullopt},
        {"task without a device", "", "", "host-a", std::nullopt},
        {"another device, named", "host-b", "Laptop", "host-a", QString("Laptop")},
        {"another device, no name", "host-b", "", "host-a", QString("host-b")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SyncTask t;
        t.deviceId = c.taskDevice;
        t.deviceName = c.taskDeviceName;
        EXPECT_EQ(otherSyncDevice(t, c.thisDevice), c.other);
    }
}

// The reason is taken from `error` first, then from the first entry of `errors`. Codes are worded
// in both places, and a line such as "a.txt: sync_local_file" keeps its file name in front of the
// worded part.
TEST(SyncPageModel, RunResultTextFallsBackToTheFirstErrorLine) {
    EXPECT_EQ(syncRunResultText({.ok = true, .error = {}, .up = 1, .down = 2, .del = 3, .skip = 4, .errors = {}}),
              tr("sync.run.ok", {{"up", 1}, {"down", 2}, {"del", 3}, {"skip", 4}}));
    EXPECT_EQ(syncRunResultText({.ok = false, .error = QString("boom"), .errors = {"a"}}), tr("sync.run.failed", {{"error", "boom"}}));
    EXPECT_EQ(syncRunResultText({.ok = false, .error = {}, .errors = {"first", "second"}}), tr("sync.run.failed", {{"error", "first"}}));
    EXPECT_EQ(syncRunResultText({.ok = false, .error = QString("sync_cancelled")}), tr("sync.run.failed", {{"error", tr("sync.error.cancelled")}}));
    EXPECT_EQ(syncRunResultText({.ok = false, .error = {}, .errors = {"a.txt: sync_local_file"}}),
              tr("sync.run.failed", {{"error", "a.txt: " + tr("error.localFile")}}));
    // With neither an error nor any lines the sentence still appears, with an empty reason.
    EXPECT_EQ(syncRunResultText({.ok = false}), tr("sync.run.failed", {{"error", ""}}));
}

// What a run keeps (its result, the report the server stores as the task's last error) is worded when shown, in the
// language on screen then: no code, failure kind or bare status reaches the user; the server's own words follow the
// client's sentence, marked as the server's.
TEST(SyncFailureText, StoredReasonsAreWordedInTheLanguageOnScreen) {
    // A stored text can join several reasons with "; ", each with a file or a step in front, and
    // each part is worded by itself. The languages may differ in shape: for "not found" the
    // Chinese text is a translation alone, where the English one gives the status and quotes the
    // server.
    struct Case {
        const char* stored;
        const char* english;
        const char* chinese;
    } cases[] = {
        {"sync_cancelled", "The sync was cancelled", "同步已取消"},
        {"sync_folder_missing", "The local folder does not exist", "本地文件夹不存在"},
        {"a.txt: HTTP 404", "a.txt: The server refused the request (HTTP 404).", "a.txt: 服务器拒绝了请求（HTTP 404）。"},
        {"b.txt: HTTP 503", "b.txt: The server answered with an error (HTTP 503).", "b.txt: 服务器返回了错误（HTTP 503）。"},
        {"deleteRemote: TransportError: cannot connect", "Deleting on the server: Cannot reach the server. Check the address and that the server is running.",
         "在服务器上删除: 无法连接服务器。请检查地址，并确认服务器正在运行。"},
        {"c.txt: LocalFileError", "c.txt: A file on this computer could not be read or written.", "c.txt: 无法读写本机上的文件。"},
        {"report: ApiError(500 boom): not found", "Reporting to the server: The server answered with an error (HTTP 500). The server said: not found",
         "向服务器报告: 未找到"},
        {"FormatError", "The server's answer could not be read.", "无法读取服务器的应答。"},
        {"?: sync_bad_plan; d.txt: TransportError: no answer", "?: The server's sync plan could not be read; d.txt: The server did not answer in time",
         "?: 无法读取服务器的同步计划; d.txt: 服务器没有及时响应"},
        {"disk full", "The server did not do what was asked. The server said: disk full", "服务器未能完成请求。服务器原话：disk full"},
    };
    // The loader has to be in place before the first load(), which reads its locale through it.
    I18n::instance().setLoader(loadLocaleAsset);
    // The same stored strings are worded once per language, which shows that nothing about the
    // language is fixed in what is stored.
    for (const char* locale : {"en-US", "zh-CN"}) {
        test::runTask(I18n::instance().load(QString::fromLatin1(locale)));
        // The first letter picks the column of Case, so a further locale would need a column and a
        // choice of its own.
        const bool english = locale[0] == 'e';
        for (const Case& c : cases) {
            SCOPED_TRACE(c.stored);
            EXPECT_EQ(syncErrorLinesText(QString::fromUtf8(c.stored)), QString::fromUtf8(english ? c.english : c.chinese));
        }
    }
    // Leaves English loaded for the tests that run after this one.
    test::runTask(I18n::instance().load(QStringLiteral("en-US")));
}

// A fraction is cut, so 2.9 counts as 2, and a null or absent field counts as 0. A string is
// refused with an exception even when it holds a number.
TEST(SyncPageModel, ClaimedCount) {
    EXPECT_EQ(claimedTaskCount(Json{{"claimed", 2}}), 2);
    EXPECT_EQ(claimedTaskCount(Json{{"claimed", 2.9}}), 2);
    EXPECT_EQ(claimedTaskCount(Json{{"claimed", nullptr}}), 0);
    EXPECT_EQ(claimedTaskCount(Json::object()), 0);
    EXPECT_THROW(claimedTaskCount(Json{{"claimed", "2"}}), RecordTypeError);
}

// Of the four items the bare 7 is skipped, which leaves three rows.
TEST(SyncRunRecords, RowsReadTheServersRecords) {
    const Json answer = parseJson(R"({"items": [
        {"status": "partial", "finishedAt": 0, "uploaded": 2, "downloaded": 1, "deletedLocal": 3, "deletedRemote": 2,
         "skipped": 4, "conflicts": 0, "failed": 0, "bytes": 2048, "error": "   "},
        7,
        {"status": "failed", "finishedAt": 1709795100.7, "uploaded": 1.9, "failed": 2, "conflicts": 1, "error": " disk full "},
        {"uploaded": null, "bytes": "many"}
    ]})");
    const std::vector<SyncRunRecord> runs = readSyncRunRecords(answer);
    ASSERT_EQ(runs.size(), 3u);

    // The stored status decides the outcome, even with no failures or conflicts counted. An error
    // of blanks is trimmed to nothing, the delete figure adds both sides (3 + 2 = 5), and a finish
    // time of 0 shows as a dash.
    EXPECT_EQ(runs[0].outcome(), SyncRunRecord::Outcome::partial);
    EXPECT_EQ(runs[0].error, "");
    EXPECT_EQ(runs[0].title(), tr("sync.stat.upload") + " 2 · " + tr("sync.stat.download") + " 1 · " + tr("sync.stat.delete") +
                                   " 5 · " + tr("sync.stat.skip") + " 4");
    EXPECT_EQ(runs[0].subtitle(), "- · " + ui::formatBytes(2048));

    // Fractions are cut: 1.9 uploads give 1 and the finish time loses its .7. Failures and
    // conflicts are added to the texts here, while the first row, with zeros for both, leaves them
    // out.
    EXPECT_EQ(runs[1].outcome(), SyncRunRecord::Outcome::failed);
    EXPECT_EQ(runs[1].uploaded, 1);
    EXPECT_EQ(runs[1].error, "disk full");
    EXPECT_TRUE(runs[1].title().endsWith(" · " + tr("sync.stat.failed") + " 2"));
    EXPECT_EQ(runs[1].subtitle(), syncTimeText(1709795100) + " · " + ui::formatBytes(0) + " · " + tr("sync.stat.conflict") + " 1");

    // A record without a status counts as a success. Unlike the claimed count, a number of the
    // wrong type ("many") or null reads as 0 here, so one odd field does not cost the whole
    // history.
    EXPECT_EQ(runs[2].outcome(), SyncRunRecord::Outcome::success);
    EXPECT_EQ(runs[2].uploaded, 0);
    EXPECT_EQ(runs[2].bytes, 0);

    EXPECT_TRUE(readSyncRunRecords(Json::object()).empty());
    EXPECT_TRUE(readSyncRunRecords(Json{{"items", Json::array({1, "x"})}}).empty());
}

}  // namespace
}  // namespace nas
