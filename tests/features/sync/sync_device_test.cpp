#include "features/sync/engine/io_sync_auto_start.h"
#include "features/sync/engine/io_sync_fs.h"
#include "features/sync/engine/sync_tray_bridge.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

#include <set>

namespace nas {
namespace {

using test::runTask;

CommandResult output(const char* text, int exitCode = 0) { return {true, false, exitCode, QByteArray(text)}; }

TEST(SyncDeviceIdentity, RegistryQueryAndItsExpression) {
    struct Case {
        const char* name;
        CommandResult result;
        const char* id;
    } cases[] = {
        // The usual output has the type column between name and value: the expression finds nothing.
        {"usual output", output("\r\nHKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Cryptography\r\n    MachineGuid    REG_SZ    "
                                "0a1b2c3d-4e5f-6789-abcd-ef0123456789\r\n"),
         "host-nas-pc"},
        {"value right after the name", output("MachineGuid    0A1B2C3D-4E5F-6789-ABCD-EF0123456789\r\n"),
         "win-0a1b2c3d-4e5f-6789-abcd-ef0123456789"},
        {"lower-case name", output("machineguid    0A1B2C3D-4E5F-6789-ABCD-EF0123456789"), "host-nas-pc"},
        {"command missing", CommandResult{}, "host-nas-pc"},
        {"over the time limit", CommandResult{true, true, -1, "MachineGuid 0A1B2C3D-4E5F-6789-ABCD-EF0123456789"}, "host-nas-pc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto runner = std::make_shared<FakeCommandRunner>([&](const QString&, const QStringList&) { return c.result; });
        const IoSyncFs fs(runner, [] { return QStringLiteral("NAS-PC"); });
        EXPECT_EQ(runTask(fs.resolveDeviceId()), c.id);
        EXPECT_EQ(runTask(fs.resolveDeviceName()), "NAS-PC");
        ASSERT_EQ(runner->calls().size(), 1u);
        EXPECT_EQ(runner->calls()[0].program, "reg");
        EXPECT_EQ(runner->calls()[0].arguments,
                  (QStringList{"query", "HKLM\\SOFTWARE\\Microsoft\\Cryptography", "/v", "MachineGuid"}));
        EXPECT_EQ(runner->calls()[0].limit, std::chrono::milliseconds(6000));
    }
}

TEST(SyncDeviceIdentity, HostNamePrefersTheEnvironment) {
    const QByteArray saved = qgetenv("COMPUTERNAME");
    qputenv("COMPUTERNAME", "NAS-PC");
    EXPECT_EQ(IoSyncFs::systemHostName(), "NAS-PC");
    qputenv("COMPUTERNAME", "");
    EXPECT_FALSE(IoSyncFs::systemHostName().isEmpty());
    if (saved.isEmpty()) qunsetenv("COMPUTERNAME");
    else qputenv("COMPUTERNAME", saved);
}

// The registry's Run key as the `reg` command would keep it.
struct FakeRegistry {
    std::set<QString> values;
    QStringList lastAdd;
    CommandResult operator()(const QString&, const QStringList& a) {
        const QString name = a.value(3);
        if (a.value(0) == "query") return output("", values.count(name) ? 0 : 1);
        if (a.value(0) == "add") {
            lastAdd = a;
            values.insert(name);
            return output("");
        }
        if (a.value(0) == "delete") return output("", values.erase(name) ? 0 : 1);
        return CommandResult{};
    }
};

TEST(SyncAutoStart, RegistryRunValue) {
    FakeRegistry registry;
    auto runner = std::make_shared<FakeCommandRunner>([&](const QString& p, const QStringList& a) { return registry(p, a); });
    IoSyncAutoStart autoStart(std::make_shared<RegistryAutoStart>(runner, "C:\\Program Files\\VidiZov\\vidizovos.exe"));
    EXPECT_FALSE(autoStart.enabled());
    EXPECT_TRUE(runTask(autoStart.setEnabled(true)));
    EXPECT_TRUE(autoStart.enabled());
    EXPECT_EQ(registry.lastAdd, (QStringList{"add", "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run", "/v", "VidiZovSync", "/t",
                                             "REG_SZ", "/d", "\"C:\\Program Files\\VidiZov\\vidizovos.exe\"", "/f"}));
    EXPECT_TRUE(runTask(autoStart.setEnabled(false)));
    EXPECT_FALSE(autoStart.enabled());
    EXPECT_FALSE(runTask(autoStart.setEnabled(false)));  // nothing to delete
    EXPECT_EQ(runner->calls()[0].arguments,
              (QStringList{"query", "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run", "/v", "VidiZovSync"}));
    for (const auto& call : runner->calls()) EXPECT_FALSE(call.limit);  // no time limit on these commands

    auto broken = std::make_shared<FakeCommandRunner>();  // `reg` cannot be run
    IoSyncAutoStart none(std::make_shared<RegistryAutoStart>(broken, "x.exe"));
    EXPECT_FALSE(none.enabled());
    EXPECT_FALSE(runTask(none.setEnabled(true)));
}

TEST(SyncTray, StubHostDoesNothing) {
    SyncTrayBridge bridge(createPlatformSyncTrayHost());
    bridge.install();
    runTask(bridge.refresh());
    EXPECT_NE(dynamic_cast<StubSyncTrayHost*>(syncTrayBridge().host.get()), nullptr);
}

}  // namespace
}  // namespace nas
