#include "core/file_identity.h"
#include "features/photo/backup/engine/photo_backup_paths.h"
#include "features/photo/backup/backup_engine_fixture.h"

#include <QCryptographicHash>
#include <gtest/gtest.h>

#include <cstdio>

using namespace nas;
using namespace nas::backup;
using namespace nas::test;

namespace {

class BackupRunTest : public BackupEngineTest {};

const QByteArray kClipHead("\0\0\0\x14" "ftypqt", 10);

}  // namespace

TEST_F(BackupRunTest, FirstRunUploadsSecondOpensNoFileRescanSkipsByContent) {
    const QString a = addFile("Trip/a.jpg", 5000, 'a');
    const QString b = addFile("Trip/b.jpg", 7000, 'b');
    start();
    enableAndWait();
    EXPECT_EQ(controller->runtime().phase, BackupPhase::done);
    EXPECT_EQ(controller->runtime().uploaded, 2);
    EXPECT_EQ(serverFile(target("a.jpg")), bytesOf(a).toStdString());
    EXPECT_EQ(serverFile(target("b.jpg")), bytesOf(b).toStdString());
    EXPECT_EQ(controller->totalBackedUp(), 2);
    EXPECT_EQ(status.value().phase, BackupUiPhase::done);

    const int opened = albums->localFileRequests();
    runAndWait();
    EXPECT_EQ(albums->localFileRequests(), opened);
    EXPECT_EQ(controller->runtime().total, 0);
    EXPECT_EQ(controller->runtime().phase, BackupPhase::done);

    // A full rescan looks at every file again and finds the server holds the same content.
    server.clearRequests();
    runTask(controller->startBackupAll());
    waitIdle();
    EXPECT_EQ(controller->runtime().skipped, 2);
    EXPECT_EQ(controller->runtime().uploaded, 0);
    EXPECT_EQ(requestsTo("/api/v1/files/chunk"), 0);

    const auto runs = controller->listRuns();
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].trigger, BackupTrigger::rescan);
    EXPECT_EQ(runs[0].skippedCount, 2);
    EXPECT_EQ(runs[2].successCount, 2);
    const auto records = runTask(controller->fileRecords(runs[2].id));
    EXPECT_EQ(records.size(), 2u);
}

// What a first run costs the server: per batch one size check and one proof of every merged photo (the digests
// are asked for only when a size could match), per folder one listing, per photo a check, its chunks and a merge.
// Nothing is read back.
TEST_F(BackupRunTest, AFirstRunProvesItsPhotosByBatchNotOneByOne) {
    constexpr int kPhotos = 6;
    for (int i = 0; i < kPhotos; ++i) addFile(QStringLiteral("Cost/p%1.jpg").arg(i), 3000 + 100 * i, char('a' + i));
    start();
    server.clearRequests();
    enableAndWait();
    EXPECT_EQ(controller->runtime().uploaded, kPhotos);
    EXPECT_EQ(requestsTo("/api/v1/photo/backup/check_content"), 2);
    EXPECT_EQ(requestsTo("/api/v1/files/list"), 1);
    EXPECT_EQ(requestsTo("/api/v1/files/check"), kPhotos);
    EXPECT_EQ(requestsTo("/api/v1/files/merge"), kPhotos);
    EXPECT_EQ(requestsTo("/api/v1/files/download"), 0);
}

TEST_F(BackupRunTest, IdenticalFilesUploadOnceAndTheTwinIsSkipped) {
    addFile("One/x.jpg", 6000, 'x');
    addFile("Two/y.jpg", 6000, 'x');
    start();
    enableAndWait();
    EXPECT_EQ(controller->runtime().uploaded, 1);
    EXPECT_EQ(controller->runtime().skipped, 1);
    EXPECT_EQ(controller->runtime().phase, BackupPhase::done);
}

TEST_F(BackupRunTest, ExistingTargetIsComparedByContent) {
    const QString same = addFile("A/same.jpg", 3000, 's');
    const QString other = addFile("A/other.jpg", 3000, 'o');
    addFile("A/bigger.jpg", 4000, 'g');
    putServerFile(target("same.jpg"), bytesOf(same));
    QByteArray foreign = bytesOf(other);
    foreign[100] = 'Z';  // same size, other content
    putServerFile(target("other.jpg"), foreign);
    putServerFile(target("bigger.jpg"), QByteArray(10, 'q'));  // another size
    // The content check fails, so nothing is known by content before the upload.
    server.addKnob({.pathRegex = "/api/v1/photo/backup/check_content", .method = "POST", .status = 500, .body = R"({"error":"down"})"});
    start();
    enableAndWait();
    EXPECT_EQ(controller->runtime().skipped, 1);
    EXPECT_EQ(controller->runtime().uploaded, 2);
    EXPECT_EQ(serverFile(target("other.jpg")), foreign.toStdString());
    EXPECT_EQ(serverFile(target("other (1).jpg")), bytesOf(other).toStdString());
    EXPECT_EQ(serverFile(target("bigger.jpg")), std::string(10, 'q'));
    EXPECT_TRUE(serverFile(target("bigger (1).jpg")).has_value());
}

TEST_F(BackupRunTest, SameSecondWithRenameByDateGetsNumberedNames) {
    addFile("A/one.jpg", 2000, '1');
    addFile("A/two.jpg", 2100, '2');
    start();
    runTask(controller->setRenameByDate(true));
    enableAndWait();
    EXPECT_EQ(controller->runtime().uploaded, 2);
    const QString stamp = renamedByDate("x.jpg", QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9)).toMSecsSinceEpoch());
    EXPECT_EQ(stamp, "IMG_20240305_070809.jpg");
    EXPECT_TRUE(serverFile(target(stamp.toStdString())).has_value());
    EXPECT_TRUE(serverFile(target("IMG_20240305_070809 (1).jpg")).has_value());
}

TEST_F(BackupRunTest, ChunkSizesFromTheServer) {
    struct Case {
        std::int64_t serverChunk;
        qint64 size;
        int chunks;
        BackupPhase phase;
    };
    for (const Case& c : {Case{0, 10 * 1024 * 1024, 3, BackupPhase::done}, Case{0, 8 * 1024 * 1024, 2, BackupPhase::done},
                          Case{std::int64_t(65) * 1024 * 1024, 1000, 0, BackupPhase::error}}) {
        SCOPED_TRACE(c.serverChunk);
        QDir(albumsDir.path()).removeRecursively();
        addFile(QStringLiteral("C/f%1.jpg").arg(c.size), c.size, 'c');
        {
            std::lock_guard lock(server.state().mutex);
            tree().chunkSize = c.serverChunk;
        }
        server.clearRequests();
        if (!controller) start();
        if (!controller->task()->enabled)
            enableAndWait();
        else
            runAndWait();
        EXPECT_EQ(controller->runtime().phase, c.phase);
        EXPECT_EQ(requestsTo("/api/v1/files/chunk"), c.chunks);
    }
}

TEST_F(BackupRunTest, HeldChunksOfUnknownOriginAreSentAgain) {
    const QString f = addFile("H/held.jpg", 3000, 'h');
    const QByteArray bytes = bytesOf(f);
    {
        std::lock_guard lock(server.state().mutex);
        tree().chunkSize = 1000;
        tree().chunks[target("held.jpg")] = {{0, std::string(1000, 'o')}, {2, bytes.mid(2000).toStdString()}, {7, "stray"}};
    }
    start();
    enableAndWait();
    EXPECT_EQ(controller->runtime().phase, BackupPhase::done);
    EXPECT_EQ(requestsTo("/api/v1/files/chunk"), 3);
    EXPECT_EQ(serverFile(target("held.jpg")), bytes.toStdString());
}

// A run stopped after some chunks, then the photo edited: the next run backs up the photo as it is then, never a
// mix of the chunks held from before and the edited rest.
TEST_F(BackupRunTest, AnEditAfterAStoppedRunIsBackedUpWhole) {
    struct Case {
        const char* name;
        qint64 size;
        std::optional<QDateTime> time;  // none: the time of the first version
    } cases[] = {
        {"same size and time", 5000, std::nullopt},
        {"same size, new time", 5000, QDateTime(QDate(2024, 3, 5), QTime(9, 0))},
        {"grown", 6000, std::nullopt},
    };
    {
        std::lock_guard lock(server.state().mutex);
        tree().chunkSize = 1000;
    }
    start();
    char seed = 'a';
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QStringLiteral("edit-%1.jpg").arg(QChar(seed));
        addFile("K/" + name, 5000, seed++);
        server.clearRequests();
        server.addKnob({.pathRegex = "/api/v1/files/chunk", .method = "POST", .latencyMs = 100});
        auto running = controller->task()->enabled ? controller->startBackup(BackupTrigger::manual) : controller->setEnabled(true);
        ASSERT_TRUE(spinUntil([&] { return requestsTo("/api/v1/files/chunk") >= 2; }));
        controller->cancelTask();
        waitIdle();
        ASSERT_EQ(requestsTo("/api/v1/files/merge"), 0);

        server.clearKnobs();
        const QString edited = addFile("K/" + name, c.size, char(seed + 20), "\xFF\xD8\xFF\xE0", c.time);
        runAndWait();
        EXPECT_EQ(controller->runtime().uploaded, 1);
        EXPECT_EQ(serverFile(target(name.toStdString())), bytesOf(edited).toStdString());
    }
}

TEST_F(BackupRunTest, RetriesWaitAndThenFail) {
    addFile("R/r.jpg", 1500, 'r');
    server.addKnob({.pathRegex = "/api/v1/files/chunk", .method = "POST", .status = 500, .body = R"({"error":"busy"})", .times = 2});
    start();
    enableAndWait();
    EXPECT_EQ(controller->runtime().uploaded, 1);
    EXPECT_EQ(waits, (std::vector<std::chrono::milliseconds>{std::chrono::seconds(2), std::chrono::seconds(4)}));

    addFile("R/s.jpg", 1600, 's');
    server.addKnob({.pathRegex = "/api/v1/files/chunk", .method = "POST", .status = 500, .body = R"({"error":"busy"})"});
    runAndWait();
    EXPECT_EQ(controller->runtime().failed, 1);
    EXPECT_EQ(controller->runtime().phase, BackupPhase::error);
    const auto records = runTask(controller->fileRecords(controller->listRuns().front().id));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].status, BackupFileStatus::error);
    EXPECT_FALSE(records[0].error.isEmpty());
}

// The merge answer is read by the upload itself: a photo counts as backed up only when the server stored it whole
// at its path; a refusal or a skip fails it with what the server said.
TEST_F(BackupRunTest, AMergeTheServerDidNotConfirmFailsThePhotoWithItsReason) {
    struct Case {
        const char* name;
        const char* body;  // {path}: the photo's target
        const char* errorPart;
    };
    const Case cases[] = {
        {"another size", R"({"ok":true,"path":"{path}","size":1,"skipped":false})", "1 / 1800"},
        {"refused", R"({"ok":false,"path":"{path}","size":1800,"skipped":false})", "did not store"},
        {"skipped", R"({"ok":true,"path":"{path}","size":1800,"skipped":true})", "kept the file"},
        {"refused without a path", R"({"ok":false,"message":"disk full"})", "disk full"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(albumsDir.path()).removeRecursively();
        const std::string name = "m" + std::to_string(++n) + ".jpg";
        addFile(QStringLiteral("M/%1").arg(QString::fromStdString(name)), 1800, char('m' + n));
        std::string body = c.body;
        if (const auto at = body.find("{path}"); at != std::string::npos) body.replace(at, 6, target(name));
        server.clearKnobs();
        server.addKnob({.pathRegex = "/api/v1/files/merge", .method = "POST", .status = 200, .body = body});
        if (!controller) start();
        if (!controller->task()->enabled)
            enableAndWait();
        else
            runAndWait();
        EXPECT_EQ(controller->runtime().failed, 1);
        EXPECT_EQ(controller->runtime().uploaded, 0);
        const auto records = runTask(controller->fileRecords(controller->listRuns().front().id));
        ASSERT_EQ(records.size(), 1u);
        EXPECT_TRUE(records[0].error.contains(QString::fromUtf8(c.errorPart))) << records[0].error.toStdString();
    }
}

// A is backed up; then B of another size, with the same name and year, meets a folder listing that cannot be read
// or that holds the name only on a later page. A stays; B goes to the numbered name, or fails with its reason when
// the server cannot be asked about the name either.
TEST_F(BackupRunTest, ANameNotSeenIsNeverWrittenOver) {
    struct Case {
        const char* name;
        std::vector<testserver::RouteKnob> knobs;
        bool stored;  // B to the numbered name; else B fails
    };
    const std::string folder = target("");
    const Case cases[] = {
        {"the listing answers 500", {{.pathRegex = "/api/v1/files/list", .status = 500, .body = R"({"error":"down"})"}}, true},
        {"the listing drops the connection", {{.pathRegex = "/api/v1/files/list", .dropConnection = true}}, true},
        {"the name is on the second page",
         {{.pathRegex = "/api/v1/files/list", .status = 200, .body = R"({"path":")" + folder.substr(0, folder.size() - 1) + R"(","items":[],"nextCursor":"2"})", .times = 1}},
         true},
        {"neither the listing nor the file can be read",
         {{.pathRegex = "/api/v1/files/list", .status = 500, .body = R"({"error":"down"})"},
          {.pathRegex = "/api/v1/files/download", .status = 503, .body = R"({"error":"busy"})"}},
         false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QStringLiteral("IMG_%1.jpg").arg(++n, 4, 10, QChar(u'0'));
        const std::string stored = target(name.toStdString());
        const std::string numbered = target(QStringLiteral("IMG_%1 (1).jpg").arg(n, 4, 10, QChar(u'0')).toStdString());
        server.clearKnobs();
        const QString a = addFile(QStringLiteral("A/") + name, 5000, char('a' + n));
        if (!controller) start();
        if (!controller->task()->enabled)
            enableAndWait();
        else
            runAndWait();
        ASSERT_EQ(serverFile(stored), bytesOf(a).toStdString());
        const QString b = addFile(QStringLiteral("B/") + name, 6000, char('n' + n));
        for (const auto& knob : c.knobs) server.addKnob(knob);
        runAndWait();
        EXPECT_EQ(serverFile(stored), bytesOf(a).toStdString());
        if (c.stored) {
            EXPECT_EQ(controller->runtime().uploaded, 1);
            EXPECT_EQ(serverFile(numbered), bytesOf(b).toStdString());
        } else {
            EXPECT_EQ(controller->runtime().failed, 1);
            EXPECT_EQ(controller->runtime().phase, BackupPhase::error);
            EXPECT_FALSE(serverFile(numbered).has_value());
        }
    }
}

TEST_F(BackupRunTest, CancelRecordsNothingAndTheNextRunResumes) {
    const QString f = addFile("K/k.jpg", 5000, 'k');
    {
        std::lock_guard lock(server.state().mutex);
        tree().chunkSize = 1000;
    }
    server.addKnob({.pathRegex = "/api/v1/files/chunk", .method = "POST", .latencyMs = 150});
    start();
    auto running = controller->setEnabled(true);
    ASSERT_TRUE(spinUntil([&] { return requestsTo("/api/v1/files/chunk") >= 1; }));
    controller->cancelTask();
    waitIdle();
    EXPECT_EQ(controller->runtime().phase, BackupPhase::idle);
    EXPECT_EQ(controller->runtime().message, "photo.backup.manualCancel");
    EXPECT_EQ(controller->runtime().uploaded + controller->runtime().failed, 0);
    EXPECT_EQ(requestsTo("/api/v1/files/merge"), 0);
    const int sent = requestsTo("/api/v1/files/chunk");
    EXPECT_LT(sent, 5);

    server.clearKnobs();
    runAndWait();
    EXPECT_EQ(controller->runtime().uploaded, 1);
    EXPECT_EQ(requestsTo("/api/v1/files/chunk"), 5);
    EXPECT_EQ(serverFile(target("k.jpg")), bytesOf(f).toStdString());
}

TEST_F(BackupRunTest, SignOutStopsTheRunAndNothingIsRecordedAfterwards) {
    addFile("S/a.jpg", 5000, 'a');
    addFile("S/b.jpg", 5100, 'b');
    server.addKnob({.pathRegex = "/api/v1/files/chunk", .method = "POST", .latencyMs = 200});
    start();
    auto running = controller->setEnabled(true);
    ASSERT_TRUE(spinUntil([&] { return requestsTo("/api/v1/files/chunk") >= 1; }));
    runTask(session->logout());
    waitIdle();
    EXPECT_FALSE(controller->task().has_value());
    EXPECT_EQ(controller->runtime().message, "photo.backup.needLogin");
    EXPECT_EQ(status.value().phase, BackupUiPhase::off);

    runTask(session->login(kUser, kPassword));
    ASSERT_TRUE(spinUntil([&] { return controller->task().has_value(); }));
    waitIdle();
    // The new sign-in's automatic run does the work; the stopped run recorded none of it.
    const auto runs = controller->listRuns();
    ASSERT_GE(runs.size(), 2u);
    const auto stopped = runs.back();
    EXPECT_TRUE(stopped.finishedAtMs.has_value());
    EXPECT_EQ(stopped.successCount, 0);
    EXPECT_TRUE(runTask(controller->fileRecords(stopped.id)).empty());
}

TEST_F(BackupRunTest, LiveClipsAndLayouts) {
    addFile("L/live.jpg", 3000, 'l');
    addFile("L/live.mov", 40000, 'v', kClipHead);
    addFile("L/plain.jpg", 3100, 'p');
    addFile("L/small.heic", 3200, 'q', "ftyp");
    addFile("L/small.mov", 32767, 'w', kClipHead);
    start();
    runTask(controller->setUploadLivePhotoVideo(true));
    runTask(controller->setDirStyle(BackupDirStyle::byAlbum));
    runTask(controller->setSourceIds({"L"}, {"L"}));
    enableAndWait();
    // live.jpg and its clip, plain.jpg and small.heic; plain.jpg's "clip" is the still image and small.mov is too
    // small: both unreadable.
    EXPECT_EQ(controller->runtime().uploaded, 4);
    EXPECT_EQ(controller->runtime().unreadable, 2);
    EXPECT_TRUE(serverFile(target("live.mov", "L")).has_value());
    EXPECT_TRUE(serverFile(target("plain.jpg", "L")).has_value());
}

TEST(BackupPaths, TargetPathsAndNames) {
    BackupTask task;
    task.deviceName = " desk ";
    const qint64 march = QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9)).toMSecsSinceEpoch();
    struct Case {
        BackupDirStyle style;
        QString album, name, expected;
    };
    for (const Case& c : {Case{BackupDirStyle::byMonth, "", "a.jpg", "/t/MobilePhoto/desk/2024/03/a.jpg"},
                          Case{BackupDirStyle::byYear, "", "a.jpg", "/t/MobilePhoto/desk/2024/a.jpg"},
                          Case{BackupDirStyle::byAlbum, "", "a.jpg", "/t/MobilePhoto/desk/全部/a.jpg"},
                          Case{BackupDirStyle::byAlbum, "..", "a.jpg", "/t/MobilePhoto/desk/__/a.jpg"},
                          Case{BackupDirStyle::byAlbum, "a/b:c", "..", "/t/MobilePhoto/desk/a_b_c/__"},
                          Case{BackupDirStyle::byAlbum, "x", "we\tird/na:me.JPG", "/t/MobilePhoto/desk/x/we_ird_na_me.JPG"}}) {
        task.dirStyle = c.style;
        EXPECT_EQ(targetPathOf(task, "/t/", {c.name, c.album, march}), c.expected) << c.expected.toStdString();
    }
    EXPECT_EQ(renamedByDate("DSC_1.JPG", march), "IMG_20240305_070809.JPG");
    EXPECT_EQ(renamedByDate("noext", march), "IMG_20240305_070809.jpg");
    EXPECT_EQ(extensionOf(".hidden"), ".jpg");
    EXPECT_EQ(pairedVideoName("IMG_1.HEIC"), "IMG_1.mov");
    EXPECT_EQ(numberedName("/a.b/c.jpg", 2), "/a.b/c (2).jpg");
    EXPECT_EQ(numberedName("/a.b/c", 1), "/a.b/c (1)");
    EXPECT_TRUE(isLegacyTarget("photo-backup/x"));
    EXPECT_FALSE(isLegacyTarget("photo-backups"));
}

TEST_F(BackupRunTest, ContentCheckAnswersAreReadStrictly) {
    struct Case {
        const char* file;
        char seed;
        bool digestListed;
        std::string lists;
        int skipped, uploaded;
    };
    // An upper-case digest is a digest; entries that are not digests or sizes are passed over; an answer whose lists
    // are not lists is no answer (the file is uploaded, never skipped by its name).
    for (const Case& c : {Case{"C/one.jpg", '1', true, R"("absent":[-4])", 1, 0}, Case{"C/two.jpg", '2', true, R"("absent":"oops")", 0, 1}}) {
        SCOPED_TRACE(c.file);
        const QString f = addFile(c.file, 2200, c.seed);
        const std::string upper = QCryptographicHash::hash(bytesOf(f), QCryptographicHash::Md5).toHex().toUpper().toStdString();
        const std::string answer = R"({"scanned":1,"hashed":1,"matched":["nothex",")" + upper + R"("],)" + c.lists + "}";
        server.clearKnobs();
        server.addKnob({.pathRegex = "/api/v1/photo/backup/check_content", .method = "POST", .status = 200, .body = answer});
        if (!controller) start();
        if (!controller->task()->enabled)
            enableAndWait();
        else
            runAndWait();
        EXPECT_EQ(controller->runtime().skipped, c.skipped);
        EXPECT_EQ(controller->runtime().uploaded, c.uploaded);
    }
}

TEST_F(BackupRunTest, AFileChangedDuringTheUploadIsNotMerged) {
    const QString f = addFile("E/e.jpg", 3000, 'e');
    {
        std::lock_guard lock(server.state().mutex);
        tree().chunkSize = 1000;
    }
    server.addKnob({.pathRegex = "/api/v1/files/chunk", .method = "POST", .latencyMs = 100});
    start();
    auto running = controller->setEnabled(true);
    ASSERT_TRUE(spinUntil([&] { return requestsTo("/api/v1/files/chunk") >= 1; }));
    {
        QFile file(f);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.setFileTime(QDateTime(QDate(2024, 3, 6), QTime(1, 0)), QFileDevice::FileModificationTime);
    }
    waitIdle();
    EXPECT_EQ(controller->runtime().failed, 1);
    EXPECT_FALSE(serverFile(target("e.jpg")).has_value());
}

// A run stopped after some chunks; then another client replaces a held chunk at the same path. The next run skips
// the held chunks this client sent, the merge stores a mix, the content check finds no such photo and the photo
// is sent again whole.
TEST_F(BackupRunTest, AMixOfHeldChunksFailsTheContentProofAndThePhotoIsSentWhole) {
    const QString f = addFile("M/mix.jpg", 5000, 'm');
    const QByteArray bytes = bytesOf(f);
    {
        std::lock_guard lock(server.state().mutex);
        tree().chunkSize = 1000;
    }
    start();
    server.addKnob({.pathRegex = "/api/v1/files/chunk", .method = "POST", .latencyMs = 100});
    auto running = controller->setEnabled(true);
    ASSERT_TRUE(spinUntil([&] { return requestsTo("/api/v1/files/chunk") >= 2; }));
    controller->cancelTask();
    waitIdle();
    ASSERT_EQ(requestsTo("/api/v1/files/merge"), 0);
    server.clearKnobs();
    {
        std::lock_guard lock(server.state().mutex);
        tree().chunks[target("mix.jpg")][0] = std::string(1000, 'z');
    }
    server.clearRequests();
    runAndWait();
    EXPECT_EQ(controller->runtime().uploaded, 1);
    EXPECT_EQ(controller->runtime().phase, BackupPhase::done);
    EXPECT_EQ(serverFile(target("mix.jpg")), bytes.toStdString());
    EXPECT_EQ(requestsTo("/api/v1/files/merge"), 2);  // the mix, then the whole photo over it
}

// The process died after a photo's merge and before its handled line; the user then edited the photo keeping its
// size and modification time, in place or by writing a new file over it. The digest cached for the old content
// must not count for the edit: the edit is a new photo to the backup, never counted as backed up.
TEST_F(BackupRunTest, APhotoEditedAfterACrashWithSizeAndTimeKeptIsBackedUp) {
    // The engine's clock a minute ahead: the photos have settled, so their digests are kept between runs.
    clockMs = QDateTime::currentMSecsSinceEpoch() + 60'000;
    const QString store = PhotoBackupStore::directoryFor(dataDir.path(), session->baseUrl(), kUser);
    struct Case {
        const char* name;
        bool replaced;  // a new file renamed over the photo (another inode) rather than written in place
    } cases[] = {{"edited in place", false}, {"replaced by a new file", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QStringLiteral("crash-%1.jpg").arg(c.replaced);
        const qint64 size = 4000 + c.replaced;  // no case's photo is another's
        const QString f = addFile("C/" + name, size, 'c');
        const QByteArray original = bytesOf(f);
        start();
        enableAndWait();
        ASSERT_EQ(controller->runtime().uploaded, 1);
        ASSERT_GT(QFileInfo(QDir(store).filePath("hash.jsonl")).size(), 0) << "the digest was not kept";
        runTask(controller->setEnabled(false));
        controller.reset();
        // The handled line never written.
        ASSERT_TRUE(QFile::remove(QDir(store).filePath("handled.jsonl")));
        const FileIdentity before = *identityOfPath(f);
        if (c.replaced) {
            const QString fresh = addFile("C/" + name + ".new", size, 'e');
            ASSERT_EQ(std::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(f).constData()), 0);
        } else {
            addFile("C/" + name, size, 'e');
        }
        const std::optional<FileIdentity> now = identityOfPath(f);
        ASSERT_TRUE(now);
        ASSERT_EQ(now->size, before.size);
        ASSERT_EQ(now->mtimeNs, before.mtimeNs);
        ASSERT_EQ(now->inode != before.inode, c.replaced);
        const QByteArray edited = bytesOf(f);
        ASSERT_NE(edited, original);
        start();
        enableAndWait();
        EXPECT_EQ(controller->runtime().uploaded, 1);
        EXPECT_EQ(controller->runtime().skipped, 0);
        const std::string numbered = QStringLiteral("crash-%1 (1).jpg").arg(c.replaced).toStdString();
        EXPECT_EQ(serverFile(target(name.toStdString())), original.toStdString());
        EXPECT_EQ(serverFile(target(numbered)), edited.toStdString());
        runTask(controller->setEnabled(false));
        controller.reset();
        ASSERT_TRUE(QFile::remove(f));
    }
}

// The backup folder is chosen once, from the library list of the first run, and recorded with the task (as is a
// library picked by the user). A later list in another order does not move the backup; a list without the recorded
// library (empty, or without that entry) stops the run with a reason, and nothing is sent anywhere. A folder picked
// outside the libraries needs no list. The cases run in order, each a new start of the engine on the same records.
TEST_F(BackupRunTest, TheBackupFolderIsRecordedWithTheTaskWhenFirstChosen) {
    const std::string family = R"({"id":"l1","name":"Family","path":"/photos/family","items":0,"createdAt":1700000000,"lastScanAt":null})";
    const std::string phone = R"({"id":"l2","name":"Phone","path":"/photos/phone","items":0,"createdAt":1700000000,"lastScanAt":null})";
    const std::string familyOnly = R"({"items":[)" + family + "]}";
    const std::string phoneFirst = R"({"items":[)" + phone + "," + family + "]}";
    const std::string phoneOnly = R"({"items":[)" + phone + "]}";
    const std::string empty = R"({"items":[]})";
    const std::string down = R"({"error":"down"})";
    struct Case {
        const char* name;
        std::string libraries;  // the list the server answers with
        int status;
        const char* pick;  // a folder the user picks before the run, if any
        BackupPhase phase;
        const char* message;
        const char* recorded;  // the task's folder after the run
        bool isLibrary;
        bool sent;  // the photo lands in the recorded folder; otherwise nowhere
    } cases[] = {
        {"no list", down, 500, nullptr, BackupPhase::error, "photo.backup.targetUnknown", "", false, false},
        {"an empty list", empty, 200, nullptr, BackupPhase::error, "photo.backup.noLibrary", "", false, false},
        {"the first list", familyOnly, 200, nullptr, BackupPhase::done, "", "/photos/family", true, true},
        {"the list in another order", phoneFirst, 200, nullptr, BackupPhase::done, "", "/photos/family", true, true},
        {"an empty list later", empty, 200, nullptr, BackupPhase::error, "photo.backup.libraryGone", "/photos/family", true, false},
        {"a list without it", phoneOnly, 200, nullptr, BackupPhase::error, "photo.backup.libraryGone", "/photos/family", true, false},
        {"no list later", down, 500, nullptr, BackupPhase::done, "", "/photos/family", true, true},
        {"a library picked", phoneFirst, 200, "/photos/phone", BackupPhase::done, "", "/photos/phone", true, true},
        {"a list without the picked library", familyOnly, 200, nullptr, BackupPhase::error, "photo.backup.libraryGone", "/photos/phone", true, false},
        {"a folder picked outside the libraries", empty, 200, "/backups/desk", BackupPhase::done, "", "/backups/desk", false, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.clearKnobs();
        server.addKnob({.pathRegex = "^/api/v1/photo/libraries$", .method = "GET", .status = c.status, .body = c.libraries});
        const QString name = QStringLiteral("d%1.jpg").arg(++n);
        addFile("D/" + name, 3000 + n, char('d' + n));
        if (controller) runTask(controller->setEnabled(false));
        controller.reset();
        controller = std::make_unique<backup::PhotoBackupController>(*session, environment());
        runTask(controller->init());
        if (c.pick) {
            if (c.status == 200 && c.libraries != empty) ASSERT_TRUE(spinUntil([&] { return !controller->libraries().empty(); }));
            runTask(controller->setTargetDir(c.pick));
        }
        server.clearRequests();
        enableAndWait();
        EXPECT_EQ(controller->runtime().phase, c.phase);
        EXPECT_EQ(controller->runtime().message, c.message);
        EXPECT_EQ(controller->task()->targetDir, c.recorded);
        EXPECT_EQ(controller->task()->targetIsLibrary, c.isLibrary);
        if (c.sent) {
            EXPECT_TRUE(serverFile(std::string(c.recorded) + "/MobilePhoto/desk/2024/" + name.toStdString()));
        } else {
            for (const auto& r : server.requests())
                EXPECT_EQ((r.target + r.body).find(name.toStdString()), std::string::npos) << "sent: " << r.target;
        }
        // Each case has a photo of its own: one a stopped run left behind is not taken up by a later case.
        ASSERT_TRUE(QFile::remove(QDir(albumsDir.path()).filePath("D/" + name)));
    }
    EXPECT_FALSE(serverFile("/photo-backup/MobilePhoto/desk/2024/d1.jpg"));
}

// Task files written before the folder's kind was kept still read, and their next run goes where the file says or,
// without a folder of their own, records the first library.
TEST_F(BackupRunTest, AnOlderTaskFileRecordsItsFolderOnItsNextRun) {
    struct Case {
        const char* name;
        const char* task;  // task.json as an older version wrote it
        const char* recorded;
        bool isLibrary;
    } cases[] = {
        {"no folder", R"({"enabled":true,"sourceIds":[],"targetDir":"","dirStyle":"year","deviceName":"desk"})", "/photos/family", true},
        {"the old default", R"({"enabled":true,"targetDir":"photo-backup","dirStyle":"year","deviceName":"desk"})", "/photos/family", true},
        {"a folder of its own", R"({"enabled":true,"targetDir":"/photos/phone","dirStyle":"year","deviceName":"desk"})", "/photos/phone", false},
    };
    const QString store = PhotoBackupStore::directoryFor(dataDir.path(), session->baseUrl(), kUser);
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QStringLiteral("o%1.jpg").arg(++n);
        const QString f = addFile("O/" + name, 2000 + n, char('o' + n));
        controller.reset();
        QDir().mkpath(store);
        QFile file(QDir(store).filePath("task.json"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.task);
        file.close();
        start();
        waitIdle();  // the automatic run of the sign-in
        EXPECT_EQ(controller->runtime().phase, BackupPhase::done);
        EXPECT_EQ(controller->task()->targetDir, c.recorded);
        EXPECT_EQ(controller->task()->targetIsLibrary, c.isLibrary);
        EXPECT_EQ(serverFile(std::string(c.recorded) + "/MobilePhoto/desk/2024/" + name.toStdString()), bytesOf(f).toStdString());
        runTask(controller->setEnabled(false));
        ASSERT_TRUE(QFile::remove(f));
    }
}
