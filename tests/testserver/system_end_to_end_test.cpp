#include "live_server.h"

#include "nas_core/api/models/system.h"
#include "testserver/client_log_book.h"

namespace nas {
namespace {

using test::LiveServer;
using test::runTask;
using test::statusOf;

TEST(SystemEndToEnd, SettingsSaveAndReadBack) {
    LiveServer live;
    ASSERT_TRUE(live.started);
    const ApiClient root = live.clientFor(QStringLiteral("root"));
    auto before = runTask(root.systemSettingsGet());

    SystemSettingsBody body{.httpPort = std::nullopt, .httpsPort = 9443, .httpsEnabled = true, .apiConcurrency = std::nullopt,
                            .hostname = QStringLiteral("nas-2"), .welcome = QStringLiteral("你好"), .proxy = QString(),
                            .llm = {.enabled = true, .provider = QStringLiteral("openai"), .baseUrl = QStringLiteral("http://127.0.0.1:9"),
                                    .model = QStringLiteral("m"), .apiKey = QStringLiteral("sk-1"), .webSearch = false}};
    const auto saved = runTask(root.systemSettingsSet(body));
    EXPECT_EQ(saved.settings.httpPort, before.settings.httpPort);  // left out, kept
    EXPECT_EQ(saved.settings.httpsPort, 9443);
    EXPECT_EQ(saved.settings.welcome, QStringLiteral("你好"));
    EXPECT_EQ(saved.settings.llm.apiKey, QStringLiteral("sk-1"));
    EXPECT_EQ(runTask(root.systemSettingsGet()), saved);
    EXPECT_EQ(runTask(live.anonymous().healthCheck()).at("hostname"), "nas-2");

    body.httpPort = 70000;
    EXPECT_EQ(statusOf(root.systemSettingsSet(body)), 400);
    EXPECT_EQ(statusOf(live.clientFor(QStringLiteral("bob")).systemSettingsGet()), 403);
}

TEST(SystemEndToEnd, LogsArePagedByLevel) {
    LiveServer live;
    ASSERT_TRUE(live.started);
    const ApiClient root = live.clientFor(QStringLiteral("root"));
    const auto first = runTask(root.systemLogs(QStringLiteral("info"), 50, 0));
    EXPECT_EQ(first.lines.size(), 50);
    EXPECT_TRUE(first.hasMore);
    const auto errors = runTask(root.systemLogs(QStringLiteral("error"), 200, 0));
    EXPECT_FALSE(errors.hasMore);
    for (const auto& line : errors.lines) EXPECT_EQ(line.json().at("level"), "error");
    const auto past = runTask(root.systemLogs(QStringLiteral("warn"), 200, 200));
    EXPECT_EQ(past.offset, 200);
    EXPECT_FALSE(past.hasMore);
}

TEST(SystemEndToEnd, ClientLogEntriesAreStored) {
    LiveServer live;
    ASSERT_TRUE(live.started);
    runTask(live.clientFor(QStringLiteral("bob")).systemClientLog(Json{{"level", "error"}, {"message", "boom"}, {"route", "/files"}}));
    const auto entries = live.withState([](testserver::ServerState& s) { return s.slot<testserver::ClientLogBook>().entries; });
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].at("message"), "boom");
    EXPECT_EQ(entries[0].at("user"), "bob");
    EXPECT_EQ(statusOf(live.anonymous().systemClientLog(Json{{"level", "error"}, {"message", "x"}})), 401);
}

TEST(SystemEndToEnd, TlsCacheDatabaseAndMaintenance) {
    LiveServer live;
    ASSERT_TRUE(live.started);
    const ApiClient root = live.clientFor(QStringLiteral("root"));
    EXPECT_FALSE(runTask(root.systemTlsInfo()).hasCert);
    EXPECT_EQ(statusOf(root.systemTlsUpload({.cert = QStringLiteral("junk"), .key = QStringLiteral("junk")})), 400);
    const auto uploaded = runTask(root.systemTlsUpload({.cert = QStringLiteral("-----BEGIN CERTIFICATE-----\nMIIB\n-----END CERTIFICATE-----\n"),
                                                        .key = QStringLiteral("-----BEGIN PRIVATE KEY-----\nMIIE\n-----END PRIVATE KEY-----\n")}));
    EXPECT_TRUE(uploaded.hasCert);
    EXPECT_FALSE(uploaded.subject.isEmpty());
    EXPECT_TRUE(runTask(root.systemTlsClear()).ok);
    EXPECT_FALSE(runTask(root.systemTlsInfo()).hasCert);

    const auto cache = runTask(root.systemCacheInfo());
    const auto cleared = runTask(root.systemCacheClear());
    EXPECT_EQ(cleared.freedBytes, cache.bytes);
    EXPECT_EQ(runTask(root.systemCacheInfo()).bytes, 0);

    const auto compacted = runTask(root.systemDbCompact());
    EXPECT_EQ(compacted.beforeBytes - compacted.afterBytes, compacted.freedBytes);
    EXPECT_TRUE(runTask(root.systemRestart()).ok);
    const auto update = runTask(root.systemUpdateCheck());
    EXPECT_FALSE(update.hasUpdate);
    EXPECT_TRUE(update.currentVersion.has_value());

    const Json monitor = runTask(live.clientFor(QStringLiteral("bob")).systemMonitor());
    EXPECT_GE(monitor.at("cpu").at("cores").get<int>(), 1);
    EXPECT_GT(monitor.at("mem").at("total").get<qint64>(), monitor.at("mem").at("used").get<qint64>());
    EXPECT_TRUE(monitor.at("disk").contains("free"));  // the data disk, for the monitor
    ASSERT_TRUE(monitor.at("disks").is_array());         // every disk, for the home page
    EXPECT_EQ(monitor.at("disks").size(), 2u);
    for (const Json& disk : monitor.at("disks")) {
        EXPECT_TRUE(disk.at("mount").is_string());
        EXPECT_EQ(disk.at("total").get<qint64>(), disk.at("used").get<qint64>() + disk.at("free").get<qint64>());
    }
    EXPECT_EQ(statusOf(live.clientFor(QStringLiteral("bob")).systemRestart()), 403);
}

}  // namespace
}  // namespace nas
