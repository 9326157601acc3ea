#pragma once

#include "features/sync/engine/sync_engine.h"
#include "features/sync/engine/sync_plan.h"
#include "nas_core/api/json/json_parse.h"
#include "support/live_server.h"
#include "support/run_task.h"
#include "support/temp_settings.h"
#include "sync_fixture.h"
#include "testserver/file_tree.h"

#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace nas::test {

// The engine against the stand-in server, with a local folder and a task whose server folder is /home/admin/sync.
class SyncEngineTest : public LiveServerTest {
public:
    static constexpr const char* kRemoteDir = "/home/admin/sync";

    LocalTree local;
    QTemporaryDir syncedState;  // each task's synced files
    TempSettings settings;
    SyncLocalFolders folders{settings.store};
    std::unique_ptr<SyncEngine> engine;

    void SetUp() override {
        LiveServerTest::SetUp();
        QStandardPaths::setTestModeEnabled(true);  // the trash is the test-mode one, never the user's
        signInAdmin();
        makeEngine({});
    }

    void makeEngine(SyncEngineOptions options) {
        if (options.syncedStateFolder.isEmpty()) options.syncedStateFolder = syncedState.path();
        engine = std::make_unique<SyncEngine>([this] { return std::optional<SyncConnection>(SyncConnection{client(), token.value_or(QString())}); },
                                              folders, IoSyncFs(), options);
    }
    // Records the folder as chosen on this device, as the task editor does.
    void choose(const QString& folder) { runTask(folders.add(folder)); }

    // Creates the task on the server (its local folder chosen here) and reads it back as the scheduler would.
    SyncTask makeTask(Json extra = Json::object()) {
        choose(local.root());
        Json body{{"name", "t"}, {"localDir", local.root().toStdString()}, {"remoteDir", kRemoteDir}};
        for (auto it = extra.begin(); it != extra.end(); ++it) body[it.key()] = it.value();
        runTask(client().syncTaskUpsert(body));
        return readSyncTaskList(runTask(client().syncTaskList())).back();
    }

    testserver::FileTree& tree() { return server.state().slot<testserver::FileTree>(); }
    void seedRemote(const std::string& rel, const std::string& data, std::int64_t mtimeMs = 1600000000000) {
        tree().writeFile(std::string(kRemoteDir) + "/" + rel, data, mtimeMs);
    }
    std::optional<std::string> remote(const std::string& rel) {
        const auto* node = tree().find(std::string(kRemoteDir) + "/" + rel);
        return node ? std::optional<std::string>(node->data) : std::nullopt;
    }

    // Answers the plan request with these actions instead of the server's own planner.
    void scriptPlan(const Json& actions, std::int64_t bytes = 0, int latencyMs = 0) {
        testserver::RouteKnob knob;
        knob.pathRegex = "/api/v1/sync/plan";
        knob.method = "POST";
        knob.status = 200;
        knob.latencyMs = latencyMs;
        knob.body = Json{{"actions", actions}, {"stats", {{"bytes", bytes}}}}.dump();
        server.addKnob(knob);
    }
    static Json action(const char* kind, const std::string& path, std::int64_t size = 0, std::int64_t remoteMtimeMs = 0) {
        return Json{{"kind", kind}, {"path", path}, {"size", size}, {"mtimeMs", 1600000000000}, {"remoteSize", size},
                    {"remoteMtimeMs", remoteMtimeMs}};
    }

    std::vector<testserver::RecordedRequest> requestsTo(const std::string& pathPrefix) {
        std::vector<testserver::RecordedRequest> out;
        for (auto& r : server.requests())
            if (r.target.rfind(pathPrefix, 0) == 0) out.push_back(r);
        return out;
    }
    Json lastReport() {
        const auto reports = requestsTo("/api/v1/sync/report");
        return reports.empty() ? Json() : parseJson(reports.back().body);
    }

    static int takeFromTrash(const QString& original) { return test::takeFromTrash(original); }

    SyncRunResult run(const SyncTask& task, SyncRunOptions options = {}) { return runTask(engine->run(task, options), std::chrono::seconds(30)); }
};

}  // namespace nas::test
