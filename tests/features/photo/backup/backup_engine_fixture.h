/*
 * Supplies tests with a controller whose surroundings they can steer. environment() ties the
 * fakes, the clock and the folders to fields of the fixture, so changing a field changes what a
 * running controller sees. A test normally adds files, calls start(), sets off a run and waits for
 * it to end, then looks into the server's file tree or its record of requests. The controller
 * works in the event loop, which only turns inside the waiting helpers.
 */
#pragma once

// A backup engine over a folder of albums and the stand-in server, with fake network, wake lock and clock.

#include "core/platform/connectivity.h"
#include "core/platform/photo_album_service.h"
#include "core/platform/screen_wake_lock.h"
#include "features/photo/backup/engine/photo_backup_controller.h"
#include "features/photo/backup/engine/photo_backup_status.h"
#include "features/photo/backup/engine/photo_backup_store.h"
#include "support/page_fixture.h"
#include "testserver/file_tree.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <mutex>
#include <optional>

namespace nas::test {

class BackupEngineTest : public SignedInPageTest {
protected:
    QTemporaryDir albumsDir;
    QTemporaryDir dataDir;
    std::shared_ptr<FolderPhotoAlbumService> albums;
    std::shared_ptr<FakeConnectivity> network = std::make_shared<FakeConnectivity>();
    std::shared_ptr<FakeScreenWakeLock> wakeLock = std::make_shared<FakeScreenWakeLock>();
    // The pauses the engine asked for, in order; none of them is really waited for.
    std::vector<std::chrono::milliseconds> waits;
    qint64 clockMs = 1'700'000'000'000;
    backup::PhotoBackupStatus status;
    std::unique_ptr<backup::PhotoBackupController> controller;
    QString deviceName = QStringLiteral("desk");

    void SetUp() override {
        SignedInPageTest::SetUp();
        albums = std::make_shared<FolderPhotoAlbumService>(albumsDir.path());
    }

    void TearDown() override {
        // A run still under way uses the session, the server and this fixture, so it has to end
        // before any of them goes.
        if (controller) spinUntil([&] { return !controller->busy(); });
        // Dropped before the base class tears down, since the controller was built on the session
        // and its callbacks point into this object.
        controller.reset();
        SignedInPageTest::TearDown();
    }

    // Returned by value, so a test can swap single parts for a second controller. The callbacks
    // still share this fixture's clock, name and waits.
    backup::PhotoBackupEnvironment environment() {
        backup::PhotoBackupEnvironment env;
        env.albums = albums;
        env.connectivity = network;
        env.wakeLock = wakeLock;
        env.deviceName = [this] { return deviceName; };
        // Every reading moves time on by 10 ms, so no two events get the same time: the first
        // reading gives 1'700'000'000'010.
        env.nowMs = [this] { return clockMs += 10; };
        env.sleep = [this](std::chrono::milliseconds wait) -> QCoro::Task<void> {
            waits.push_back(wait);
            co_return;
        };
        env.storeRoot = dataDir.path();
        env.status = &status;
        return env;
    }

    backup::PhotoBackupController& start() {
        controller = std::make_unique<backup::PhotoBackupController>(*session, environment());
        runTask(controller->init());
        // init can return before the libraries are there, and the default target depends on them.
        EXPECT_TRUE(spinUntil([&] { return !controller->libraries().empty(); }));
        return *controller;
    }

    // Switches backup on (which starts a manual run) and waits for the run to end.
    void enableAndWait() {
        runTask(controller->setEnabled(true));
        waitIdle();
    }
    void runAndWait(backup::BackupTrigger trigger = backup::BackupTrigger::manual) {
        runTask(controller->startBackup(trigger));
        waitIdle();
    }
    // The assertion ends only this helper; a test goes on after a failed wait.
    void waitIdle() { ASSERT_TRUE(spinUntil([&] { return !controller->busy(); })); }

    // A file in an album folder: `size` bytes that start with `head` and are filled from `seed`.
    QString addFile(const QString& relative, qint64 size, char seed, const QByteArray& head = "\xFF\xD8\xFF\xE0",
                    std::optional<QDateTime> taken = std::nullopt) {
        const QString path = QDir(albumsDir.path()).filePath(relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // A size below the length of the head cuts the head short, so the file has exactly the
        // size asked for.
        QByteArray bytes = head.left(size);
        // The filling depends only on seed and position: with 'a', byte 4 is 'a' + 28 % 13, a 'c'.
        // Equal seed, size and head therefore give equal content, and tests that need distinct
        // photos vary them.
        for (qint64 i = bytes.size(); i < size; ++i) bytes += char(seed + (i * 7) % 13);
        file.write(bytes);
        // Flushed before the time is set, since a later write would replace it with the present.
        file.flush();
        EXPECT_TRUE(file.setFileTime(taken.value_or(QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9))), QFileDevice::FileModificationTime));
        return path;
    }
    static QByteArray bytesOf(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Takes no lock itself; callers hold the state's mutex while they use the tree, as the two
    // helpers below do.
    testserver::FileTree& tree() { return server.state().slot<testserver::FileTree>(); }
    std::optional<std::string> serverFile(const std::string& path) {
        std::lock_guard lock(server.state().mutex);
        const auto* node = tree().find(path);
        if (!node || node->dir) return std::nullopt;
        // A copy, so the caller can go on using it after the lock is released.
        return node->data;
    }
    void putServerFile(const std::string& path, const QByteArray& data) {
        std::lock_guard lock(server.state().mutex);
        tree().writeFile(path, data.toStdString(), 0);
    }
    int requestsTo(const std::string& path) {
        int n = 0;
        for (const auto& r : server.requests())
            if (r.target.substr(0, r.target.find('?')) == path) ++n;
        return n;
    }
    // The folder a photo taken in March 2024 lands in with the default layout (by year).
    std::string target(const std::string& name, const std::string& folder = "2024") {
        // With the default name, a.jpg gives /photos/family/MobilePhoto/desk/2024/a.jpg. The name
        // goes in as it stands, so this fits only device names the controller leaves unchanged.
        return "/photos/family/MobilePhoto/" + deviceName.toStdString() + "/" + folder + "/" + name;
    }
};

}  // namespace nas::test
