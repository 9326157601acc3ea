#include "core/chunked_upload.h"
#include "core/display_labels.h"
#include "core/stored_failure_text.h"
#include "core/sent_chunk_ledger.h"
#include "nas_core/api/api_error.h"
#include "nas_core/api/client.h"
#include "nas_core/i18n.h"
#include "support/live_server.h"
#include "support/run_task.h"
#include "testserver/file_tree.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace nas {
namespace {

using test::runTask;

class ChunkedUploadTest : public test::LiveServerTest {
protected:
    QTemporaryDir dir;
    QTemporaryDir ledgerDir;
    std::unique_ptr<SentChunkLedger> ledger = std::make_unique<SentChunkLedger>(ledgerDir.path());

    void SetUp() override {
        LiveServerTest::SetUp();
        server.createUser("admin", "secret-pass", true);
        token = server.tokenFor("admin");
        // A refusal is told in words.
        I18n::instance().setLoader(loadLocaleAsset);
        runTask(I18n::instance().load(QStringLiteral("en-US")));
    }
    void TearDown() override {
        LiveServerTest::TearDown();
        I18n::instance().reset();
    }
    QString localFile(const QByteArray& content) {
        const QString path = dir.filePath("up.bin");
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(content);
        return path;
    }
    testserver::FileTree& tree() { return server.state().slot<testserver::FileTree>(); }
    std::optional<std::string> stored(const std::string& path) {
        const auto* node = tree().find(path);
        return node ? std::optional<std::string>(node->data) : std::nullopt;
    }
    std::vector<std::string> chunkTargets() {
        std::vector<std::string> out;
        for (const auto& r : server.requests())
            if (r.target.rfind("/api/v1/files/chunk", 0) == 0) out.push_back(r.target);
        return out;
    }
    ChunkedUploadOptions options(const QString& local, qint64 fallback = 4) {
        ChunkedUploadOptions o;
        o.localPath = local;
        o.serverPath = "/home/admin/up.bin";
        o.fallbackChunkSize = fallback;
        o.ledger = ledger.get();
        return o;
    }
    ChunkedUploadOutcome upload(ChunkedUploadOptions o) {
        ChunkedUpload up(std::make_shared<const ApiClient>(client()), std::move(o));
        return runTask(up.run());
    }
};

TEST_F(ChunkedUploadTest, ChunkLayoutFollowsTheServerAndTheEmptyFileRule) {
    struct Case {
        const char* name;
        QByteArray content;
        qint64 serverChunkSize;
        bool emptyAsOne;
        size_t chunks;
    } cases[] = {
        {"server size", "0123456789", 4, false, 3},
        {"no server size: the caller's fallback", "0123456789", 0, false, 3},
        {"one chunk", "0123", 4, false, 1},
        {"empty file, no chunk", "", 4, false, 0},
        {"empty file as one empty chunk", "", 4, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.clearRequests();
        if (tree().find("/home/admin/up.bin")) tree().remove("/home/admin/up.bin");
        tree().chunkSize = c.serverChunkSize;
        ChunkedUploadOptions o = options(localFile(c.content));
        o.emptyFileAsOneChunk = c.emptyAsOne;
        qint64 progress = 0;
        o.onProgress = [&](qint64 bytes) { progress += bytes; };
        EXPECT_EQ(upload(o), ChunkedUploadOutcome::Merged);
        EXPECT_EQ(chunkTargets().size(), c.chunks);
        EXPECT_EQ(stored("/home/admin/up.bin"), c.content.toStdString());
        EXPECT_EQ(progress, c.content.size());
    }
    EXPECT_EQ(upload(options(localFile(""))), ChunkedUploadOutcome::AlreadyOnServer);
}

// Held chunks are skipped only when this client's latest upload to the path sent exactly the bytes the file holds
// there now; the server's list alone proves nothing about their content.
TEST_F(ChunkedUploadTest, HeldChunksAreSkippedOnlyWhenProvenToMatchTheFile) {
    struct Case {
        const char* name;
        // Held on the server before the upload that is checked, by an earlier upload stopped after two chunks of
        // `first` (empty: chunks put there by someone else).
        QByteArray first;
        // An upload to the same path stopped after its first chunk, between the two (empty: none).
        QByteArray between;
        bool restart;  // the client restarted in between (a new ledger over the same folder)
        bool resume;   // the caller proves the stored content afterwards and lets held chunks count
        QByteArray now;
        std::vector<std::string> sentIndexes;
    } cases[] = {
        {"chunks of unknown origin are sent again", "", "", false, true, "0123456789", {"0", "1", "2"}},
        {"a stopped upload resumes", "0123456789", "", false, true, "0123456789", {"2"}},
        {"a stopped upload resumes after a restart", "0123456789", "", true, true, "0123456789", {"2"}},
        {"a same-size edit sends the edited chunks again", "0123456789", "", false, true, "0123ZYXWVU", {"1", "2"}},
        {"a same-size edit after a restart", "0123456789", "", true, true, "ZYXW456789", {"0", "2"}},
        // Edit and undo across runs: the longer edit's chunk 0 is what the server holds now.
        {"an upload of another size in between replaces the record", "0123456789", "NEW!0123456789", false, true, "0123456789",
         {"0", "1", "2"}},
        {"the same after a restart", "0123456789", "NEW!0123456789", true, true, "0123456789", {"0", "1", "2"}},
        {"without a proof afterwards every chunk goes", "0123456789", "", false, false, "0123456789", {"0", "1", "2"}},
    };
    tree().chunkSize = 4;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ledger = std::make_unique<SentChunkLedger>(ledgerDir.path());
        tree().chunks.clear();
        if (tree().find("/home/admin/up.bin")) tree().remove("/home/admin/up.bin");
        if (c.first.isEmpty()) {
            tree().chunks["/home/admin/up.bin"][0] = "0123";
            tree().chunks["/home/admin/up.bin"][2] = "89";
        }
        const auto stopped = [&](const QByteArray& content, int chunks) {
            ChunkedUploadOptions o = options(localFile(content));
            o.resumeHeldChunks = true;
            int asked = 0;
            o.stopRequested = [&asked, chunks] { return ++asked == chunks + 1; };
            ASSERT_EQ(upload(o), ChunkedUploadOutcome::Stopped);
        };
        if (!c.first.isEmpty()) stopped(c.first, 2);
        if (!c.between.isEmpty()) stopped(c.between, 1);
        if (c.restart) ledger = std::make_unique<SentChunkLedger>(ledgerDir.path());
        server.clearRequests();
        ChunkedUploadOptions o = options(localFile(c.now));
        o.resumeHeldChunks = c.resume;
        qint64 progress = 0;
        o.onProgress = [&](qint64 bytes) { progress += bytes; };
        EXPECT_EQ(upload(o), ChunkedUploadOutcome::Merged);
        std::vector<std::string> sent;
        for (const std::string& target : chunkTargets()) sent.push_back(target.substr(target.find("index=") + 6, 1));
        EXPECT_EQ(sent, c.sentIndexes);
        EXPECT_EQ(progress, 10);
        EXPECT_EQ(stored("/home/admin/up.bin"), c.now.toStdString());
    }
}

// An edit during the upload that keeps the size and puts the modification time back is caught: by the change time
// of a file that had settled when the upload began, by reading the file again otherwise.
TEST_F(ChunkedUploadTest, AnEditThatKeepsSizeAndTimeIsNeverMerged) {
    struct Case {
        const char* name;
        std::chrono::milliseconds settledAfter;
    } cases[] = {{"the change time tells", std::chrono::milliseconds(0)}, {"the file is read again", std::chrono::hours(1)}};
    tree().chunkSize = 4;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.clearRequests();
        const QString local = localFile("0123456789");
        const QDateTime time = QDateTime::fromSecsSinceEpoch(1650000000, Qt::UTC);
        const auto setTime = [&] {
            QFile file(local);
            file.open(QIODevice::ReadWrite);
            file.setFileTime(time, QFileDevice::FileModificationTime);
        };
        setTime();
        ChunkedUploadOptions o = options(local);
        o.settledAfter = c.settledAfter;
        int asked = 0;
        o.stopRequested = [&] {
            if (++asked == 2) {
                localFile("0123ZYXWVU");
                setTime();
            }
            return false;
        };
        EXPECT_THROW(upload(o), UploadFileError);
        for (const auto& r : server.requests()) EXPECT_NE(r.target.rfind("/api/v1/files/merge", 0), 0u);
    }
}

TEST_F(ChunkedUploadTest, StoppingBeforeAChunkSkipsTheRestAndTheMerge) {
    tree().chunkSize = 4;
    ChunkedUploadOptions o = options(localFile("0123456789"));
    int asked = 0;
    o.stopRequested = [&] { return ++asked == 2; };
    EXPECT_EQ(upload(o), ChunkedUploadOutcome::Stopped);
    EXPECT_EQ(chunkTargets().size(), 1u);
    EXPECT_FALSE(stored("/home/admin/up.bin"));
}

TEST_F(ChunkedUploadTest, AnswersOutsideWhatTheClientCanFollowFailTheUpload) {
    struct Case {
        const char* name;
        const char* route;
        const char* body;
        const char* errorPart;
    } cases[] = {
        {"chunk size above 64 MiB", "/api/v1/files/check",
         R"({"path": "p", "exists": false, "uploadId": "u", "uploaded": [], "chunkSize": 67108865})", "67108865"},
        {"largest chunk size", "/api/v1/files/check",
         R"({"path": "p", "exists": false, "uploadId": "u", "uploaded": [], "chunkSize": 9223372036854775807})", "9223372036854775807"},
    };
    tree().chunkSize = 4;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.clearKnobs();
        server.addKnob({.pathRegex = c.route, .status = 200, .body = c.body});
        try {
            upload(options(localFile("0123456789")));
            ADD_FAILURE() << "no error";
        } catch (const UploadProtocolError& e) {
            EXPECT_TRUE(e.message().contains(QLatin1String(c.errorPart))) << e.message().toStdString();
        }
    }
    EXPECT_THROW(upload(options(dir.filePath("missing.bin"))), UploadFileError);
}

// A merge counts only when its answer says ok, not skipped, at the path and size asked; anything else fails with
// what the server said, its reason included (also when the answer lacks the other keys).
TEST_F(ChunkedUploadTest, AMergeCountsOnlyWhenTheServerSaysItStoredTheFileWhole) {
    struct Case {
        const char* name;
        const char* body;
        const char* stored;  // the failure as a record keeps it
        const char* shownPart;
    } cases[] = {
        {"refused", R"({"ok": false, "path": "/home/admin/up.bin", "size": 10, "skipped": false})", "upload_mergeRefused", "did not store"},
        {"refused with a reason and no path", R"({"ok": false, "error": "quota exceeded"})", "upload_mergeRefused: quota exceeded", "quota exceeded"},
        {"ok not a flag", R"({"ok": "true", "path": "/home/admin/up.bin", "size": 10, "skipped": false})", "upload_mergeRefused", "did not store"},
        {"skipped: the server kept its own file", R"({"ok": true, "path": "/home/admin/up.bin", "size": 10, "skipped": true})", "upload_mergeSkipped",
         "kept the file"},
        {"no path", R"({"ok": true, "size": 10, "skipped": false, "message": "stored somewhere"})", "upload_mergeNoPath: stored somewhere",
         "stored somewhere"},
        {"another path", R"({"ok": true, "path": "/home/admin/other.bin", "size": 10, "skipped": false})", "upload_mergeElsewhere", "/home/admin/other.bin"},
        {"another size", R"({"ok": true, "path": "/home/admin/up.bin", "size": 3, "skipped": false})", "upload_mergeOtherSize", "3 / 10"},
    };
    tree().chunkSize = 4;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.clearKnobs();
        server.addKnob({.pathRegex = "/api/v1/files/merge", .status = 200, .body = c.body});
        try {
            upload(options(localFile("0123456789")));
            ADD_FAILURE() << "counted as stored";
        } catch (const UploadNotStoredError& e) {
            EXPECT_EQ(storedFailureText(e), QString::fromUtf8(c.stored));
            // Kept in that form (a sync run's result), it is worded again when shown, the server's reason included.
            const QString reworded = errorMessageOf(QString::fromUtf8(c.stored));
            EXPECT_TRUE(reworded.startsWith(tr(QStringLiteral("upload.") + QString::fromUtf8(c.stored).mid(7).section(u':', 0, 0)))) << reworded.toStdString();
            if (const qsizetype colon = QString::fromUtf8(c.stored).indexOf(u':'); colon > 0)
                EXPECT_TRUE(reworded.contains(QString::fromUtf8(c.stored).mid(colon + 2))) << reworded.toStdString();
            EXPECT_TRUE(errorMessageOf(e).contains(QString::fromUtf8(c.shownPart))) << errorMessageOf(e).toStdString();
        }
    }
    // The path as the server writes it back: another spelling of the same path (sent without its leading "/").
    server.clearKnobs();
    server.addKnob({.pathRegex = "/api/v1/files/merge", .status = 200, .body = R"({"ok": true, "path": "/home/admin//up.bin", "size": 10, "skipped": false})"});
    ChunkedUploadOptions relative = options(localFile("0123456789"));
    relative.serverPath = QStringLiteral("home/admin/up.bin");
    EXPECT_EQ(upload(relative), ChunkedUploadOutcome::Merged);
}

// Another device's chunk that arrives between this client's last chunk and its merge makes the server store a mix:
// with the proof the upload fails, without a content check on the server it stands unproven.
TEST_F(ChunkedUploadTest, TheContentCheckAfterTheMergeCatchesAChunkOfAnotherDevice) {
    struct Case {
        const char* name;
        bool foreignChunk;
        int checkStatus;  // 0: the server's own content check
        bool merged;
    } cases[] = {
        {"a whole file is proven", false, 0, true},
        {"a mix fails", true, 0, false},
        {"a server without the check", true, 404, true},
        // A user whose rights do not reach the photo library (files and sync only) is refused the check: the upload
        // the server took stands unproven, as on a server without it, and is not told as failed.
        {"a check closed to this user", false, 403, true},
        {"a check that fails", false, 500, false},
    };
    tree().chunkSize = 4;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.clearKnobs();
        if (c.checkStatus) server.addKnob({.pathRegex = "/api/v1/photo/backup/check_content", .status = c.checkStatus, .body = R"({"error":"x"})"});
        {
            std::lock_guard lock(server.state().mutex);
            if (tree().find("/home/admin/up.bin")) tree().remove("/home/admin/up.bin");
        }
        ChunkedUploadOptions o = options(localFile("0123456789"));
        o.proveContent = true;
        qint64 done = 0;
        o.onProgress = [&](qint64 bytes) {
            if ((done += bytes) < 10 || !c.foreignChunk) return;
            std::lock_guard lock(server.state().mutex);
            tree().chunks["/home/admin/up.bin"][1] = "ZZZZ";
        };
        bool merged = false;
        try {
            merged = upload(o) == ChunkedUploadOutcome::Merged;
        } catch (const UploadNotStoredError& e) {
            EXPECT_EQ(e.stored(), "upload_unproven");
        } catch (const ApiError& e) {
            EXPECT_EQ(e.status(), 500);
        }
        EXPECT_EQ(merged, c.merged);
    }
}

TEST_F(ChunkedUploadTest, TheMergeCarriesTheTimeOfTheFileThatWasRead) {
    tree().chunkSize = 4;
    const QString local = localFile("0123456789");
    QFile file(local);
    file.open(QIODevice::ReadWrite);
    file.setFileTime(QDateTime::fromMSecsSinceEpoch(1650000000123, Qt::UTC), QFileDevice::FileModificationTime);
    file.close();
    ChunkedUploadOptions o = options(local);
    o.sendModificationTime = true;
    EXPECT_EQ(upload(o), ChunkedUploadOutcome::Merged);
    EXPECT_EQ(tree().find("/home/admin/up.bin")->mtimeMs, 1650000000123);
}

// The application's record of sent chunks is keyed by server address, and the stand-in's ports come round again:
// records that outlived their test process (in the developer's home, shared by every run) made a later upload skip a
// chunk. Each test process keeps them in a home of its own.
TEST(SentChunkLedgerHome, TestProcessesKeepTheirRecordsInAFreshHome) {
    const QString home = QDir::homePath();
    EXPECT_TRUE(home.startsWith(QDir::tempPath() + QStringLiteral("/vidizovos-test-home-"))) << home.toStdString();
    EXPECT_TRUE(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation).startsWith(home + QLatin1Char('/')));
    QStandardPaths::setTestModeEnabled(true);
    EXPECT_TRUE(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation).startsWith(home + QLatin1Char('/')));
    QStandardPaths::setTestModeEnabled(false);
}

}  // namespace
}  // namespace nas
