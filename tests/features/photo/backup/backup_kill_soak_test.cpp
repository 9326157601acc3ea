// A backup whose process is killed with SIGKILL at random points and started again, with photos edited between
// runs. The stand-in server lives in this process; each run is a child process (this test program again, running
// BackupKillSoakChild) that signs in and backs up the album folder, with its bookkeeping on disk as the
// application keeps it. After every run the server may hold only whole versions of each photo, and every photo
// marked handled must be on the server as it is now; at the end every photo is there byte for byte.
#include "core/api_session.h"
#include "core/credential_store.h"
#include "core/platform/connectivity.h"
#include "core/platform/photo_album_service.h"
#include "core/platform/screen_wake_lock.h"
#include "features/photo/backup/engine/photo_backup_controller.h"
#include "features/photo/backup/engine/photo_backup_status.h"
#include "features/photo/backup/engine/photo_backup_store.h"
#include "support/live_server.h"
#include "support/run_task.h"
#include "support/temp_settings.h"
#include "testserver/file_tree.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <thread>

namespace {

const char* const kSoakDirVariable = "VIDIZOVOS_BACKUP_SOAK_DIR";
const char* const kSoakUrlVariable = "VIDIZOVOS_BACKUP_SOAK_URL";
const QString kSoakUser = QStringLiteral("soak-admin");
const QString kSoakPassword = QStringLiteral("soak-pass-731");
const std::string kSoakBackupFolder = "/photos/family/MobilePhoto/desk/2024";

constexpr int kSoakPhotos = 30;
constexpr int kSoakKills = 20;
constexpr int kSoakMaxRuns = 80;
constexpr std::int64_t kSoakChunk = 16 * 1024;

// The child's folders below the soak folder: the albums, the backup's bookkeeping and the application's home
// (where the record of sent chunks lives).
QString soakAlbums(const QString& dir) { return dir + QStringLiteral("/albums"); }
QString soakData(const QString& dir) { return dir + QStringLiteral("/data"); }
QString soakHome(const QString& dir) { return dir + QStringLiteral("/home"); }

}  // namespace

// One backup run as the application does it, in a process the soak kills. Does nothing in an ordinary test run.
TEST(BackupKillSoakChild, BacksUpTheAlbumFolder) {
    const QString dir = qEnvironmentVariable(kSoakDirVariable);
    if (dir.isEmpty()) GTEST_SKIP() << "runs only as the child process of BackupKillSoakTest";
    // What a killed run kept (its record of sent chunks among it) is there for the next one.
    ASSERT_EQ(QDir::homePath(), soakHome(dir));
    using namespace nas;
    test::TempSettings settings;
    settings.loadFrom(R"({"guide.seen.v1":true})");
    MemoryCredentialStore keychain;
    ApiSession session(settings.store, keychain);
    session.configure(qEnvironmentVariable(kSoakUrlVariable));
    test::runTask(session.login(kSoakUser, kSoakPassword));

    backup::PhotoBackupStatus status;
    backup::PhotoBackupEnvironment env;
    env.albums = std::make_shared<FolderPhotoAlbumService>(soakAlbums(dir));
    env.connectivity = std::make_shared<FakeConnectivity>();
    env.wakeLock = std::make_shared<FakeScreenWakeLock>();
    env.deviceName = [] { return QStringLiteral("desk"); };
    env.nowMs = [] { return QDateTime::currentMSecsSinceEpoch(); };
    env.sleep = [](std::chrono::milliseconds) -> QCoro::Task<void> { co_return; };
    env.storeRoot = soakData(dir);
    env.status = &status;
    backup::PhotoBackupController controller(session, env);
    test::runTask(controller.init());
    ASSERT_TRUE(test::spinUntil([&] { return !controller.libraries().empty(); }));
    if (!controller.task()->enabled)
        test::runTask(controller.setEnabled(true));
    else
        test::runTask(controller.startBackup(backup::BackupTrigger::manual));
    ASSERT_TRUE(test::spinUntil([&] { return !controller.busy(); }, std::chrono::minutes(2)));
    EXPECT_EQ(controller.runtime().phase, backup::BackupPhase::done);
}

namespace {

class BackupKillSoakTest : public nas::test::LiveServerTest {
protected:
    QTemporaryDir soak;
    // A fixed seed, so that a failure can be run again; VIDIZOVOS_BACKUP_SOAK_SEED tries others.
    std::mt19937 random{std::uint32_t(qEnvironmentVariableIsSet("VIDIZOVOS_BACKUP_SOAK_SEED") ? qEnvironmentVariableIntValue("VIDIZOVOS_BACKUP_SOAK_SEED") : 20261215)};
    // What the server had been asked last when each run was killed, by path.
    std::map<std::string, int> killedAfter;
    // Every content each photo has had, by its id (its path in the album folder).
    std::map<QString, std::vector<QByteArray>> versions;
    int kills = 0;
    int edits = 0;

    void SetUp() override {
        LiveServerTest::SetUp();
        server.createUser(kSoakUser, kSoakPassword, true);
        std::lock_guard lock(server.state().mutex);
        server.state().slot<testserver::FileTree>().chunkSize = kSoakChunk;
    }

    int uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }
    QByteArray randomBytes(qint64 size) {
        QByteArray bytes("\xFF\xD8\xFF\xE0");
        while (bytes.size() < size) bytes += char(uniform(0, 255));
        return bytes.left(size);
    }
    static QDateTime takenAt(int minute) { return QDateTime(QDate(2024, 3, 5), QTime(7, 0)).addSecs(60 * minute); }

    QString fileOf(const QString& id) const { return soakAlbums(soak.path()) + u'/' + id; }
    void writePhoto(const QString& id, const QByteArray& bytes, const QDateTime& time) {
        QDir().mkpath(QFileInfo(fileOf(id)).path());
        QFile file(fileOf(id));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        ASSERT_TRUE(file.open(QIODevice::Append));
        ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
        versions[id].push_back(bytes);
    }
    QByteArray currentBytes(const QString& id) const {
        QFile file(fileOf(id));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // An edit of a photo the backup has not finished: the kinds of change a camera or an editor makes.
    void editPhoto(const QString& id) {
        const QByteArray before = currentBytes(id);
        const QDateTime time = QFileInfo(fileOf(id)).lastModified();
        switch (uniform(0, 2)) {
        case 0: {  // the head rewritten, size and time kept
            QByteArray bytes = before;
            const QByteArray head = randomBytes(std::min<qint64>(before.size(), kSoakChunk + 100));
            bytes.replace(0, head.size(), head);
            writePhoto(id, bytes, time);
            break;
        }
        case 1:  // other content of the same size, a new time
            writePhoto(id, randomBytes(before.size()), time.addSecs(17));
            break;
        default:  // grown by a few chunks
            writePhoto(id, before + randomBytes(uniform(1, 3) * kSoakChunk + 5).mid(4), time);
            break;
        }
        ++edits;
    }

    // The ids the bookkeeping marks as handled (read from disk, as the next run reads them).
    QSet<QString> handledIds() {
        QDirIterator it(soakData(soak.path()), {QStringLiteral("handled.jsonl")}, QDir::Files, QDirIterator::Subdirectories);
        if (!it.hasNext()) return {};
        nas::backup::PhotoBackupStore store(QFileInfo(it.next()).path());
        return *nas::test::runTask(store.loadHandled());
    }

    // The backed-up files on the server, by the id of the photo each is named after ("name (n).ext" included).
    std::multimap<QString, std::string> serverCopies() {
        static const QRegularExpression numbered(QStringLiteral(R"(^(.*) \(\d+\)(\.[^.]*)$)"));
        std::multimap<QString, std::string> out;
        std::lock_guard lock(server.state().mutex);
        for (const auto& [path, node] : server.state().slot<testserver::FileTree>().filesUnder(kSoakBackupFolder)) {
            QString name = QString::fromStdString(testserver::FileTree::nameOf(path));
            if (const auto match = numbered.match(name); match.hasMatch()) name = match.captured(1) + match.captured(2);
            out.emplace(QStringLiteral("Camera/") + name, node->data);
        }
        return out;
    }
    bool serverHolds(const std::multimap<QString, std::string>& copies, const QString& id, const QByteArray& bytes) const {
        const auto [from, to] = copies.equal_range(id);
        for (auto it = from; it != to; ++it)
            if (it->second == bytes.toStdString()) return true;
        return false;
    }

    // Every file on the server is one whole version of its photo; every handled photo is there as it is now.
    void expectConsistent(const QString& when) {
        SCOPED_TRACE(when.toStdString());
        const auto copies = serverCopies();
        for (const auto& [id, data] : copies) {
            ASSERT_TRUE(versions.contains(id)) << "a file no photo is named after: " << id.toStdString();
            const auto& known = versions[id];
            EXPECT_TRUE(std::any_of(known.begin(), known.end(), [&](const QByteArray& v) { return v.toStdString() == data; }))
                << id.toStdString() << " on the server is no version the photo ever had (" << data.size() << " bytes)";
        }
        for (const QString& id : handledIds())
            EXPECT_TRUE(serverHolds(copies, id, currentBytes(id))) << id.toStdString() << " is marked handled, but the server does not hold it";
    }

    QProcessEnvironment childEnvironment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The child runs its one test whatever shard or report the parent was asked for.
        for (const QString& name : env.keys())
            if (name.startsWith(QStringLiteral("GTEST_"))) env.remove(name);
        env.insert(QString::fromLatin1(kSoakDirVariable), soak.path());
        env.insert(QString::fromLatin1(kSoakUrlVariable), server.baseUrl());
        env.insert(QStringLiteral("HOME"), soakHome(soak.path()));
        env.insert(QStringLiteral("XDG_DATA_HOME"), soakHome(soak.path()) + QStringLiteral("/.local/share"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), soakHome(soak.path()) + QStringLiteral("/.config"));
        return env;
    }

    int requestsTo(const std::string& route) {
        int n = 0;
        for (const auto& r : server.requests())
            if (r.target.substr(0, r.target.find('?')) == route) ++n;
        return n;
    }

    // One run; killed once the server has seen `killAfterRequests` requests of it (and a few milliseconds more),
    // or run to its end when that is 0. True when the run was killed.
    bool runChild(int killAfterRequests) {
        return runChildUntil(killAfterRequests > 0 ? std::function<bool()>([this, killAfterRequests] {
            return int(server.requests().size()) >= killAfterRequests;
        })
                                                   : std::function<bool()>(),
                             true);
    }
    // One run, killed once `killWhen` holds (a few milliseconds later when `jitter`); run to its end without one.
    bool runChildUntil(const std::function<bool()>& killWhen, bool jitter) {
        server.clearRequests();
        QProcess child;
        child.setProcessEnvironment(childEnvironment());
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=BackupKillSoakChild.*")});
        EXPECT_TRUE(child.waitForStarted());
        if (killWhen) {
            while (child.state() != QProcess::NotRunning && !killWhen()) child.waitForFinished(10);
            if (child.state() != QProcess::NotRunning) {
                if (jitter) std::this_thread::sleep_for(std::chrono::milliseconds(uniform(0, 15)));
                child.kill();
                child.waitForFinished();
                const auto seen = server.requests();
                if (!seen.empty()) ++killedAfter[seen.back().target.substr(0, seen.back().target.find('?'))];
                if (child.exitStatus() == QProcess::CrashExit) return true;
            }
        }
        // A run may end by itself before the server saw enough of it to be killed; waiting on an ended process fails.
        const bool finished = child.state() == QProcess::NotRunning || child.waitForFinished(180'000);
        EXPECT_TRUE(finished) << "the backup run did not end";
        if (!finished) child.kill();
        const QByteArray output = child.readAllStandardOutput();
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
        EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
        return false;
    }
};

// A run resumes the chunks an earlier run left on the server, one of which another client has replaced since; the
// merge stores a mix and the process is killed before the content check proves it. The next run knows the file at
// the photo's name as its own unproven merge and sends the photo whole over it.
TEST_F(BackupKillSoakTest, AMixMergedJustBeforeAKillIsReplacedByThePhotoOnTheNextRun) {
    ASSERT_TRUE(soak.isValid());
    const QString id = QStringLiteral("Camera/mix.jpg");
    const std::string path = kSoakBackupFolder + "/mix.jpg";
    writePhoto(id, randomBytes(6 * kSoakChunk + 123), takenAt(0));
    server.addKnob({.pathRegex = "/api/v1/files/chunk", .method = "POST", .latencyMs = 50});
    ASSERT_TRUE(runChildUntil([&] { return requestsTo("/api/v1/files/chunk") >= 3; }, false));
    {
        std::lock_guard lock(server.state().mutex);
        auto& held = server.state().slot<testserver::FileTree>().chunks[path];
        ASSERT_TRUE(held.contains(0));
        held[0] = std::string(std::size_t(kSoakChunk), 'z');
    }
    server.clearKnobs();
    // The proof waits: the kill comes between the merge and its answer.
    server.addKnob({.pathRegex = "/api/v1/photo/backup/check_content", .method = "POST", .latencyMs = 1500});
    ASSERT_TRUE(runChildUntil([&] { return requestsTo("/api/v1/files/merge") >= 1; }, false));
    {
        std::lock_guard lock(server.state().mutex);
        const auto* mix = server.state().slot<testserver::FileTree>().find(path);
        ASSERT_TRUE(mix);
        ASSERT_NE(mix->data, currentBytes(id).toStdString()) << "no mix was stored; the case shows nothing";
    }
    server.clearKnobs();
    runChild(0);
    std::lock_guard lock(server.state().mutex);
    const auto* stored = server.state().slot<testserver::FileTree>().find(path);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->data, currentBytes(id).toStdString());
    EXPECT_FALSE(server.state().slot<testserver::FileTree>().find(kSoakBackupFolder + "/mix (1).jpg"));
}

TEST_F(BackupKillSoakTest, EveryPhotoEndsOnTheServerWholeThroughKillsAndEdits) {
    ASSERT_TRUE(soak.isValid());
    int written = 0;
    const auto writeBatch = [&] {
        for (const int end = written + kSoakPhotos; written < end; ++written)
            writePhoto(QStringLiteral("Camera/p%1.jpg").arg(written, 3, 10, QChar(u'0')),
                       randomBytes(uniform(3, 12) * kSoakChunk + uniform(0, 999)), takenAt(written));
    };
    writeBatch();

    int runs = 0;
    while (kills < kSoakKills && runs < kSoakMaxRuns) {
        ++runs;
        const bool killed = runChild(uniform(1, 30));
        kills += killed ? 1 : 0;
        expectConsistent(QStringLiteral("after run %1 (%2)").arg(runs).arg(killed ? "killed" : "ended"));
        if (HasFailure()) break;
        // A few photos the backup has not finished change before the next run.
        const QSet<QString> handled = handledIds();
        std::vector<QString> open;
        for (const auto& [id, _] : versions)
            if (!handled.contains(id)) open.push_back(id);
        // Every photo is up before enough runs were cut: new photos come, as a camera adds them.
        if (open.empty()) {
            writeBatch();
            continue;
        }
        for (int n = uniform(0, 2); n > 0; --n) editPhoto(open[std::size_t(uniform(0, int(open.size()) - 1))]);
    }
    ASSERT_FALSE(HasFailure());
    runChild(0);
    expectConsistent(QStringLiteral("after the last run"));

    const QSet<QString> handled = handledIds();
    const auto copies = serverCopies();
    for (const auto& [id, _] : versions) {
        EXPECT_TRUE(handled.contains(id)) << id.toStdString();
        EXPECT_TRUE(serverHolds(copies, id, currentBytes(id))) << id.toStdString();
    }
    EXPECT_GE(kills, kSoakKills / 2) << "too few runs were killed for the soak to show anything";
    std::cout << "[ soak     ] " << runs + 1 << " runs, " << kills << " killed, " << edits << " edits, " << copies.size()
              << " files on the server for " << versions.size() << " photos; killed after:";
    for (const auto& [path, count] : killedAfter) std::cout << ' ' << path << " x" << count;
    std::cout << '\n';
}

}  // namespace
