/*
 * Checks that a sync run keeps data intact when it is cancelled, when transfers break, when files
 * change under it or when the plan asks for too much. Tests script the plan and start a run, and
 * several interfere at a known moment: a first chunk under way, a first downloaded byte, the
 * planning phase. They then look for what must not have happened, such as a merge request, a
 * leftover temporary file or a changed target. Mass deletions are held until a later run carries
 * the user's consent. The last two tests check the path rules on their own.
 */
#include "features/sync/sync_page_model.h"
#include "nas_core/i18n.h"
#include "sync_engine_fixture.h"

namespace nas {
namespace {

using test::spinUntil;

class SyncEngineSafety : public test::SyncEngineTest {
protected:
    bool requested(const std::string& prefix) { return !requestsTo(prefix).empty(); }
    void knob(testserver::RouteKnob k) { server.addKnob(std::move(k)); }

    // Runs the task with slowed chunks, does `meanwhile` once the first chunk is on its way, and waits for the end.
    SyncRunResult runInterruptedAtFirstChunk(const SyncTask& task, const std::function<void()>& meanwhile) {
        // 200 ms per chunk keep the first request open long enough for `meanwhile` to act before
        // the second chunk is sent.
        knob({.pathRegex = "/api/v1/files/chunk", .latencyMs = 200});
        auto running = engine->run(task);
        // A helper that returns a value cannot use ASSERT_TRUE, so after a timeout it still goes
        // on, does `meanwhile` and waits for the run.
        EXPECT_TRUE(spinUntil([&] { return requested("/api/v1/files/chunk"); }));
        meanwhile();
        return test::runTask(std::move(running));
    }
    void cancelRun(const SyncTask& task) { engine->cancel(task.id); }
};

TEST_F(SyncEngineSafety, CancelDuringAnUploadFailsThatFileAndStopsAtTheNextAction) {
    tree().chunkSize = 2;
    local.write("a.txt", "aaaaaa");
    local.write("b.txt", "bb");
    const SyncTask task = makeTask();
    scriptPlan(Json::array({action("upload", "a.txt", 6), action("upload", "b.txt", 2)}));
    // a.txt needs three 2-byte chunks, so the cancel lands with work left in it. The file fails
    // with its own entry, and the stop before b.txt then ends the run and sets the run's error.
    const SyncRunResult result = runInterruptedAtFirstChunk(task, [&] { cancelRun(task); });
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, "sync_cancelled");
    EXPECT_EQ(result.errors, QStringList{"a.txt: sync_cancelled"});
    EXPECT_TRUE(requestsTo("/api/v1/files/merge").empty());
    EXPECT_FALSE(remote("b.txt"));
    const Json report = lastReport();
    EXPECT_EQ(report["status"], "failed");
    EXPECT_EQ(report["error"], "sync_cancelled");
    // b.txt was not started, so it is absent from the report instead of being listed as failed.
    EXPECT_EQ(report["applied"], Json::array({Json{{"path", "a.txt"}, {"kind", "upload"}, {"ok", false}}}));
    EXPECT_EQ(engine->progressOf(task.id)->phase, "failed");
    engine->cancel(task.id);  // no run: nothing to cancel, and the next run is not cancelled
    server.clearKnobs();
    scriptPlan(Json::array());
    EXPECT_TRUE(test::runTask(engine->run(task)).ok);
}

TEST_F(SyncEngineSafety, CancelDuringTheLastUploadEndsTheRunNormallyAsFailed) {
    tree().chunkSize = 2;
    local.write("a.txt", "aaaaaa");
    const SyncTask task = makeTask();
    scriptPlan(Json::array({action("upload", "a.txt", 6)}));
    const SyncRunResult result = runInterruptedAtFirstChunk(task, [&] { cancelRun(task); });
    EXPECT_FALSE(result.ok);
    // With no action after a.txt there is nothing left to stop: the cancel shows only as the
    // file's failure, error stays empty and the phase ends as done, yet ok is false.
    EXPECT_FALSE(result.error);
    EXPECT_EQ(result.errors, QStringList{"a.txt: sync_cancelled"});
    EXPECT_EQ(lastReport()["status"], "failed");
    EXPECT_EQ(engine->progressOf(task.id)->phase, "done");
}

TEST_F(SyncEngineSafety, CancelDuringADownloadEndsTheRunAndKeepsTheOldFile) {
    local.write("doc.txt", "old content");
    const SyncTask task = makeTask();
    scriptPlan(Json::array({action("download", "doc.txt", 4096), action("download", "next.txt", 1)}));
    knob({.pathRegex = "/api/v1/files/download", .stallBodyMs = 1500});
    auto running = engine->run(task);
    // The first received bytes show that the download is past its start and is writing to the
    // temporary file, which the next line finds beside the untouched target.
    ASSERT_TRUE(spinUntil([&] { return engine->progressOf(task.id)->bytesDone > 0; }));
    EXPECT_TRUE(local.exists(QStringLiteral("doc.txt") + kSyncTempSuffix));
    engine->cancel(task.id);
    const SyncRunResult result = test::runTask(std::move(running));
    EXPECT_EQ(result.error, "sync_cancelled");
    // A download that does not complete leaves the target's old content in place and takes its
    // temporary file with it.
    EXPECT_EQ(local.read("doc.txt"), "old content");
    EXPECT_FALSE(local.exists(QStringLiteral("doc.txt") + kSyncTempSuffix));
    EXPECT_FALSE(local.exists("next.txt"));
}

TEST_F(SyncEngineSafety, BrokenOrStalledDownloadsFailOnlyTheirActionAndKeepTheTarget) {
    struct Case {
        const char* name;
        testserver::RouteKnob knob;
    } cases[] = {
        {"connection cut mid-body", {.pathRegex = "/api/v1/files/download", .cutBody = true}},
        // Qt reports the reply we abort after the stall as "Operation canceled": still not a cancellation of the run.
        {"body stalls", {.pathRegex = "/api/v1/files/download", .stallBodyMs = 3000}},
    };
    // The 300 ms limit is far below the 3000 ms stall in the table, so the engine gives up first.
    // The limit is given when the engine is made, hence before the first run.
    makeEngine({.downloadLimits = {.bodyStall = std::chrono::milliseconds(300)}});
    local.write("doc.txt", "old content");
    local.write("up.txt", "u");
    seedRemote("doc.txt", std::string(4096, 'n'));
    const SyncTask task = makeTask();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.clearKnobs();
        scriptPlan(Json::array({action("download", "doc.txt", 4096), action("upload", "up.txt", 1)}));
        knob(c.knob);
        const SyncRunResult result = run(task);
        EXPECT_FALSE(result.ok);
        EXPECT_FALSE(result.error);  // the run went on
        EXPECT_EQ(result.up, 1);
        ASSERT_EQ(result.errors.size(), 1);
        EXPECT_TRUE(result.errors[0].startsWith("doc.txt: ")) << result.errors[0].toStdString();
        EXPECT_NE(result.errors[0], "doc.txt: sync_cancelled");
        EXPECT_EQ(local.read("doc.txt"), "old content");
        EXPECT_FALSE(local.exists(QStringLiteral("doc.txt") + kSyncTempSuffix));
        EXPECT_EQ(lastReport()["applied"][0], (Json{{"path", "doc.txt"}, {"kind", "download"}, {"ok", false}}));
        tree().remove(std::string(kRemoteDir) + "/up.txt");  // so that the next case uploads it again
    }
}

TEST_F(SyncEngineSafety, FilesChangedAfterTheScanAreLeftAlone) {
    local.write("edited.txt", "mine v1");
    local.write("to-delete.txt", "keep me");
    local.write("created-later.txt.placeholder", "");
    local.write(".secret", "hidden and filtered");
    seedRemote("edited.txt", "server version");
    seedRemote("created-later.txt", "server version");
    seedRemote(".secret", "server version");
    // excludeHidden keeps .secret out of the scan, so the engine has no scanned state for it; the
    // plan's download must not overwrite a local file the scan left out.
    const SyncTask task = makeTask({{"filterConfig", {{"excludeHidden", true}}}});
    scriptPlan(Json::array({action("download", "edited.txt", 14), action("deleteLocal", "to-delete.txt"),
                            action("download", "created-later.txt", 14), action("download", ".secret", 14)}),
               0, 400);
    auto running = engine->run(task);
    // In the planning phase the scan is over and no action has run, so the writes below fall
    // between the two. Earlier, the scan could pick them up; later, the actions might already be
    // done.
    ASSERT_TRUE(spinUntil([&] { return engine->progressOf(task.id)->phase == "planning"; }));
    local.write("edited.txt", "mine v2, longer");
    local.write("to-delete.txt", "edited too");
    local.write("created-later.txt", "new local file");
    const SyncRunResult result = test::runTask(std::move(running));
    EXPECT_EQ(result.down, 0);
    EXPECT_EQ(result.del, 0);
    EXPECT_EQ(result.errors.size(), 4);
    EXPECT_EQ(local.read("edited.txt"), "mine v2, longer");
    EXPECT_EQ(local.read("to-delete.txt"), "edited too");
    EXPECT_EQ(local.read("created-later.txt"), "new local file");
    EXPECT_EQ(local.read(".secret"), "hidden and filtered");
    // The refusal comes before the request, not after a download that is then thrown away.
    EXPECT_TRUE(requestsTo("/api/v1/files/download").empty());
}

TEST_F(SyncEngineSafety, AFileThatChangesDuringItsUploadIsNotMerged) {
    tree().chunkSize = 4;
    local.write("grow.log", "0123456789ab");
    const SyncTask task = makeTask();
    scriptPlan(Json::array({action("upload", "grow.log", 12)}));
    // The file grows from 12 to 16 bytes while the first of its three chunks is under way. Merging
    // could put a mix of two states on the server, so the upload has to fail before the merge
    // request.
    const SyncRunResult result = runInterruptedAtFirstChunk(task, [&] { local.write("grow.log", "0123456789abcdef"); });
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.up, 0);
    ASSERT_EQ(result.errors.size(), 1);
    EXPECT_TRUE(result.errors[0].startsWith("grow.log: ")) << result.errors[0].toStdString();
    EXPECT_TRUE(requestsTo("/api/v1/files/merge").empty());
    EXPECT_FALSE(remote("grow.log"));
}

TEST_F(SyncEngineSafety, HostilePlanPathsAreRefusedBeforeTheDiskIsTouched) {
    test::LocalTree elsewhere;
    elsewhere.write("victim.txt", "precious");
    // Both links lie inside the synced folder and lead out of it: out/victim.txt looks like a path
    // below the root but names the file in the other tree.
    ASSERT_TRUE(QFile::link(elsewhere.root(), local.path("out")));
    ASSERT_TRUE(QFile::link(elsewhere.path("victim.txt"), local.path("victim-link")));
    local.write("sub/file.txt", "f");
    seedRemote("out/escape.txt", "evil");
    const SyncTask task = makeTask();
    // Pairs of action kind and path. They cover climbing out with "..", also behind a plain name
    // as in a/../../escape.txt, absolute and drive paths, backslashes, empty and "." segments, an
    // empty path, the way through a link, and a folder where a file is expected. Four are local
    // deletions, too few for the mass deletion check to stop the run first.
    const char* hostile[][2] = {
        {"download", "../escape.txt"},    {"download", "/tmp/abs.txt"},     {"download", "C:/x.txt"},
        {"download", "a/../../escape.txt"}, {"download", "a\\..\\..\\escape.txt"}, {"download", "./escape.txt"},
        {"download", "a//b.txt"},        {"download", "doc.txt.vidizovos-part.synctmp"},  {"download", "out/escape.txt"},
        {"download", ""},                {"deleteLocal", "out/victim.txt"}, {"deleteLocal", "victim-link"},
        {"deleteLocal", "sub"},          {"deleteLocal", "../victim.txt"},  {"upload", "out/victim.txt"},
        {"upload", "../victim.txt"},
    };
    Json actions = Json::array();
    for (const auto& h : hostile) actions.push_back(action(h[0], h[1], 4));
    scriptPlan(actions);
    const SyncRunResult result = run(task);
    EXPECT_FALSE(result.ok);
    // One error per entry shows that a refused path fails its own action only and that none
    // slipped through.
    EXPECT_EQ(result.errors.size(), qsizetype(std::size(hostile))) << result.errors.join("\n").toStdString();
    EXPECT_EQ(result.down + result.del + result.up, 0);
    EXPECT_EQ(elsewhere.read("victim.txt"), "precious");
    EXPECT_FALSE(elsewhere.exists("escape.txt"));
    EXPECT_TRUE(QFileInfo(local.path("victim-link")).isSymLink());
    EXPECT_TRUE(local.exists("sub/file.txt"));
    EXPECT_TRUE(requestsTo("/api/v1/files/download").empty());
    EXPECT_TRUE(requestsTo("/api/v1/files/check").empty());
}

TEST_F(SyncEngineSafety, ATaskFolderThatIsItselfALinkStillSyncs) {
    test::LocalTree real;
    QTemporaryDir links;
    const QString linked = links.filePath("synced");
    ASSERT_TRUE(QFile::link(real.root(), linked));
    seedRemote("in/new.txt", "hello");
    SyncTask task = makeTask();
    // A link is refused below the task's folder but accepted as the folder itself, since that path
    // comes from the task and not from the plan.
    task.localDir = linked;
    choose(linked);
    scriptPlan(Json::array({action("download", "in/new.txt", 5)}));
    EXPECT_TRUE(run(task).ok);
    EXPECT_EQ(real.read("in/new.txt"), "hello");
}

TEST_F(SyncEngineSafety, PlansThatDeleteTooMuchNeedTheUsersConfirmation) {
    // A run is held when one side loses more than ten files and more than a quarter of what it
    // had. Of 44 files a quarter is 11, so 12 deletions are held and 11 pass; 10 of 10 pass
    // because of the first limit. For the server the total is the local files plus the deletions
    // there: 32 + 12 = 44 is held, 33 + 11 = 44 passes.
    struct Case {
        const char* name;
        int localFiles;
        const char* kind;
        int actions;
        bool held;
    } cases[] = {
        {"every local file deleted", 20, "deleteLocal", 20, true},
        {"nineteen of nineteen local files", 19, "deleteLocal", 19, true},
        {"twenty-four of twenty-five local files", 25, "deleteLocal", 24, true},
        {"twelve of forty-four local files", 44, "deleteLocal", 12, true},
        {"eleven of forty-four: a quarter, not more", 44, "deleteLocal", 11, false},
        {"ten of ten: not more than ten files", 10, "deleteLocal", 10, false},
        // The server's side is held by the same rule; its folder is what is left here plus what is deleted there.
        {"empty folder, twenty remote deletes", 0, "deleteRemote", 20, true},
        {"empty folder, nineteen remote deletes", 0, "deleteRemote", 19, true},
        {"one file left, twenty-four remote deletes", 1, "deleteRemote", 24, true},
        {"thirty-two files left, twelve remote deletes", 32, "deleteRemote", 12, true},
        {"thirty-three files left, eleven remote deletes: a quarter, not more", 33, "deleteRemote", 11, false},
        {"empty folder, ten remote deletes: not more than ten files", 0, "deleteRemote", 10, false},
        {"empty folder, five remote deletes", 0, "deleteRemote", 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This flag hides the fixture's `local` tree inside the loop, so the case's files live in
        // `folder`.
        const bool local = std::string(c.kind) == "deleteLocal";
        test::LocalTree folder;
        for (int i = 0; i < c.localFiles; ++i) folder.write(QString("f%1.txt").arg(i), "x");
        SyncTask task = makeTask();
        task.localDir = folder.root();
        choose(folder.root());
        Json actions = Json::array();
        // Deletions on the server name files that are no longer here.
        for (int i = 0; i < c.actions; ++i) {
            const std::string name = (local ? "f" : "r") + std::to_string(i) + ".txt";
            actions.push_back(action(c.kind, name));
            if (!local) seedRemote(name, "x");
        }
        server.clearKnobs();
        server.clearRequests();
        scriptPlan(actions);
        const SyncRunResult result = run(task);
        EXPECT_EQ(result.ok, !c.held);
        EXPECT_EQ(requestsTo("/api/v1/sync/deleteRemote").empty(), c.held || local);
        if (c.held) {
            ASSERT_TRUE(result.error);
            // Each side against what it held before the run; a side that deletes nothing is named with its total.
            const SyncMassDeletion expected =
                local ? SyncMassDeletion{.local = {test::numberedFiles("f", 0, c.actions), c.localFiles}, .remote = {{}, c.localFiles - c.actions}}
                      : SyncMassDeletion{.local = {{}, c.localFiles}, .remote = {test::numberedFiles("r", 0, c.actions), c.localFiles + c.actions}};
            EXPECT_EQ(result.massDeletion, expected);
            EXPECT_EQ(*result.error, sync_code::massDeletion);
            EXPECT_EQ(syncRunResultText(result), tr("sync.run.failed", {{"error", expected.message()}}));
            EXPECT_FALSE(syncRunResultText(result).contains('{'));
            EXPECT_EQ(lastReport()["error"], result.error->toStdString());
            EXPECT_EQ(result.del, 0);
            for (int i = 0; i < c.localFiles; ++i) EXPECT_TRUE(folder.exists(QString("f%1.txt").arg(i)));
            // The user confirmed: the same plan now runs.
            const SyncRunResult confirmed = run(task, {.allowMassDeletion = true});
            EXPECT_TRUE(confirmed.ok) << confirmed.errors.join("\n").toStdString();
        }
        EXPECT_EQ(takeFromTrash(folder.root() + "/"), local ? c.actions : 0);  // deleted by the confirmed or unguarded run
    }
    // A part of the folder is named as such; the whole folder keeps its own text.
    const auto files = [](int n) { return test::numberedFiles("f", 0, n); };
    // 24 of 25 gets the text with a share, 20 of 20 the one for the whole folder; the count is the
    // length of the file list.
    EXPECT_EQ((SyncMassDeletion{.local = {files(24), 25}}).message(), tr("sync.massDelete.localShare", {{"count", 24}, {"total", 25}}));
    EXPECT_EQ((SyncMassDeletion{.local = {files(20), 20}}).message(), tr("sync.massDelete.local", {{"count", 20}}));
    EXPECT_EQ((SyncMassDeletion{.remote = {files(24), 25}}).message(), tr("sync.massDelete.remoteShare", {{"count", 24}, {"total", 25}}));
    EXPECT_EQ((SyncMassDeletion{.remote = {files(20), 20}}).message(), tr("sync.massDelete.remote", {{"count", 20}}));
    // Deletions on both sides are named together.
    EXPECT_EQ((SyncMassDeletion{.local = {files(15), 30}, .remote = {files(30), 60}}).message(),
              tr("sync.massDelete.both", {{"local", 15}, {"localTotal", 30}, {"remote", 30}, {"remoteTotal", 60}}));
}

TEST_F(SyncEngineSafety, AConfirmedMassDeletionAllowsOnlyTheFilesConfirmedOnEachSide) {
    test::LocalTree folder;  // empty: the plan only deletes on the server
    SyncTask task = makeTask();
    task.localDir = folder.root();
    choose(folder.root());
    Json actions = Json::array();
    for (int i = 0; i < 25; ++i) {
        seedRemote("r" + std::to_string(i) + ".txt", "x");
        actions.push_back(action("deleteRemote", "r" + std::to_string(i) + ".txt"));
    }
    scriptPlan(actions);
    const SyncRunResult held = run(task);
    const QStringList asked = test::numberedFiles("r", 0, 25);
    ASSERT_EQ(held.massDeletion, (SyncMassDeletion{.remote = {asked, 25}}));
    // A confirmation is matched by file names and side, not by number. r1.txt to r25.txt are also
    // 25 names but lack r0.txt, and the 24 names from mid(1) leave it out too, so both are held.
    struct Case {
        const char* name;
        SyncMassDeletion confirmed;
        bool runs;
    } cases[] = {
        {"fewer files confirmed", {.remote = {asked.mid(1), 25}}, false},
        {"the other side confirmed", {.local = {asked, 25}}, false},
        {"as many other files confirmed", {.remote = {test::numberedFiles("r", 1, 26), 26}}, false},
        {"the same deletion confirmed", {.remote = {asked, 25}}, true},
    };
    // The accepted case has to come last: held runs delete nothing, so the same plan and remote
    // files serve the next case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SyncRunResult result = run(task, {.confirmedMassDeletion = c.confirmed});
        EXPECT_EQ(result.ok, c.runs);
        EXPECT_EQ(result.massDeletion.has_value(), !c.runs);
        EXPECT_EQ(remote("r0.txt").has_value(), !c.runs);
    }
}

TEST(SyncPlanPaths, WindowsNameRules) {
    // Device names are refused in upper or lower case, as a folder and with an extension, so
    // con.txt and NUL/x fail while console.txt only starts like one. Colons and a dot or space at
    // the end of a name are refused too.
    struct Case {
        const char* path;
        bool refused;
    } cases[] = {
        {"docs/a.txt", false}, {"CON", true},          {"con.txt", true},    {"sub/Com1.log", true}, {"LPT9", true},
        {"console.txt", false}, {"a:b.txt", true},     {"a/b.", true},       {"a/b ", true},         {"NUL/x", true},
        {"\\\\server\\share", true}, {"c:x", true},     {"a\\b.txt", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(refusedPlanPath(QString::fromUtf8(c.path), SyncNameRules::Windows).has_value(), c.refused);
    }
    // Names like these are ordinary on Posix, so the outcome has to follow the rules passed in.
    EXPECT_FALSE(refusedPlanPath("ab:c.txt", SyncNameRules::Posix));
    EXPECT_FALSE(refusedPlanPath("CON", SyncNameRules::Posix));
}

TEST(SyncPlanPaths, DownloadsDifferingOnlyInCaseCollide) {
    const std::vector<SyncPlanAction> actions{{"download", "Docs/A.txt"}, {"download", "docs/a.txt"}, {"download", "b.txt"},
                                              {"upload", "B.txt"}};
    // Both spellings are returned, since on a file system that ignores case the second download
    // would overwrite the first. b.txt is left out because its counterpart B.txt is an upload.
    EXPECT_EQ(caseCollidingDownloads(actions), (QSet<QString>{"Docs/A.txt", "docs/a.txt"}));
}

}  // namespace
}  // namespace nas
