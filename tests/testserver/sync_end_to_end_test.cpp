#include "live_server.h"
#include "nas_core/api/models/files.h"

namespace nas {
namespace {

using test::LiveServer;
using test::runTask;
using test::statusOf;

Json localFile(const char* path, qint64 size, qint64 mtimeMs) { return Json{{"path", path}, {"size", size}, {"mtimeMs", mtimeMs}}; }

std::vector<std::string> kinds(const Json& plan) {
    std::vector<std::string> out;
    for (const auto& a : plan.at("actions")) out.push_back(a.at("kind").get<std::string>() + " " + a.at("path").get<std::string>());
    return out;
}

TEST(SyncEndToEnd, TaskPlanReportAndRemoteDelete) {
    LiveServer live;
    ASSERT_TRUE(live.started);
    const ApiClient bob = live.clientFor(QStringLiteral("bob"));

    const Json probe = runTask(bob.syncProbe(Json{{"remoteDir", "/home/bob/sync"}}));
    EXPECT_EQ(probe.at("allowed"), true);
    EXPECT_EQ(probe.at("exists"), false);
    EXPECT_EQ(runTask(bob.syncProbe(Json{{"remoteDir", "/home/root"}})).at("allowed"), false);
    EXPECT_EQ(runTask(bob.syncProbe(Json{{"remoteDir", "/../etc"}})).at("allowed"), false);

    const Json made = runTask(bob.syncTaskUpsert(Json{{"name", "Docs"}, {"deviceId", ""}, {"mode", "bidirectional"},
                                                      {"localDir", "C:\\Docs"}, {"remoteDir", "/home/bob/sync"}}));
    const std::string id = made.at("task").at("id");
    EXPECT_EQ(runTask(bob.syncTaskList()).at("items").size(), 1u);
    EXPECT_EQ(runTask(bob.syncClaimLegacy(Json{{"deviceId", "pc-1"}})).at("claimed"), 1);
    EXPECT_EQ(runTask(bob.syncTaskList())["items"][0]["deviceId"], "pc-1");

    // The server side holds one file; the client has another.
    runTask(bob.filesChunk(QByteArray("server"), 0, QStringLiteral("/home/bob/sync/s.txt"), 1));
    runTask(bob.filesMerge({.path = QStringLiteral("/home/bob/sync/s.txt"), .total = 1, .size = 6, .mtimeMs = 1000.0}));
    const Json firstPlan = runTask(bob.syncPlan(Json{{"taskId", id}, {"local", Json::array({localFile("docs/a.txt", 3, 2000)})}}));
    EXPECT_EQ(kinds(firstPlan), (std::vector<std::string>{"upload docs/a.txt", "download s.txt"}));
    EXPECT_EQ(firstPlan.at("stats").at("bytes"), 9);

    runTask(bob.filesChunk(QByteArray("abc"), 0, QStringLiteral("/home/bob/sync/docs/a.txt"), 1));
    runTask(bob.filesMerge({.path = QStringLiteral("/home/bob/sync/docs/a.txt"), .total = 1, .size = 3, .mtimeMs = 2000.0}));
    const Json applied = Json::array({Json{{"path", "docs/a.txt"}, {"kind", "upload"}, {"ok", true}},
                                      Json{{"path", "s.txt"}, {"kind", "download"}, {"ok", true}}});
    runTask(bob.syncReport(Json{{"taskId", id}, {"applied", applied}, {"bytes", 9}, {"status", "done"}}));
    const Json runs = runTask(bob.syncRuns(QString::fromStdString(id)));
    ASSERT_EQ(runs.at("items").size(), 1u);
    EXPECT_EQ(runs["items"][0]["uploaded"], 1);
    EXPECT_EQ(runs["items"][0]["downloaded"], 1);
    EXPECT_FALSE(runTask(bob.syncTaskList())["items"][0]["lastRunAt"].is_null());

    // The client deleted s.txt after the run: now the server copy goes too.
    const Json secondPlan = runTask(bob.syncPlan(Json{{"taskId", id}, {"local", Json::array({localFile("docs/a.txt", 3, 2000)})}}));
    EXPECT_EQ(kinds(secondPlan), std::vector<std::string>{"deleteRemote s.txt"});
    EXPECT_EQ(runTask(bob.syncDeleteRemote(Json{{"taskId", id}, {"paths", Json::array({"s.txt", "../../root/x", "none"})}})).at("removed"), 1);
    EXPECT_EQ(runTask(bob.filesList(QStringLiteral("/home/bob/sync"))).items.size(), 1u);  // docs

    EXPECT_EQ(statusOf(bob.syncPlan(Json{{"taskId", id}, {"local", Json::array({localFile("../../x", 1, 1)})}})), 400);
    EXPECT_EQ(statusOf(live.clientFor(QStringLiteral("root")).syncTaskUpsert(Json{{"id", "nope"}, {"name", "n"}, {"localDir", "l"},
                                                                                  {"remoteDir", "/share"}})), 404);
    runTask(bob.syncTaskDelete(Json{{"id", id}}));
    EXPECT_TRUE(runTask(bob.syncTaskList()).at("items").empty());
}

TEST(SyncEndToEnd, TasksAreTheirOwnersOnly) {
    LiveServer live;
    ASSERT_TRUE(live.started);
    live.createUserForTest(QStringLiteral("eve"));
    const ApiClient bob = live.clientFor(QStringLiteral("bob"));
    const ApiClient eve = live.clientFor(QStringLiteral("eve"));
    const Json made = runTask(bob.syncTaskUpsert(Json{{"name", "n"}, {"localDir", "l"}, {"remoteDir", "/home/bob/s"}}));
    const std::string id = made["task"]["id"];
    EXPECT_TRUE(runTask(eve.syncTaskList()).at("items").empty());
    EXPECT_EQ(statusOf(eve.syncRuns(QString::fromStdString(id))), 404);
    EXPECT_EQ(statusOf(eve.syncTaskDelete(Json{{"id", id}})), 404);
    EXPECT_EQ(statusOf(eve.syncTaskUpsert(Json{{"name", "n"}, {"localDir", "l"}, {"remoteDir", "/home/bob"}})), 403);
}

}  // namespace
}  // namespace nas
