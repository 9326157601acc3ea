#include "filled_lists.h"

#include "testserver/file_tree.h"
#include "testserver/routes/photo_route_support.h"
#include "testserver/sync_planner.h"
#include "testserver/test_server.h"
#include "testserver/transfer_book.h"

#include <QDateTime>
#include <QDir>

#include <mutex>

namespace nas::sweep {
namespace {

using Json = nlohmann::ordered_json;

// The user the sweep signs in as, who owns what is seeded here.
constexpr auto kOwner = "ann";

// A folder on this computer that the task keeps in step: one that exists, so that the card shows the run's outcome
// rather than a missing folder.
QString localFolder() {
    const QString path = QDir::temp().filePath(QStringLiteral("vidizovos-sweep-sync"));
    QDir().mkpath(path);
    return path;
}

// A task whose one run failed part way, with the server's reason, as the task's report leaves it.
void seedSyncTask(testserver::TestServer& server) {
    const std::int64_t now = QDateTime::currentSecsSinceEpoch();
    const std::string remote = std::string("/home/") + kOwner + "/harbor-notes";
    server.state().slot<testserver::FileTree>().mkdirs(remote);
    auto& book = server.state().slot<testserver::SyncBook>();
    const std::string id = kHarborTask;
    const std::string error = "no space left on the server's disk";
    Json task = {{"id", id},           {"name", "Harbor notes"},  {"localDir", localFolder().toStdString()},
                 {"remoteDir", remote}, {"mode", "two_way"},        {"status", "error"},
                 {"lastRunAt", now - 3600}, {"lastError", error},   {"createdAt", now - 86400},
                 {"updatedAt", now - 3600}};
    Json run = {{"id", "run-" + std::to_string(++book.counter)},
                {"taskId", id},
                {"status", "failed"},
                {"finishedAt", now - 3600},
                {"uploaded", 12},
                {"downloaded", 3},
                {"deletedLocal", 0},
                {"deletedRemote", 1},
                {"skipped", 40},
                {"conflicts", 1},
                {"failed", 2},
                {"bytes", 48'000'000},
                {"error", error}};
    book.tasks[id] = testserver::SyncTaskEntry{kOwner, std::move(task), {std::move(run)}, std::nullopt};
}

// A task made on another computer, never run here: a run asks first whether it should run on this one.
void seedOtherDeviceTask(testserver::TestServer& server) {
    const std::int64_t now = QDateTime::currentSecsSinceEpoch();
    const std::string remote = std::string("/home/") + kOwner + "/lighthouse-photos";
    server.state().slot<testserver::FileTree>().mkdirs(remote);
    Json task = {{"id", kOtherDeviceTask}, {"name", "Lighthouse photos"},  {"localDir", localFolder().toStdString()},
                 {"remoteDir", remote},     {"mode", "upload"},            {"status", "idle"},
                 {"deviceId", "living-room-pc"}, {"deviceName", "Living room PC"}, {"createdAt", now - 7200},
                 {"updatedAt", now - 7200}};
    server.state().slot<testserver::SyncBook>().tasks[kOtherDeviceTask] = testserver::SyncTaskEntry{kOwner, std::move(task), {}, std::nullopt};
}

// Two uploads: one stored whole, and one whose chunk the server could not store.
void seedTransfers(testserver::TestServer& server) {
    auto& book = server.state().slot<testserver::TransferBook>();
    const auto upload = [&](const std::string& id, const std::string& name, std::int64_t size) {
        book.begin({{"id", id}, {"path", std::string("/home/") + kOwner + "/uploads/" + name}, {"size", size}, {"totalChunks", 1},
                    {"direction", "upload"}, {"origin", "desktop"}, {"device", "Living room PC"}},
                   kOwner);
    };
    upload("sweep-done", "Harbor Lights trailer.mp4", 24'000'000);
    book.chunkStored("sweep-done", 0, 24'000'000);
    upload("sweep-failed", "Northshore holiday photos.zip", 310'000'000);
    book.chunkFailed("sweep-failed", "the server's disk is full");
}

// A smart rule (the favourites), which the smart rules page lists with its edit and delete buttons.
void seedSmartRule(testserver::TestServer& server) {
    auto& photos = server.state().slot<testserver::photo::PhotoState>();
    const std::int64_t now = QDateTime::currentSecsSinceEpoch();
    photos.rules.push_back({photos.nextId("rule"), "Harbor favourites", testserver::Json{{"favorite", true}}, now - 86400, now - 3600});
}

}  // namespace

void seedFilledLists(testserver::TestServer& server, const QString& app) {
    std::lock_guard lock(server.state().mutex);
    if (app == QLatin1String("sync")) {
        seedSyncTask(server);
        seedOtherDeviceTask(server);
    }
    if (app == QLatin1String("transfer")) seedTransfers(server);
    if (app == QLatin1String("photo")) seedSmartRule(server);
}

}  // namespace nas::sweep
