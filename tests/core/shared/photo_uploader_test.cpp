/*
 * Runs PhotoUploader against a real test server and checks what is sent, how answers are read, and
 * how failures are worded. Most tests use an in-process server whose recorded requests can be
 * inspected and whose answers can be replaced by a knob. The last test starts the server as a
 * separate process and measures the client's peak memory while a large file is uploaded.
 */
#include "core/display_labels.h"
#include "core/photo_uploader.h"
#include "nas_core/api/errors.h"
#include "nas_core/i18n.h"
#include "support/live_server.h"
#include "support/run_task.h"

#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <iostream>

namespace nas {
namespace {

using namespace std::chrono_literals;
using test::runTask;

class PhotoUploaderTest : public test::LiveServerTest {
protected:
    // The target is a callback, so address and token are read when the uploader asks for them, not
    // when it is built. Tests call upload on the temporary this returns inside the same expression
    // that runs the task, so the uploader outlives the task.
    PhotoUploader uploader(std::chrono::milliseconds stall = PhotoUploader::kStallTimeout) {
        return PhotoUploader([this] { return PhotoUploader::Target{server.baseUrl(), token}; }, stall);
    }
    // Turns a failed upload into the text a user would see. Only the client's Error types are
    // caught; another exception escapes and fails the test, and a successful upload returns a
    // marker that matches no expected text.
    QString failure(QCoro::Task<QString> task) {
        try {
            runTask(std::move(task));
        } catch (const Error& e) {
            return errorMessageOf(e);  // what the user is told
        }
        return QStringLiteral("<no failure>");
    }
};

TEST_F(PhotoUploaderTest, UploadsBytesAndReturnsTheStoredPath) {
    signInAdmin();
    const QString path = runTask(uploader().upload("\xFF\xD8 jpeg bytes", "a b+c.jpg", "lib-1"));
    EXPECT_EQ(path, "/photos/family/upload/a b+c.jpg");
    const auto request = server.requests().back();
    // The file name is form-encoded here: a space becomes "+" and a real plus becomes %2B, so the
    // server can tell them apart.
    EXPECT_EQ(request.target, "/api/v1/photo/upload?libraryId=lib-1&fileName=a+b%2Bc.jpg");
    EXPECT_EQ(request.header("content-type"), "application/x-brimnas-upload");
    EXPECT_EQ(request.header("authorization"), "Bearer " + token->toStdString());
    // The body is the raw bytes with no multipart wrapping; the name and library travel in the
    // query instead.
    EXPECT_EQ(request.body, "\xFF\xD8 jpeg bytes");
}

TEST_F(PhotoUploaderTest, AnswerHandling) {
    signInAdmin();
    // Only status 200 counts as success: 201 fails even though its body has a path. A 200 answer
    // without a path, or with an empty body, falls back to the file name that was sent.
    const struct {
        int status;
        const char* body;
        QString result;  // a path, or the failure as the user is told it: the status, then the server's own words marked as its, else the status alone
    } cases[] = {
        {200, "", "x.jpg"},
        {200, R"({"path":"/photos/2024/a.jpg"})", "/photos/2024/a.jpg"},
        {200, R"({"ok":true})", "x.jpg"},
        {201, R"({"path":"/p"})", tr("error.refused", {{"status", "201"}})},
        {500, "disk full", afterSentence(tr("error.server", {{"status", "500"}}), tr("error.serverSaid", {{"words", "disk full"}}))},
        {500, R"({"code":"full","message":"disk full"})", afterSentence(tr("error.server", {{"status", "500"}}), tr("error.serverSaid", {{"words", "disk full"}}))},
        {502, "<html>bad gateway</html>", tr("error.server", {{"status", "502"}})},
    };
    for (const auto& c : cases) {
        // Removes the previous row's knob, so that only this row's answer can match.
        server.clearKnobs();
        server.addKnob({.pathRegex = "/api/v1/photo/upload", .status = c.status, .body = c.body});
        if (c.status == 200) EXPECT_EQ(runTask(uploader().upload("b", "x.jpg", "lib-1")), c.result) << c.body;
        else EXPECT_EQ(failure(uploader().upload("b", "x.jpg", "lib-1")), c.result) << c.body;
    }
    server.clearKnobs();
    // Valid JSON that is not an object is a format failure, unlike an object that merely lacks the
    // path.
    server.addKnob({.pathRegex = "/api/v1/photo/upload", .status = 200, .body = "[1]"});
    EXPECT_THROW(runTask(uploader().upload("b", "x.jpg", "lib-1")), FormatError);
}

TEST_F(PhotoUploaderTest, SignedOutFailsBeforeAnyRequest) {
    // No sign-in came first, so there is no token, and the upload must stop before it reaches the
    // server.
    EXPECT_EQ(failure(uploader().upload("b", "x.jpg", "lib-1")), tr("error.notSignedIn"));
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(PhotoUploaderTest, AStalledServerFailsTheUploadInsteadOfHanging) {
    signInAdmin();
    server.addKnob({.pathRegex = "/api/v1/photo/upload", .stallHeadMs = 3000});
    // The server holds its answer for 3000 ms while the uploader gives up after 300 ms. The 10 s
    // limit is only there to end the test if the uploader does not.
    EXPECT_THROW(runTask(uploader(300ms).upload("bytes", "x.jpg", "lib-1"), 10s), TransportError);
}

// Reads the process's peak resident memory in kB from Linux's /proc: "VmHWM:  20480 kB" gives
// 20480. Returns -1 where the file or the line is missing.
qint64 peakRssKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').front().toLongLong();
    return -1;
}

// The server runs in a process of its own here, so that only the client's memory is measured.
TEST(PhotoUploaderStreaming, LargeFileStreamsWithoutHoldingItInMemory) {
    // Listening on port 0 lets the system pick a free port. The probe must close before the server
    // can bind the same one.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const int port = probe.serverPort();
    probe.close();
    QProcess server;
    server.start(QStringLiteral(TESTSERVER_BINARY), {"--host", "127.0.0.1", "--port", QString::number(port)});
    ASSERT_TRUE(server.waitForStarted());
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(port);
    ApiClient api(base, HttpTransport::create(5s), []() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; });
    // A started process is not yet listening, so the health check is repeated until it succeeds.
    ASSERT_TRUE(test::spinUntil([&] {
        try {
            runTask(api.healthCheck());
            return true;
        } catch (const std::exception&) {
            return false;
        }
    }));
    runTask(api.authBootstrap(Json{{"username", "root"}, {"password", "root-pass"}}));
    const QString token = jsonString(runTask(api.authLogin(Json{{"username", "root"}, {"password", "root-pass"}}))["token"]);

    QTemporaryDir dir;
    const QString path = dir.filePath("big.jpg");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // One 1 MiB block is written 300 times, so preparing the file does not itself need 300 MB
        // of memory. The scope closes the file before it is uploaded.
        const QByteArray block(1 << 20, 'p');
        for (int i = 0; i < 300; ++i) file.write(block);
    }
    QFile::resize(path, 300ll << 20);
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly)) clear.write("5");  // resets the peak to the current size
    // QFile buffers the write, so closing is what gets the reset to the kernel before the first
    // reading.
    clear.close();
    const qint64 before = peakRssKb();
    PhotoUploader uploader([&] { return PhotoUploader::Target{base, token}; });
    EXPECT_EQ(runTask(uploader.uploadFile(path, "big.jpg", "lib-1"), 120s), "/photos/family/upload/big.jpg");
    const qint64 growthMb = (peakRssKb() - before) / 1024;
    std::cout << "[ figure ] peak memory grew by " << growthMb << " MB for a 300 MB streamed upload\n";
    // Holding the whole 300 MB file would go far past this limit; 64 MB leaves room for buffers
    // and allocator noise.
    EXPECT_LT(growthMb, 64);
    server.kill();
    // Waits for the child to end before its QProcess is destroyed.
    server.waitForFinished();
}

}  // namespace
}  // namespace nas
