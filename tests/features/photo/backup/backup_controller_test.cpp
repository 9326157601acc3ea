#include "features/photo/backup/backup_engine_fixture.h"

#include <gtest/gtest.h>

using namespace nas;
using namespace nas::backup;
using namespace nas::test;

namespace {

class BackupControllerTest : public BackupEngineTest {};

}  // namespace

TEST_F(BackupControllerTest, InitRunsOnceAndFillsTheDeviceName) {
    // Outer blanks are trimmed, and the colon and the slash each become an underscore, so the name
    // can serve as a single folder name on the server.
    deviceName = QStringLiteral(" my:desk/pc ");
    start();
    EXPECT_FALSE(controller->loading());
    EXPECT_EQ(controller->task()->deviceName, "my_desk_pc");
    EXPECT_EQ(controller->runtime().phase, BackupPhase::off);
    // The environment reads this field on every call, so a second init that filled the name again
    // would show "other".
    deviceName = QStringLiteral("other");
    runTask(controller->init());
    EXPECT_EQ(controller->task()->deviceName, "my_desk_pc");
}

TEST_F(BackupControllerTest, OneAutomaticRunPerSignIn) {
    addFile("A/a.jpg", 2000, 'a');
    start();
    // Switching on starts a run by itself; that is the one run counted here.
    enableAndWait();
    ASSERT_EQ(controller->listRuns().size(), 1u);

    // A page created again does not start another run; a new sign-in does.
    runTask(controller->init());
    waitIdle();
    EXPECT_EQ(controller->listRuns().size(), 1u);
    runTask(session->logout());
    runTask(session->login(kUser, kPassword));
    // Both conditions are needed: the count alone could be met while the second run is still
    // going.
    ASSERT_TRUE(spinUntil([&] { return controller->listRuns().size() == 2u && !controller->busy(); }));
    // The newest run comes first; the older one behind it came from switching on.
    EXPECT_EQ(controller->listRuns().front().trigger, BackupTrigger::autoStart);
}

// The automatic run of a sign-in starts before the library list arrives: it backs up into the folder the first run
// recorded with the task, whether the list comes late or not at all, never into another folder.
TEST_F(BackupControllerTest, TheAutomaticRunWaitsForTheLibraryListAndNeverChangesTheTarget) {
    // Each case disturbs the library list in its own way, while the expected target stays the
    // same.
    struct Case {
        const char* name;
        testserver::RouteKnob libraries;
        bool backedUp;
    } cases[] = {
        {"list arrives late", {.pathRegex = "/api/v1/photo/libraries", .method = "GET", .latencyMs = 400}, true},
        {"list fails", {.pathRegex = "/api/v1/photo/libraries", .method = "GET", .status = 500, .body = R"({"error":"down"})"}, true},
    };
    addFile("A/a.jpg", 2000, 'a');
    start();
    enableAndWait();
    // Shows that the first run chose the family folder, which the later sign-ins must keep.
    ASSERT_TRUE(serverFile(target("a.jpg")));
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new file for every case, such as late1.jpg with 2101 bytes, since a photo already
        // backed up would be on the server whatever this run did.
        const std::string name = "late" + std::to_string(++n) + ".jpg";
        addFile(QString::fromStdString("A/" + name), 2100 + n, 'l');
        runTask(session->logout());
        server.clearKnobs();
        // Added between logout and login, so that the list request of the new sign-in meets it.
        server.addKnob(c.libraries);
        runTask(session->login(kUser, kPassword));
        ASSERT_TRUE(spinUntil([&] { return requestsTo("/api/v1/photo/libraries") > 0 && !controller->busy(); }));
        waitIdle();
        EXPECT_EQ(serverFile(target(name)).has_value(), c.backedUp);
        EXPECT_EQ(controller->task()->targetDir, "/photos/family");
        // A path can travel in the address or in the body, so the two are joined and searched
        // together. The backup routes spell it photo/backup with a slash and do not match.
        for (const auto& r : server.requests())
            EXPECT_EQ((r.target + r.body).find("photo-backup"), std::string::npos) << "backed up into another folder: " << r.target;
    }
    server.clearKnobs();
}

TEST_F(BackupControllerTest, RefusedOrMissingAlbumServiceKeepsBackupOff) {
    // Set before start, so the controller meets the refusal the first time it asks for access.
    albums->setAccess(AlbumAccess::denied);
    start();
    runTask(controller->setEnabled(true));
    EXPECT_FALSE(controller->task()->enabled);
    EXPECT_EQ(controller->permissionMessage(), "photo.backup.permissionMissing");

    // The desktop's album service fails every request.
    auto env = environment();
    env.albums = std::make_shared<InertPhotoAlbumService>();
    // A store of its own keeps this controller from reading the bookkeeping the first one left in
    // the shared data folder.
    env.storeRoot = dataDir.filePath("inert");
    PhotoBackupController inert(*session, env);
    runTask(inert.init());
    runTask(inert.setEnabled(true));
    EXPECT_FALSE(inert.task()->enabled);
    EXPECT_EQ(inert.permissionMessage(), "photo.backup.permissionMissing");
    EXPECT_EQ(inert.runtime().phase, BackupPhase::off);
}

TEST_F(BackupControllerTest, WaitsForUnmeteredNetworkAndResumes) {
    addFile("N/n.jpg", 2000, 'n');
    // The connection is mobile before backup is switched on, so the run is held back at its start
    // and leaves no entry in the list of runs.
    network->set({ConnectionKind::mobile});
    start();
    runTask(controller->setEnabled(true));
    EXPECT_EQ(controller->runtime().phase, BackupPhase::paused);
    EXPECT_TRUE(controller->runtime().waitingWifi);
    EXPECT_EQ(controller->runtime().message, "photo.backup.waitWifi");
    EXPECT_TRUE(controller->listRuns().empty());

    network->set({ConnectionKind::wifi});
    // Nothing calls startBackup here; the change of network alone has to start the run.
    ASSERT_TRUE(spinUntil([&] { return controller->listRuns().size() == 1u && !controller->busy(); }));
    EXPECT_EQ(controller->listRuns().front().trigger, BackupTrigger::networkResume);
    EXPECT_EQ(controller->runtime().phase, BackupPhase::done);
}

TEST_F(BackupControllerTest, UnreadableNetworkPutsStartsOff) {
    network->setUnreadable();
    start();
    // A network that cannot be read is treated like one that may not be used: the backup waits
    // instead of risking a metered connection.
    runTask(controller->setEnabled(true));
    EXPECT_EQ(controller->runtime().phase, BackupPhase::paused);
    EXPECT_TRUE(controller->listRuns().empty());
}

TEST_F(BackupControllerTest, LosingWifiPausesARunUnlessCellularIsAllowed) {
    addFile("P/p.jpg", 3000, 'p');
    addFile("P/q.jpg", 3100, 'q');
    // The delay on every chunk keeps the run going long enough for the settings and the network to
    // change in the middle of it.
    server.addKnob({.pathRegex = "/api/v1/files/chunk", .method = "POST", .latencyMs = 200});
    start();
    runTask(controller->setSavingMode(true));
    // Held and not run to its end, so the test can act while the backup is under way.
    auto running = controller->setEnabled(true);
    ASSERT_TRUE(spinUntil([&] { return requestsTo("/api/v1/files/chunk") >= 1; }));
    // Settings other than switching on or off and cellular use are refused during a run.
    runTask(controller->setTargetDir("/elsewhere"));
    EXPECT_EQ(controller->task()->targetDir, "/photos/family");  // recorded when the run chose it
    network->set({ConnectionKind::mobile});
    // Checked without running the event loop in between: the pause takes effect within the change
    // of network itself.
    EXPECT_EQ(controller->runtime().phase, BackupPhase::paused);
    EXPECT_EQ(controller->runtime().message, "photo.backup.pausedMobile");
    // Requests already sent may still finish; once they have, the phase must remain paused and not
    // turn to done.
    waitIdle();
    EXPECT_EQ(controller->runtime().phase, BackupPhase::paused);
    EXPECT_TRUE(controller->runtime().waitingWifi);

    // Allowing cellular resumes at once.
    server.clearKnobs();
    runTask(controller->setUseCellular(true));
    ASSERT_TRUE(spinUntil([&] { return controller->runtime().phase == BackupPhase::done; }));
    // Permission to use cellular counts as the network coming back, so it gives the same trigger
    // as a return to wifi.
    EXPECT_EQ(controller->listRuns().front().trigger, BackupTrigger::networkResume);
}

TEST_F(BackupControllerTest, TargetFolderAndLegacyTargets) {
    start();
    // Nothing is stored yet, so the target comes from the library list, and the label is the
    // library's name in place of its path.
    EXPECT_EQ(controller->effectiveTargetDir(), "/photos/family");
    EXPECT_EQ(controller->targetLabel(), "Family");
    struct Case {
        QString stored, effective;
    };
    // The old photo-backup folder and anything below it give way to the library folder. Any other
    // path is kept, with its outer blanks trimmed.
    for (const Case& c : {Case{"photo-backup", "/photos/family"}, Case{"photo-backup/old", "/photos/family"},
                          Case{"  /share/pics ", "/share/pics"}}) {
        runTask(controller->setTargetDir(c.stored));
        EXPECT_EQ(controller->effectiveTargetDir(), c.effective) << c.stored.toStdString();
    }
    // The last case is still stored. Its path has no library name to show, so the label is the
    // path itself.
    EXPECT_EQ(controller->targetLabel(), "/share/pics");
}

TEST_F(BackupControllerTest, StatusFileIsWrittenAtMostEvery700ms) {
    start();
    const QString dir = PhotoBackupStore::directoryFor(dataDir.path(), session->baseUrl(), kUser);
    const QString statusFile = QDir(dir).filePath("status.json");
    QFile::remove(statusFile);
    // Moves past the 700 ms limit counted from whatever start wrote, so the next notice is due for
    // writing.
    clockMs += 1000;
    // The time of the snapshot in the file (0 without a file).
    const auto writtenAt = [&] {
        QFile file(statusFile);
        if (!file.open(QIODevice::ReadOnly)) return qint64(0);
        // Parsing without exceptions turns a file caught half written into a discarded value,
        // which reads as 0, and the wait simply tries again.
        const Json j = Json::parse(file.readAll().toStdString(), nullptr, false);
        return j.is_object() && j.contains("updatedAtMs") ? j["updatedAtMs"].get<qint64>() : qint64(0);
    };
    runTask(controller->setOnlyPhotos(true));  // notifies: written
    // nowMs returns the clock after advancing it, so clockMs is the last time handed out and must
    // equal the time in the file.
    const qint64 first = clockMs;
    ASSERT_TRUE(spinUntil([&] { return writtenAt() == first; }));
    QFile::remove(statusFile);
    runTask(controller->setOnlyPhotos(false));  // 10 ms later: published, not written
    spinFor(std::chrono::milliseconds(100));
    EXPECT_FALSE(QFile::exists(statusFile));
    EXPECT_TRUE(status.value().enabled == controller->task()->enabled);
    // Together with the 10 ms each reading adds, this carries the clock over the limit again.
    clockMs += 700;
    runTask(controller->setOnlyPhotos(true));
    EXPECT_TRUE(spinUntil([&] { return QFile::exists(statusFile); }));
}

TEST_F(BackupControllerTest, EachSignInHasItsOwnBookkeeping) {
    start();
    runTask(controller->setTargetDir("/share/ann"));
    server.createUser("bob", "pw-bob-123", true);
    runTask(session->logout());
    // Signed out, there is no task at all, so nothing of one user can show before the next signs
    // in.
    EXPECT_FALSE(controller->task().has_value());
    runTask(session->login("bob", "pw-bob-123"));
    ASSERT_TRUE(controller->task().has_value());
    // An empty target shows that the second user starts afresh and inherits nothing from the
    // first.
    EXPECT_TRUE(controller->task()->targetDir.isEmpty());
    runTask(session->logout());
    runTask(session->login(kUser, kPassword));
    EXPECT_EQ(controller->task()->targetDir, "/share/ann");
}
