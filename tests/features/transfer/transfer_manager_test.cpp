/*
 * Drives a TransferManager against the test server and compares both ends: the tasks and sessions
 * the manager holds, and the requests, sessions and files the server recorded. A picked file
 * starts as a task under a draft key, moves to its session's id once the server has opened one,
 * sends its chunks and ends with a merge. Tests set the chunk size, delays or canned answers
 * before adding files, since addFiles comes back while uploads are still running, and then wait
 * for idle before looking at results. Recorded requests add up until cleared, so the looping tests
 * clear them in each case.
 */
#include "transfer_fixture.h"

#include "features/transfer/transfer_identity.h"
#include "nas_core/api/json/json_parse.h"


#include <QDir>

#include <algorithm>

namespace nas {
namespace {

using test::runTask;
using test::spinUntil;
using test::TransferTest;

constexpr qint64 kMiB = 1024 * 1024;

Json bodyJson(const std::string& body) { return parseJson(body); }

// The "sid" of every chunk request, in order.
std::vector<std::string> chunkSids(const std::vector<testserver::RecordedRequest>& requests) {
    // The sid is read from "sid=" to the end of the target, so it comes out right only while it is
    // the last query parameter. A request without one adds an empty string, which keeps one entry
    // per chunk request.
    std::vector<std::string> sids;
    for (const auto& r : requests) {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. The question mark keeps out longer paths that begin the same way.
        if (r.target.rfind("/api/v1/files/chunk?", 0) != 0) continue;
        const auto at = r.target.find("sid=");
        sids.push_back(at == std::string::npos ? std::string() : r.target.substr(at + 4));
    }
    return sids;
}

// A destination of spaces only counts as the root. The third file has to wait, which shows the
// limit of two uploads at once; the slowed chunks keep the first two running while that is
// checked.
TEST_F(TransferTest, BlankDestinationUploadsIntoTheRootTwoAtATime) {
    setChunkSize(4);
    slowChunks(40);
    const QStringList files{localFile("a", 10), localFile("b", 9), localFile("c", 3)};

    EXPECT_EQ(runTask(manager->addFiles(files, QStringLiteral("  "))), 3);
    EXPECT_EQ(runTask(manager->addFiles({}, QStringLiteral("/x"))), 0);
    EXPECT_EQ(manager->activeUploads(), 2);
    // The draft key puts a slash between folder and name, so the root gives two slashes here,
    // while the remote path has just one.
    const auto third = manager->task(QStringLiteral("draft://c"));
    ASSERT_TRUE(third);
    EXPECT_TRUE(third->isPending());
    EXPECT_EQ(third->remotePath(), QStringLiteral("/c"));

    waitIdle();
    // serverFile gives no value when the path is missing, and that never equals a QByteArray, so a
    // file that was not stored fails here even if its content would be empty.
    for (const QString& name : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")})
        EXPECT_EQ(serverFile("/" + name.toStdString()), contentOf(local.filePath(name))) << name.toStdString();
    // Each upload opened a session of its own, sent its chunks under it and finished it.
    const auto begins = bodiesOf("/api/v1/transfer/begin");
    ASSERT_EQ(begins.size(), 3u);
    const Json first = bodyJson(begins[0]);
    EXPECT_EQ(first["direction"], "upload");
    EXPECT_EQ(first["origin"], "desktop");
    // The announced count does not follow the server's chunk size of 4: both files that can come
    // first are far below 4 MiB and announce 1, yet each sends 3 chunks.
    EXPECT_EQ(first["totalChunks"], 1);
    EXPECT_EQ(QString::fromStdString(first["device"].get<std::string>()), detectTransferDeviceName());
    const auto sids = chunkSids(server.requests());
    // With 4-byte chunks, 10 bytes take 3 requests (4+4+2), 9 bytes take 3 (4+4+1) and 3 bytes
    // take 1.
    EXPECT_EQ(sids.size(), 3u + 3u + 1u);
    EXPECT_TRUE(std::none_of(sids.begin(), sids.end(), [](const std::string& s) { return s.empty(); }));
    EXPECT_EQ(requestCount("/api/v1/transfer/finish"), 3);

    runTask(manager->refresh());
    ASSERT_EQ(manager->sessions().size(), 3u);
    for (const TransferSession& s : manager->sessions()) {
        EXPECT_EQ(s.state, QStringLiteral("done")) << s.name.toStdString();
        // Finished tasks are found by the session's id, no longer by their draft key.
        EXPECT_TRUE(manager->task(s.id) && manager->task(s.id)->completed);
    }
    ASSERT_TRUE(manager->stats());
    EXPECT_EQ(manager->stats()->done, 3);
}

// The count announced at begin is worked out from 4 MiB chunks, whatever size the server asks for,
// while the chunks sent and the merge total follow the server's size. For 10 MiB with a server
// size of 1 MiB that means 3 announced but 10 sent and merged.
TEST_F(TransferTest, ChunksFollowTheServersChunkSize) {
    struct Case {
        const char* name;
        qint64 size;
        std::int64_t serverChunk;
        qint64 announced;
        std::vector<qint64> sent;  // chunk sizes
    };
    // A server size of 0 means none is given. The empty file announces 0 chunks but still sends
    // one empty body, so its merge total is 1.
    const std::vector<Case> cases{
        {"no server size: 4 MiB chunks", 10 * kMiB, 0, 3, {4 * kMiB, 4 * kMiB, 2 * kMiB}},
        {"server size of 1 MiB", 10 * kMiB, kMiB, 3, std::vector<qint64>(10, kMiB)},
        {"empty file: one empty chunk", 0, 4, 0, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setChunkSize(c.serverChunk);
        // The lookups with at(0) below must find this case's requests, not those of the case
        // before.
        server.clearRequests();
        // The label doubles as a file name, so each case gets a path of its own: "server size of 1
        // MiB" becomes "server_size_of_1_MiB".
        const QString name = QString::fromLatin1(c.name).replace(QLatin1Char(' '), QLatin1Char('_')).remove(QLatin1Char(':'));
        // The destination ends in a slash here, and the file must still land at the path with a
        // single one.
        ASSERT_EQ(runTask(manager->addFiles({localFile(name, c.size)}, QStringLiteral("/home/ann/in/"))), 1);
        waitIdle();
        EXPECT_EQ(serverFile("/home/ann/in/" + name.toStdString()), contentOf(local.filePath(name)));
        EXPECT_EQ(bodyJson(bodiesOf("/api/v1/transfer/begin").at(0))["totalChunks"], c.announced);
        std::vector<qint64> sent;
        for (const std::string& body : bodiesOf("/api/v1/files/chunk")) sent.push_back(qint64(body.size()));
        EXPECT_EQ(sent, c.sent);
        const Json merge = bodyJson(bodiesOf("/api/v1/files/merge").at(0));
        EXPECT_EQ(merge["total"], qint64(c.sent.size()));
        EXPECT_FALSE(merge.contains("mtimeMs"));
    }
}

// A file of the same size at the path proves nothing of its content: the upload sends the picked file all the
// same, and the server ends with it, whatever it held before.
TEST_F(TransferTest, FileOfTheSameSizeOnTheServerIsSentAllTheSame) {
    struct Case {
        const char* name;
        std::string before;  // what the server holds at the path
    } cases[] = {{"same.txt", std::string(20, 'Z')}, {"twin.txt", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name);
        const QString path = localFile(name, 20);
        // The two cases differ in what is already there: other bytes of equal length, or exactly
        // the bytes about to be sent. Neither may lead to a skipped upload.
        const std::string serverPath = "/home/ann/" + std::string(c.name);
        // The second case: the very same bytes, put there by an earlier upload.
        if (c.before.empty()) {
            runTask(manager->addFiles({path}, QStringLiteral("/home/ann")));
            waitIdle();
        } else {
            // The comma drops what writeFile gives and makes the lambda return a plain 0.
            onServer([&](testserver::ServerState& s) { return s.slot<testserver::FileTree>().writeFile(serverPath, c.before, 0), 0; });
        }
        // The first upload of the second case also sent a chunk and a merge; without this the
        // counts below would be 2.
        server.clearRequests();

        EXPECT_EQ(runTask(manager->addFiles({path}, QStringLiteral("/home/ann"))), 1);
        waitIdle();
        EXPECT_EQ(requestCount("/api/v1/files/chunk"), 1);
        EXPECT_EQ(requestCount("/api/v1/files/merge"), 1);
        EXPECT_EQ(serverFile(serverPath), contentOf(path));
        const auto task = manager->task(keyOf(name));
        ASSERT_TRUE(task);
        EXPECT_TRUE(task->completed);
        EXPECT_FALSE(task->error);
    }
}

// A file kept beside the one the server holds goes to the numbered name the page chose; the other stays whole.
TEST_F(TransferTest, KeptBothGoesToItsOwnName) {
    onServer([&](testserver::ServerState& s) { return s.slot<testserver::FileTree>().writeFile("/home/ann/a.txt", "theirs", 0), 0; });
    const QString path = localFile("a.txt", 9);
    // The map goes from the full local path to the name to use on the server, so it applies to
    // this one picked file and leaves the local file's name alone.
    EXPECT_EQ(runTask(manager->addFiles({path}, QStringLiteral("/home/ann"), {{path, QStringLiteral("a (1).txt")}})), 1);
    waitIdle();
    EXPECT_EQ(serverFile("/home/ann/a (1).txt"), contentOf(path));
    EXPECT_EQ(serverFile("/home/ann/a.txt"), QByteArray("theirs"));
}

// The connection breaks in the middle of an upload: the upload fails here with its reason, the server's session
// stays open (nothing cancels it), and retry continues that session to the end.
TEST_F(TransferTest, BrokenConnectionKeepsTheSessionForTheRetry) {
    setChunkSize(4);
    const QString path = localFile("far.bin", 16);
    // No number of times is set, so the connection stays broken until the knobs are cleared.
    server.addKnob({.pathRegex = "/api/v1/files/chunk", .method = "POST", .dropConnection = true});
    runTask(manager->addFiles({path}, QStringLiteral("/home/ann")));
    waitIdle();
    const QString id = keyOf(QStringLiteral("far.bin"));
    const auto task = manager->task(id);
    ASSERT_TRUE(task && task->error);
    // The session was opened before the first chunk broke off, so the failed task already stands
    // under the session's id. The retry depends on that id.
    EXPECT_FALSE(id.startsWith(QStringLiteral("draft:")));
    EXPECT_EQ(requestCount("/api/v1/transfer/cancel"), 0);
    EXPECT_NE(sessionState(id), "canceled");
    // sessionState gives an empty string for an unknown session, so this rules out that the server
    // has lost it.
    EXPECT_NE(sessionState(id), "");

    server.clearKnobs();  // the connection is back
    runTask(manager->refresh());
    runTask(manager->retry(id));
    // The same task object is kept under the same key, unlike after a chunk the server refused,
    // where retry gives up the old id.
    EXPECT_EQ(manager->task(id), task);  // still under its session
    waitIdle();
    EXPECT_TRUE(task->completed);
    EXPECT_EQ(task->sessionId, id);
    EXPECT_EQ(requestCount("/api/v1/transfer/begin"), 1);
    EXPECT_EQ(serverFile("/home/ann/far.bin"), contentOf(path));
    EXPECT_EQ(sessionState(id), "done");
}

TEST_F(TransferTest, PauseResumeAndCancelActOnTheUploadAndItsSession) {
    // 40 bytes in chunks of 4 make 10 requests of at least 60 ms per file, which leaves time to
    // pause and cancel in the middle.
    setChunkSize(4);
    slowChunks(60);
    runTask(manager->addFiles({localFile("keep.bin", 40), localFile("drop.bin", 40)}, QStringLiteral("/home/ann")));
    // Both uploads have their sessions and have sent a chunk.
    ASSERT_TRUE(spinUntil([&] { return requestCount("/api/v1/files/chunk") >= 2 && !keyOf("drop.bin").startsWith("draft:"); }));
    const QString keep = keyOf(QStringLiteral("keep.bin")), drop = keyOf(QStringLiteral("drop.bin"));
    ASSERT_FALSE(keep.startsWith(QStringLiteral("draft:")));

    runTask(manager->pause(keep));
    runTask(manager->cancel(drop));
    // The running uploads stop a little after the calls. Counting the pause requests before that
    // could miss the one an upload sends as it stops.
    ASSERT_TRUE(spinUntil([&] { return manager->activeUploads() == 0; }));
    EXPECT_TRUE(manager->task(keep)->paused);
    EXPECT_TRUE(manager->task(drop)->cancelled);
    EXPECT_EQ(sessionState(keep), "paused");
    EXPECT_EQ(sessionState(drop), "canceled");
    // Once from the row action, once from the upload when it stopped.
    EXPECT_EQ(requestCount("/api/v1/transfer/pause"), 2);
    const int sentBeforeResume = requestCount("/api/v1/files/chunk");
    // Two whole files would take 2 x 10 = 20 chunks, so fewer means that the uploads did stop
    // early.
    EXPECT_LT(sentBeforeResume, 20);
    EXPECT_EQ(requestCount("/api/v1/files/merge"), 0);

    // Counts by session, because the total would also include the chunks of the cancelled upload.
    const auto chunksOf = [&](const QString& id) {
        const auto sids = chunkSids(server.requests());
        return std::count(sids.begin(), sids.end(), id.toStdString());
    };
    const auto keptBefore = chunksOf(keep);
    runTask(manager->resume(keep));
    waitIdle();
    EXPECT_EQ(serverFile("/home/ann/keep.bin"), contentOf(local.filePath("keep.bin")));
    EXPECT_FALSE(serverFile("/home/ann/drop.bin"));
    // The resumed upload continued its session and sent the whole file again: nothing proves what the chunks held
    // on the server hold by now.
    EXPECT_EQ(sessionState(keep), "done");
    EXPECT_EQ(manager->task(keep)->sessionId, keep);
    // 40 bytes / 4 = 10 chunks, the whole file. Continuing where the pause came would give fewer.
    EXPECT_EQ(chunksOf(keep) - keptBefore, 10);
    runTask(manager->refresh());
    EXPECT_EQ(manager->sessions().size(), 2u);
}

// While an upload is paused the file is edited at the same size, or another client sends its own chunk for the
// same path: the server stores the file as it is here when the upload ends, never a mix.
TEST_F(TransferTest, WhatChangedWhilePausedNeverEndsInAMix) {
    // Each case makes its change between pause and resume, either in the local file or in the
    // chunks the server holds. Both changes keep the sizes as they were, so a comparison of
    // lengths could not notice them.
    struct Case {
        const char* name;
        std::function<void(const QString& file, const std::string& serverPath)> meanwhile;
    } cases[] = {
        {"edited.bin",
         [](const QString& file, const std::string&) {
             QFile edited(file);
             ASSERT_TRUE(edited.open(QIODevice::WriteOnly | QIODevice::Truncate));
             // The file is closed when the lambda ends, which writes the new bytes out before the
             // upload is resumed.
             edited.write(QByteArray(40, 'Z'));
         }},
        {"shared.bin",  // another client's chunk
         [this](const QString&, const std::string& serverPath) {
             // Replaces the second chunk with four other bytes, the chunk size set below, so the
             // total length still fits.
             onServer([&](testserver::ServerState& s) { return s.slot<testserver::FileTree>().chunks[serverPath][1] = "zzzz"; });
         }},
    };
    setChunkSize(4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set again in each round because the knobs are cleared before the resume.
        slowChunks(60);
        server.clearRequests();
        const QString name = QString::fromLatin1(c.name);
        const std::string serverPath = "/home/ann/" + std::string(c.name);
        const QString path = localFile(name, 40);
        runTask(manager->addFiles({path}, QStringLiteral("/home/ann")));
        // Waits until the upload is past the chunk that the second case replaces and until the
        // task has its session. A key taken earlier would be the draft key, which the task then
        // leaves.
        ASSERT_TRUE(spinUntil([&] { return requestCount("/api/v1/files/chunk") >= 3 && !keyOf(name).startsWith("draft:"); }));
        const QString key = keyOf(name);
        runTask(manager->pause(key));
        // The change must come after the upload has stopped, or chunks still being sent could mix
        // with it.
        ASSERT_TRUE(spinUntil([&] { return manager->activeUploads() == 0; }));
        c.meanwhile(path, serverPath);
        server.clearKnobs();
        runTask(manager->resume(key));
        waitIdle();
        // The local file is read only now, so the edited case expects the new bytes.
        EXPECT_EQ(serverFile(serverPath), contentOf(path));
    }
}

TEST_F(TransferTest, FailedChunkFailsTheUploadUntilRetry) {
    setChunkSize(4);
    // Just one chunk is refused, so the later retry can succeed without any further setup.
    failNextChunks(1);
    const QString path = localFile("late.txt", 12);
    runTask(manager->addFiles({path}, QStringLiteral("/home/ann")));
    waitIdle();
    const QString id = keyOf(QStringLiteral("late.txt"));
    const auto failed = manager->task(id);
    ASSERT_TRUE(failed && failed->error);
    EXPECT_TRUE(failed->error->contains(QStringLiteral("disk full"))) << failed->error->toStdString();
    EXPECT_FALSE(failed->completed);
    EXPECT_EQ(requestCount("/api/v1/files/chunk"), 1);  // no automatic retry
    // Here the server itself answered with an error, so the upload closes its session. A broken
    // connection sends no cancel and leaves the session open.
    EXPECT_EQ(requestCount("/api/v1/transfer/cancel"), 1);
    runTask(manager->refresh());
    ASSERT_EQ(manager->sessions().size(), 1u);
    EXPECT_EQ(manager->sessions()[0].state, QStringLiteral("failed"));
    EXPECT_EQ(manager->sessions()[0].error, QStringLiteral("disk full"));

    runTask(manager->retry(id));
    // The old task goes at once and the file is uploaded under a new session, so its key has to be
    // looked up again below.
    EXPECT_FALSE(manager->task(id));
    waitIdle();
    const QString again = keyOf(QStringLiteral("late.txt"));
    EXPECT_NE(again, id);
    EXPECT_TRUE(manager->task(again)->completed);
    EXPECT_FALSE(manager->task(again)->error);
    EXPECT_EQ(serverFile("/home/ann/late.txt"), contentOf(path));
    EXPECT_EQ(sessionState(again), "done");

    // A retry of a session that is not this client's only reads the list again.
    const int reads = requestCount("/api/v1/transfer/sessions");
    runTask(manager->retry(QStringLiteral("someone-else")));
    EXPECT_TRUE(spinUntil([&] { return requestCount("/api/v1/transfer/sessions") > reads; }));
}

// The task completes only when the merge answer says the file was stored whole at its path and the content check
// finds it; otherwise it fails with what the server said.
TEST_F(TransferTest, AnUploadTheServerDidNotStoreWholeFails) {
    // The first three cases answer the merge with status 200 and put the refusal in the body, so
    // the status alone must not complete a task. The last one uses the server's own merge on
    // chunks that were tampered with.
    struct Case {
        const char* name;
        std::string mergeAnswer;  // empty: the server's own merge
        bool foreignChunk;        // another device's chunk lands before the merge
        const char* errorPart;
    };
    const Case cases[] = {
        {"refused", R"({"ok":false,"path":"/home/ann/r0","size":12,"skipped":false})", false, "did not store"},
        {"skipped", R"({"ok":true,"path":"/home/ann/r1","size":12,"skipped":true})", false, "kept the file"},
        {"refused without a path", R"({"ok":false,"message":"quota exceeded"})", false, "quota exceeded"},
        {"a mix", "", true, "as it was sent"},
    };
    setChunkSize(4);
    slowChunks(60);
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The names run r0, r1, r2, r3 in the order of the cases; the paths inside the first two
        // canned answers rely on that.
        const QString name = QStringLiteral("r%1").arg(n++);
        // Used up by one merge, so the answer cannot reach the next case.
        if (!c.mergeAnswer.empty()) server.addKnob({.pathRegex = "/api/v1/files/merge", .method = "POST", .status = 200, .body = c.mergeAnswer, .times = 1});
        server.clearRequests();
        runTask(manager->addFiles({localFile(name, 12)}, QStringLiteral("/home/ann")));
        if (c.foreignChunk) {
            // 12 bytes make 3 chunks, so the third request is the last one. Its delay leaves a
            // short time before the merge in which the first chunk can be replaced.
            ASSERT_TRUE(spinUntil([&] { return requestCount("/api/v1/files/chunk") >= 3; }));
            onServer([&](testserver::ServerState& s) { return s.slot<testserver::FileTree>().chunks["/home/ann/" + name.toStdString()][0] = "zzzz"; });
        }
        waitIdle();
        const auto task = manager->task(keyOf(name));
        ASSERT_TRUE(task);
        EXPECT_FALSE(task->completed);
        ASSERT_TRUE(task->error);
        EXPECT_TRUE(task->error->contains(QString::fromUtf8(c.errorPart))) << task->error->toStdString();
    }
}

// With two uploads at a time, a.txt and b.txt run while c.txt waits. Adding both names again swaps
// the waiting file for the new one and turns down the running one.
TEST_F(TransferTest, SameNameReplacesAPendingTaskButNeverARunningOne) {
    setChunkSize(4);
    slowChunks(40);
    // Seen at every change: no two uploads of one server path at once.
    bool overlapped = false;
    QObject::connect(&manager->revision, &ValueNotifierLike::bumped, [&] {
        QStringList running;
        for (const QString& key : manager->taskKeys())
            if (manager->task(key)->running) running.append(manager->task(key)->remotePath());
        // removeDuplicates returns how many entries it removed, so more than 0 means that two
        // running tasks shared a remote path. The flag stays set once that has been seen.
        overlapped = overlapped || running.removeDuplicates() > 0;
    });
    // localFile does not create folders, so this one must exist before the files inside it are
    // written.
    QDir(local.path()).mkdir(QStringLiteral("other"));
    const QString a = localFile("a.txt", 16), b = localFile("b.txt", 16), c = localFile("c.txt", 8);
    // Length and pattern both tell the files apart. The pattern starts at the length of the name
    // passed in: "c.txt" has 5 characters and begins with 'f', "other/c.txt" has 11 and begins
    // with 'l'.
    const QString newC = localFile("other/c.txt", 5), newA = localFile("other/a.txt", 6);
    ASSERT_EQ(runTask(manager->addFiles({a, b, c}, QStringLiteral("/home/ann/up"))), 3);

    // Only c.txt is taken, hence 1, and the number of tasks stays at 3.
    EXPECT_EQ(runTask(manager->addFiles({newC, newA}, QStringLiteral("/home/ann/up"))), 1);
    EXPECT_EQ(manager->taskKeys().size(), 3);
    EXPECT_EQ(manager->task(QStringLiteral("draft:/home/ann/up/c.txt"))->file.path(), newC);

    waitIdle();
    EXPECT_FALSE(overlapped);
    EXPECT_EQ(serverFile("/home/ann/up/a.txt"), contentOf(a));
    EXPECT_EQ(serverFile("/home/ann/up/c.txt"), contentOf(newC));
    // One session each for a.txt, b.txt and the new c.txt; the replaced file never opened one.
    EXPECT_EQ(requestCount("/api/v1/transfer/begin"), 3);
}

TEST_F(TransferTest, ReadFailureIsTheTasksError) {
    const QString path = localFile("gone.txt", 4);
    // The path is picked after its file is gone, so the upload fails on reading, before it asks
    // for a session.
    QFile::remove(path);
    runTask(manager->addFiles({path}, QStringLiteral("/home/ann")));
    waitIdle();
    // Without a session the task never leaves its draft key, so it can be looked up directly.
    const auto task = manager->task(TransferManager::draftKey(QStringLiteral("/home/ann"), QStringLiteral("gone.txt")));
    ASSERT_TRUE(task && task->error);
    EXPECT_TRUE(task->error->contains(QStringLiteral("gone.txt")));
    EXPECT_EQ(requestCount("/api/v1/transfer/begin"), 0);
    EXPECT_EQ(requestCount("/api/v1/transfer/cancel"), 0);  // no session to cancel
}

TEST_F(TransferTest, FailedReadsKeepTheListAndPruneReportsTheRemoved) {
    runTask(manager->addFiles({localFile("p.txt", 3)}, QStringLiteral("/home/ann")));
    waitIdle();
    runTask(manager->refresh());
    ASSERT_EQ(manager->sessions().size(), 1u);

    server.addKnob({.pathRegex = "/api/v1/transfer/sessions", .status = 500, .body = R"({"code":"x","message":"down"})"});
    runTask(manager->refresh());
    EXPECT_EQ(manager->sessions().size(), 1u);
    server.clearKnobs();
    // This answer has status 200, but its item is a number and not a session. A list that cannot
    // be read must leave the old one in place, just like a failed request.
    server.addKnob({.pathRegex = "/api/v1/transfer/sessions", .status = 200, .body = R"({"items":[42],"total":1,"stats":{}})"});
    runTask(manager->refresh());
    EXPECT_EQ(manager->sessions().size(), 1u);
    server.clearKnobs();

    server.addKnob({.pathRegex = "/api/v1/transfer/prune", .status = 500, .body = R"({"code":"x","message":"down"})"});
    // A failed prune reports 0 removed; the next one reaches the server and removes the one
    // finished session.
    EXPECT_EQ(runTask(manager->prune()), 0);
    server.clearKnobs();
    EXPECT_EQ(runTask(manager->prune()), 1);
    // The test does not refresh here: prune itself has to bring the list up to date.
    EXPECT_TRUE(manager->sessions().empty());
}

// The first read comes from starting to poll, as the test never calls refresh.
TEST_F(TransferTest, PollingReadsAtOnceAndStops) {
    manager->startPolling();
    EXPECT_TRUE(manager->isPolling());
    EXPECT_TRUE(spinUntil([&] { return requestCount("/api/v1/transfer/sessions") >= 1; }));
    manager->stopPolling();
    EXPECT_FALSE(manager->isPolling());
}

}  // namespace
}  // namespace nas
