// The light HTTP client, the plain JSON GET and saving a server file, against the stand-in.
#include "features/music/shell/compat/download_remote_file.h"
#include "features/music/shell/compat/http_util.h"
#include "features/music/shell/compat/lite_http_client.h"
#include "music_fixture.h"

#include <QDir>
#include <QFileInfo>

namespace nas::test {
namespace {

using music::LiteHttpClient;
using music::LiteHttpError;
using music::LiteHttpErrorType;

class MusicHttpTest : public MusicServerTest {
protected:
    QString url(const QString& path) const { return server.baseUrl() + path; }

    // The type of the error `task` ends with; none when it succeeds.
    template <class T>
    std::optional<LiteHttpErrorType> errorOf(QCoro::Task<T> task) {
        // Only LiteHttpError is caught; an exception of another type escapes and fails the test.
        try {
            runTask(std::move(task));
        } catch (const LiteHttpError& e) {
            return e.type();
        }
        return std::nullopt;
    }
    // Reads the whole body.
    static QCoro::Task<QByteArray> readAll(music::LiteHttpResponse response) {
        // The response is taken by value, so the coroutine keeps its own copy while it is
        // suspended.
        QByteArray all;
        while (true) {
            QCoro::Task<std::optional<QByteArray>> reading = response.data->next();
            const std::optional<QByteArray> chunk = co_await std::move(reading);
            // The end of the body is a missing chunk; an empty one would just add nothing.
            if (!chunk) break;
            all += *chunk;
        }
        co_return all;
    }
};

TEST_F(MusicHttpTest, AStallIsAConnectionErrorAndACancelIsACancel) {
    LiteHttpClient client;
    // Limits that a busy machine's answers stay well within, and stalls far beyond them.
    client.setTimeouts(std::chrono::seconds(2), std::chrono::seconds(2));
    server.addKnob({.pathRegex = "/stall-head", .stallHeadMs = 60000});
    EXPECT_EQ(errorOf(client.get(url("/stall-head"))), LiteHttpErrorType::connectionError);

    server.addKnob({.pathRegex = "/stall-body", .stallBodyMs = 60000});
    // The head arrives in time, so get succeeds with 200 and the stall shows only when the body is
    // read.
    const auto response = runTask(client.get(url("/stall-body")));
    EXPECT_EQ(response.statusCode, 200);
    EXPECT_EQ(errorOf(readAll(response)), LiteHttpErrorType::connectionError);

    // Cancelled while the body stalls: a cancel, never a connection error.
    auto token = std::make_shared<music::CancelToken>();
    LiteHttpClient patient;
    const auto held = runTask(patient.get(url("/stall-body"), {}, token));
    // The cancel has to be scheduled before the read, because runTask does not return until the
    // read has ended; it fires 50 ms into the stall.
    QTimer::singleShot(50, token.get(), &music::CancelToken::cancel);
    EXPECT_EQ(errorOf(readAll(held)), LiteHttpErrorType::cancel);
    // A token stays cancelled, so a new request made with it ends as a cancel too.
    EXPECT_EQ(errorOf(patient.get(url("/stall-body"), {}, token)), LiteHttpErrorType::cancel);

    // The client goes while a body is read: the reader ends with a connection error.
    auto closing = std::make_unique<LiteHttpClient>();
    const auto orphan = runTask(closing->get(url("/stall-body")));
    // A QCoro task starts running when it is called, so the read is already waiting for a chunk
    // when the client is destroyed.
    auto reading = readAll(orphan);
    closing.reset();
    EXPECT_EQ(errorOf(std::move(reading)), LiteHttpErrorType::connectionError);
}

TEST_F(MusicHttpTest, RefusesRedirectsOtherSchemesAndBadStatuses) {
    LiteHttpClient client;
    // The target lies on the same server, so following the redirect would leave a recorded request
    // for the health path.
    server.addKnob({.pathRegex = "/moved", .status = 302, .headers = {{"Location", server.baseUrl().toStdString() + "/api/v1/health"}}});
    const auto moved = runTask(client.get(url("/moved")));
    EXPECT_EQ(moved.statusCode, 302);  // answered as it is, not followed
    EXPECT_EQ(requestsTo("/api/v1/health").size(), 0u);

    EXPECT_EQ(errorOf(client.get("file:///etc/passwd")), LiteHttpErrorType::connectionError);
    server.addKnob({.pathRegex = "/gone", .status = 404, .body = "{}"});
    try {
        runTask(client.get(url("/gone")));
        // Without this line a get that returned normally would skip the catch block and the test
        // would pass.
        ADD_FAILURE() << "a 404 was accepted";
    } catch (const LiteHttpError& e) {
        EXPECT_EQ(e.type(), LiteHttpErrorType::badResponse);
        ASSERT_TRUE(e.response());
        EXPECT_EQ(e.response()->statusCode, 404);
    }
    const LiteHttpError quoted(QStringLiteral("failed: http://127.0.0.1/api/v1/music/compat/stream?path=a&token=sesame-123"),
                               LiteHttpErrorType::connectionError);
    // A message can quote a URL with the token in its query; the printed text must leave the token
    // out but keep the error type.
    EXPECT_FALSE(quoted.toString().contains("sesame-123"));
    EXPECT_TRUE(quoted.toString().contains("connectionError"));
}

TEST_F(MusicHttpTest, HttpUtilReadsUtf8WithoutACharsetAndNeverThrows) {
    struct Case {
        const char* name;
        std::string contentType;
        std::string body;
        QString expected;
    };
    // The two cases pull in opposite directions. The single byte E9 is é in Latin-1 but not valid
    // UTF-8 by itself, so the second passes only if the declared charset is obeyed, and the first
    // only if UTF-8 is assumed when none is declared.
    const Case cases[] = {
        {"no charset: UTF-8", "application/json", "{\"t\":\"\xe5\x9f\x8e\xe5\xb8\x82 caf\xc3\xa9\"}", QStringLiteral("城市 café")},
        {"declared Latin-1", "application/json; charset=ISO-8859-1", "{\"t\":\"caf\xe9\"}", QStringLiteral("café")},
    };
    int n = 0;
    for (const auto& c : cases) {
        // Each case gets its own path, /text-0 and then /text-1, so the knob of an earlier case
        // cannot answer for it.
        const std::string path = "/text-" + std::to_string(n++);
        server.addKnob({.pathRegex = path, .status = 200, .body = c.body, .contentType = c.contentType});
        const music::HttpResult result = runTask(music::HttpUtil::get(url(QString::fromStdString(path))));
        EXPECT_EQ(result.statusCode, 200) << c.name;
        ASSERT_TRUE(result.data) << c.name;
        EXPECT_EQ(jsonString((*result.data)["t"]), c.expected) << c.name;
    }
    server.addKnob({.pathRegex = "/not-json", .status = 200, .body = "<html>", .contentType = "text/html"});
    // A 200 whose body is not JSON counts as no answer and leaves the status empty, while the 404
    // below is passed on as a status.
    EXPECT_FALSE(runTask(music::HttpUtil::get(url("/not-json"))).statusCode);
    server.addKnob({.pathRegex = "/missing", .status = 404, .body = "{\"message\":\"no\"}"});
    EXPECT_EQ(runTask(music::HttpUtil::get(url("/missing"))).statusCode, 404);
    EXPECT_FALSE(runTask(music::HttpUtil::get("ftp://127.0.0.1/x")).statusCode);
    music::HttpUtil::setTimeout(std::chrono::milliseconds(200));
    server.addKnob({.pathRegex = "/slow", .stallHeadMs = 3000});
    // The limit of 200 ms runs out long before the 3000 ms stall ends.
    EXPECT_FALSE(runTask(music::HttpUtil::get(url("/slow"))).statusCode);
    music::HttpUtil::setTimeout(music::HttpUtil::kTimeout);
}

TEST(MusicDownloadNameTest, NamesThatCannotBeFilesAreRefused) {
    struct Case {
        const char* path;
        const char* name;
    };
    // The last segment is the name, with backslashes as separators too. Windows device names are
    // refused in either case and with an extension, as in lpt1.txt, but console.mp3 only begins
    // like one and is kept. Names ending in a dot or a space are refused as well.
    const Case cases[] = {
        {"/music/a/Song.mp3", "Song.mp3"},  {"/music/a\\b\\Song.mp3", "Song.mp3"}, {"/music/a/", "a"},
        {"\\", ""},                         {"/music/..", ""},                    {"/music/.", ""},
        {"/music/CON", ""},                 {"/music/lpt1.txt", ""},               {"/music/a<b.mp3", ""},
        {"/music/a:b.mp3", ""},             {"/music/what?.mp3", ""},              {"/music/trail.", ""},
        {"/music/trail ", ""},              {"/music/tab\there.mp3", ""},          {"", ""},
        {"/music/console.mp3", "console.mp3"},
    };
    for (const auto& c : cases) EXPECT_EQ(music::downloadFileNameOf(QString::fromUtf8(c.path)), QString::fromUtf8(c.name)) << c.path;
}

TEST_F(MusicHttpTest, SavesAServerFileOnlyWhenItIsWhole) {
    music::setMusicDownloadFolder(folder.path());
    const QString path = pathOf(0);
    const QString target = QDir(folder.path()).filePath(path.section(u'/', -1));
    ASSERT_TRUE(runTask(music::downloadRemoteFile(path)));
    EXPECT_EQ(fileBytes(target), audioOf(0));
    const auto sent = requestsTo("/api/v1/files/download");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].header("Authorization"), "Bearer " + session->token()->toStdString());

    // A refusal and a cut body keep the earlier copy and leave no part file.
    writeFile(target, "earlier copy");
    server.addKnob({.pathRegex = "/api/v1/files/download", .status = 403, .body = "{}"});
    EXPECT_FALSE(runTask(music::downloadRemoteFile(path)));
    // The 403 knob has to go first, or it could answer the next download too.
    server.clearKnobs();
    // No error status is set here, so the early end of the body is what has to be noticed.
    server.addKnob({.pathRegex = "/api/v1/files/download", .body = std::string(8000, 'a'), .cutBody = true});
    EXPECT_FALSE(runTask(music::downloadRemoteFile(path)));
    EXPECT_EQ(fileBytes(target), "earlier copy");
    EXPECT_FALSE(QFileInfo::exists(target + ".part"));

    // Refused names send nothing.
    server.clearRequests();
    for (const QString bad : {"\\", "/music/..", "/music/NUL.mp3"}) EXPECT_FALSE(runTask(music::downloadRemoteFile(bad)));
    EXPECT_TRUE(requestsTo("/api/v1/files/download").empty());
    music::setMusicDownloadFolder({});
}

}  // namespace
}  // namespace nas::test
