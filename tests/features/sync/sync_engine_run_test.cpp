/*
 * Drives the sync engine through whole runs against the fixture's test server. A test lays out
 * local and remote files, lets the server plan or scripts the plan itself, and waits for the run
 * to end. It then compares the returned result with the last report, the logged requests, the
 * progress kept under the task's id and the files on both sides. Files and knobs have to be in
 * place before the run starts, since the engine scans first and then asks for the plan. The last
 * two tests check the error text and the percentage without an engine.
 */
#include "sync_engine_fixture.h"

namespace nas {
namespace {

using test::runTask;
using test::spinUntil;

class SyncEngineRun : public test::SyncEngineTest {};


// Flattens the applied entries so that one comparison covers both outcomes and order. An entry
// with path r1, kind deleteRemote and ok true becomes "r1 deleteRemote ok".
QStringList lines(const Json& applied) {
    QStringList out;
    for (const Json& a : applied)
        out.push_back(QString::fromStdString(a["path"].get<std::string>() + " " + a["kind"].get<std::string>() + " " +
                                             (a["ok"].get<bool>() ? "ok" : "failed")));
    return out;
}

TEST_F(SyncEngineRun, RoundTripWithTheServerPlannerMovesFilesBothWays) {
    tree().chunkSize = 4;  // several chunks per file
    local.write("a.txt", "hello world", 1700000000000);
    local.write("dir/b.txt", "");
    seedRemote("r/remote.txt", "from server", 1650000000123);
    const SyncTask task = makeTask();

    const SyncRunResult result = run(task);
    EXPECT_TRUE(result.ok) << result.errors.join("\n").toStdString();
    EXPECT_EQ(result.up, 2);
    EXPECT_EQ(result.down, 1);
    EXPECT_FALSE(result.error);
    EXPECT_EQ(remote("a.txt"), "hello world");
    EXPECT_EQ(remote("dir/b.txt"), "");
    EXPECT_EQ(tree().find(std::string(kRemoteDir) + "/a.txt")->mtimeMs, 1700000000000);
    EXPECT_EQ(local.read("r/remote.txt"), "from server");
    EXPECT_EQ(local.mtimeMs("r/remote.txt"), 1650000000123);
    EXPECT_FALSE(local.exists(QStringLiteral("r/remote.txt") + kSyncTempSuffix));
    EXPECT_EQ(requestsTo("/api/v1/files/chunk").size(), 3u);  // 11 bytes in 4-byte chunks; the empty file sends none

    const Json report = lastReport();
    EXPECT_EQ(report["status"], "done");
    // Eleven bytes went up in "hello world" and eleven came down in "from server"; the empty file
    // counts as an upload but adds no bytes.
    EXPECT_EQ(report["bytes"], 11 + 11);
    EXPECT_FALSE(report.contains("error"));
    const auto progress = engine->progressOf(task.id);
    ASSERT_TRUE(progress);
    EXPECT_EQ(progress->phase, "done");
    EXPECT_EQ(progress->total, 3);
    EXPECT_EQ(progress->done, 3);
    EXPECT_EQ(progress->bytesDone, 22);
    EXPECT_FALSE(engine->isRunning(task.id));

    // A second run finds both sides equal.
    EXPECT_TRUE(run(task).ok);
    EXPECT_EQ(lastReport()["applied"], Json::array());
}

TEST_F(SyncEngineRun, EachActionKindIsAppliedAndReported) {
    local.write("gone-local.txt", "x");
    local.write("keep.txt", "k");
    seedRemote("r1", "1");
    seedRemote("r2", "2");
    const SyncTask task = makeTask();
    scriptPlan(Json::array({action("deleteRemote", "r1"), action("deleteLocal", "gone-local.txt"), action("conflict", "c.txt"),
                            action("rename", "odd.txt"), action("deleteRemote", "r2"),
                            action("deleteLocal", "already-missing.txt")}),
               0);
    const SyncRunResult result = run(task);
    // The conflict leaves the result ok and shows only in the report, whose status becomes partial
    // instead of done.
    EXPECT_TRUE(result.ok);
    // already-missing.txt counts as deleted, because a local file that is already gone is in the
    // wanted state.
    EXPECT_EQ(result.del, 2 + 2);  // two local, and the two the server removed
    // The skip is odd.txt, whose kind "rename" the engine does not carry out; the conflict is not
    // counted here.
    EXPECT_EQ(result.skip, 1);
    EXPECT_FALSE(local.exists("gone-local.txt"));
    EXPECT_TRUE(local.exists("keep.txt"));
    EXPECT_FALSE(remote("r1"));
    EXPECT_FALSE(remote("r2"));

    const Json report = lastReport();
    EXPECT_EQ(report["status"], "partial");
    // Local actions keep their plan order, while the server deletions come last as a group: r1
    // leads the plan yet is fifth here.
    EXPECT_EQ(lines(report["applied"]),
              (QStringList{"gone-local.txt deleteLocal ok", "c.txt conflict failed", "odd.txt skip ok",
                           "already-missing.txt deleteLocal ok", "r1 deleteRemote ok", "r2 deleteRemote ok"}));
    EXPECT_EQ(engine->progressOf(task.id)->total, 6);
    EXPECT_EQ(engine->progressOf(task.id)->done, 6);
    // The local delete went to the trash (the test-mode data folder), not away.
    EXPECT_EQ(takeFromTrash(local.path("gone-local.txt")), 1);
}

// Nothing proves what the server's chunks or a file of the same size hold: a file the plan uploads is sent whole,
// also after a cancelled run left some of its chunks there.
TEST_F(SyncEngineRun, UploadSendsThePlansFilesWhole) {
    tree().chunkSize = 4;
    local.write("same.txt", "abcd");
    local.write("big.txt", "0123456789");
    seedRemote("same.txt", "abcd");
    const SyncTask task = makeTask();
    // A run cancelled after two chunks of big.txt leaves them on the server.
    scriptPlan(Json::array({action("upload", "big.txt", 10)}));
    // 300 ms per chunk leave time to cancel while the second chunk is under way; 10 bytes in
    // 4-byte chunks would need three.
    server.addKnob({.pathRegex = "/api/v1/files/chunk", .method = "POST", .latencyMs = 300});
    auto cancelled = engine->run(task);
    ASSERT_TRUE(spinUntil([&] { return requestsTo("/api/v1/files/chunk").size() >= 2; }));
    engine->cancel(task.id);
    // The cancelled run has to end before the next one starts, because a second run of a running
    // task is refused.
    runTask(std::move(cancelled));
    ASSERT_EQ(requestsTo("/api/v1/files/chunk").size(), 2u);
    server.clearKnobs();
    server.clearRequests();
    scriptPlan(Json::array({action("upload", "same.txt", 4), action("upload", "big.txt", 10)}));

    const SyncRunResult result = run(task);
    EXPECT_TRUE(result.ok) << result.errors.join("\n").toStdString();
    EXPECT_EQ(result.skip, 0);
    EXPECT_EQ(result.up, 2);
    std::vector<std::string> sent;
    for (const auto& chunk : requestsTo("/api/v1/files/chunk")) sent.push_back(chunk.target.substr(chunk.target.find("index="), 7));
    // The first index=0 is the single chunk of same.txt; the rest is big.txt from its start, so
    // the chunks left by the cancelled run were not reused.
    EXPECT_EQ(sent, (std::vector<std::string>{"index=0", "index=0", "index=1", "index=2"}));
    EXPECT_EQ(remote("big.txt"), "0123456789");
    EXPECT_EQ(requestsTo("/api/v1/files/merge").size(), 2u);
    EXPECT_EQ(lines(lastReport()["applied"]), (QStringList{"same.txt upload ok", "big.txt upload ok"}));
    EXPECT_EQ(engine->progressOf(task.id)->bytesDone, 14);
}

TEST_F(SyncEngineRun, FailuresAreCollectedPerAction) {
    local.write("up.txt", "u");
    const SyncTask task = makeTask();
    scriptPlan(Json::array({action("download", "missing-on-server.txt", 3), action("upload", "up.txt", 1),
                            action("upload", "not-on-disk.txt", 5)}));
    const SyncRunResult result = run(task);
    EXPECT_FALSE(result.ok);
    // error is kept for what ends a run as a whole; failures of single actions go to errors, and
    // either makes ok false.
    EXPECT_FALSE(result.error);
    EXPECT_EQ(result.up, 1);
    ASSERT_EQ(result.errors.size(), 2);
    EXPECT_EQ(result.errors[0], "missing-on-server.txt: HTTP 404");
    EXPECT_TRUE(result.errors[1].startsWith("not-on-disk.txt: ")) << result.errors[1].toStdString();
    const Json report = lastReport();
    EXPECT_EQ(report["status"], "failed");
    EXPECT_EQ(report["error"], result.errors.join("; ").toStdString());
    EXPECT_EQ(lines(report["applied"]),
              (QStringList{"missing-on-server.txt download failed", "up.txt upload ok", "not-on-disk.txt upload failed"}));
    EXPECT_FALSE(local.exists("missing-on-server.txt"));
    EXPECT_FALSE(local.exists(QStringLiteral("missing-on-server.txt") + kSyncTempSuffix));
}

TEST_F(SyncEngineRun, FailuresBeforeTheActionsFailTheRun) {
    const SyncTask task = makeTask();
    // Each case breaks the run at a point before its first action: the folder check, the plan
    // request or the reading of the plan. errorPart is only searched for in the error, so the rest
    // of the text may differ.
    struct Case {
        const char* name;
        std::function<void()> arrange;
        SyncTask task;
        const char* errorPart;
    } cases[] = {
        {"missing folder", [&] { choose(local.path("absent")); }, [&] { SyncTask t = task; t.localDir = local.path("absent"); return t; }(), "sync_folder_missing"},
        {"plan refused", [&] { server.addKnob({.pathRegex = "/api/v1/sync/plan", .status = 500, .body = R"({"code":"boom","message":"planner down"})"}); },
         task, "ApiError(500 boom): planner down"},
        // Only the engine's own cancellation reads as one: a server text about "cancel" is an ordinary failure.
        {"plan failure that mentions cancel",
         [&] { server.addKnob({.pathRegex = "/api/v1/sync/plan", .status = 409, .body = R"({"code":"busy","message":"Operation canceled"})"}); },
         task, "ApiError(409 busy): Operation canceled"},
        {"unreadable action", [&] { scriptPlan(Json::array({Json{{"kind", "upload"}, {"path", "a"}, {"size", "big"}}})); }, task, "RecordTypeError"},
        {"actions not a list", [&] { server.addKnob({.pathRegex = "/api/v1/sync/plan", .status = 200, .body = R"({"actions": 5})"}); },
         task, "RecordTypeError"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Knobs of the previous case have to go before arrange adds its own; the other way round
        // would wipe the new ones.
        server.clearKnobs();
        c.arrange();
        const SyncRunResult result = run(c.task);
        EXPECT_FALSE(result.ok);
        ASSERT_TRUE(result.error);
        EXPECT_TRUE(result.error->contains(QLatin1String(c.errorPart))) << result.error->toStdString();
        // The missing-folder case runs a copy of the task with the same id, so its progress is
        // found under task.id too.
        EXPECT_EQ(engine->progressOf(task.id)->phase, "failed");
        EXPECT_EQ(engine->progressOf(task.id)->error, result.error);
        const Json report = lastReport();
        EXPECT_EQ(report["status"], "failed");
        EXPECT_EQ(report["error"], result.error->toStdString());
    }
}

TEST_F(SyncEngineRun, EmptyPlanReportsDoneAndASecondRunOfTheSameTaskIsRefused) {
    const SyncTask task = makeTask();
    scriptPlan(Json::array(), 0, 300);
    int bumps = 0;
    QObject::connect(&engine->revision, &ValueNotifierLike::bumped, [&bumps] { ++bumps; });
    auto first = engine->run(task);
    // The task has to count as running as soon as run() returns, before anything waits on it;
    // otherwise the second call could start a parallel run.
    EXPECT_TRUE(engine->isRunning(task.id));
    const SyncRunResult second = runTask(engine->run(task));
    EXPECT_EQ(second.error, "sync_already_running");
    const SyncRunResult result = runTask(std::move(first));
    EXPECT_TRUE(result.ok);
    const Json report = lastReport();
    EXPECT_EQ(report.dump(), Json({{"taskId", task.id.toStdString()}, {"applied", Json::array()}, {"bytes", 0}, {"status", "done"}}).dump());
    EXPECT_EQ(bumps, 5);  // scanning, planning, reporting, done, end of run
    EXPECT_EQ(requestsTo("/api/v1/sync/plan").size(), 1u);
}

TEST(SyncErrorText, JoinsAndCutsLongTexts) {
    EXPECT_EQ(syncErrorText({}), "");
    EXPECT_EQ(syncErrorText({"a", "b"}), "a; b");
    QStringList many;
    for (int i = 0; i < 200; ++i) many.push_back(QString(20, u'x'));
    // 200 texts of 20 characters joined by 199 two-character separators make 4398 characters; the
    // cut keeps 1800 and adds one ellipsis, which gives 1801.
    const QString text = syncErrorText(many);
    EXPECT_EQ(text.size(), 1801);
    EXPECT_EQ(text.back(), QChar(0x2026));
}

// After the phase come the total and done actions, then the total and done bytes. A known byte
// total gives 50 / 200 = 0.25; without one the actions decide, 1 / 4. With both totals zero the
// result is 0 instead of a division by zero, and 30 of 10 bytes is capped at 1.
TEST(SyncProgressValue, PercentPrefersBytes) {
    EXPECT_DOUBLE_EQ((SyncProgress{"transferring", 4, 1, 200, 50, {}, {}}).percent(), 0.25);
    EXPECT_DOUBLE_EQ((SyncProgress{"transferring", 4, 1, 0, 50, {}, {}}).percent(), 0.25);
    EXPECT_DOUBLE_EQ((SyncProgress{"transferring", 0, 0, 0, 0, {}, {}}).percent(), 0.0);
    EXPECT_DOUBLE_EQ((SyncProgress{"transferring", 1, 1, 10, 30, {}, {}}).percent(), 1.0);
    EXPECT_TRUE((SyncProgress{"failed", 0, 0, 0, 0, {}, {}}).finished());
}

}  // namespace
}  // namespace nas
