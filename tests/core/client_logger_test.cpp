/*
 * Drives ClientLogger over a fake transport and a hand-set clock, then reads the recorded requests
 * back to check what was sent, dropped, shortened or masked. The base address picks the path: with
 * port 7888 entries queue up and go to dev-log in batches, otherwise errors go one by one to
 * client-log. The repeat and rate windows follow the fake clock, but the flush delay runs in real
 * time, so tests that depend on it spin the event loop. The last test checks the masking function
 * directly.
 */
#include "core/client_logger.h"
#include "core/log_redaction.h"
#include "nas_core/api/json/json_parse.h"
#include "support/fake_transport.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

using namespace nas;
using namespace std::chrono_literals;
using nas::test::FakeTransport;
using nas::test::spinFor;
using nas::test::spinUntil;

namespace {

// The logger comes last because its initializer copies transport and its callbacks read base,
// token and now through this. Tests can therefore change those three after construction and the
// logger sees the new values. A copied fixture would still have callbacks pointing at the old one.
struct LoggerFixture {
    QString base = "http://127.0.0.1:7788";
    std::optional<QString> token = QStringLiteral("tok-123");
    qint64 now = 1'000'000;
    std::shared_ptr<FakeTransport> transport = std::make_shared<FakeTransport>();
    ClientLogger logger{ClientLogSession{.baseUrl = [this] { return base; }, .token = [this] { return token; }},
                        ClientLoggerOptions{.flushDelay = 20ms, .transport = transport, .now = [this] { return now; }}};

    // Keeps the order of the calls, so index 0 is the first body sent to that path and back() the
    // latest.
    std::vector<Json> bodies(const QString& path) const {
        std::vector<Json> out;
        for (const auto& call : transport->calls) {
            if (call.target() == path) out.push_back(parseJsonBytes(call.body.value_or(QByteArray())));
        }
        return out;
    }
    std::vector<Json> posted() const { return bodies("/api/v1/system/client-log"); }
    std::vector<Json> batches() const { return bodies("/api/v1/system/dev-log"); }
};

TEST(ClientLogger, PostsEachErrorOnceInFiveMinutes) {
    LoggerFixture f;
    for (int i = 0; i < 3; ++i) f.logger.error("  disk full  ", "files", "at line 3");
    // One millisecond before the window ends the error is still a repeat, and the padded text
    // counts as the same message because it is trimmed. That repeat does not restart the window:
    // one more millisecond is enough for a second post.
    f.now += ClientLogger::kRepeatWindowMs - 1;
    f.logger.error("disk full", "files", "at line 3");
    ASSERT_EQ(f.posted().size(), 1u);
    EXPECT_EQ(f.posted()[0], Json({{"level", "error"}, {"message", "disk full"}, {"route", "files"}, {"detail", "at line 3"}}));
    EXPECT_EQ(f.transport->calls[0].header("authorization"), "Bearer tok-123");
    f.now += 1;
    f.logger.error("disk full", "files", "at line 3");
    EXPECT_EQ(f.posted().size(), 2u);
}

TEST(ClientLogger, ShapesWhatItSends) {
    LoggerFixture f;
    // A blank message is dropped, as is the info line below, so five calls leave three posts.
    f.logger.error("   ", "r");
    f.logger.info("debug line");  // not a development server
    f.logger.error(QString(2500, 'm'), QString(400, 'r'));
    f.logger.error("no route", "");
    f.logger.error("GET /x?token=s3cret&y=1 failed", "Authorization: Bearer abc.def-ghi", "sent Bearer abc.def-ghi");
    const auto posted = f.posted();
    ASSERT_EQ(posted.size(), 3u);
    // Long text is cut, not refused: 2500 characters become 1900 and a route of 400 becomes 300.
    // An empty route or detail leaves its key out altogether.
    EXPECT_EQ(posted[0]["message"].get<std::string>().size(), 1900u);
    EXPECT_EQ(posted[0]["route"].get<std::string>().size(), 300u);
    EXPECT_FALSE(posted[1].contains("route"));
    EXPECT_FALSE(posted[1].contains("detail"));
    EXPECT_EQ(posted[2], Json({{"level", "error"},
                               {"message", "GET /x?token=[redacted]&y=1 failed"},
                               {"route", "Authorization: Bearer [redacted]"},
                               {"detail", "sent Bearer [redacted]"}}));
    for (const auto& call : f.transport->calls) EXPECT_FALSE(call.bodyText().contains("s3cret")) << call.bodyText().toStdString();
}

TEST(ClientLogger, CapsVolumePerMinute) {
    LoggerFixture f;
    // The texts differ, so the repeat rule plays no part: the clock stands still, 30 errors pass
    // and the 31st meets the cap.
    for (int i = 1; i <= 31; ++i) f.logger.error(QString("error %1").arg(i), "r");
    EXPECT_EQ(f.posted().size(), 30u);
    // This opens a new rate window but stays inside the longer repeat window, which is why only
    // "error 32" adds a post.
    f.now += ClientLogger::kRateWindowMs + 1;
    f.logger.error("error 31", "r");  // recorded when it was dropped: still a repeat
    f.logger.error("error 32", "r");
    ASSERT_EQ(f.posted().size(), 31u);
    EXPECT_EQ(f.posted().back()["message"], "error 32");
}

TEST(ClientLogger, DevelopmentServerGetsBatches) {
    LoggerFixture f;
    f.base = "http://127.0.0.1:7888";
    // Nineteen entries only queue and schedule a flush. The twentieth sends the batch at once,
    // without the event loop running, and as an error it joins the batch instead of going to
    // client-log.
    for (int i = 1; i <= 19; ++i) f.logger.info(QString("line %1").arg(i));
    EXPECT_TRUE(f.transport->calls.empty());
    EXPECT_TRUE(f.logger.flushScheduled());
    f.logger.error("twentieth", "r");
    ASSERT_EQ(f.batches().size(), 1u);
    const Json entries = f.batches()[0]["entries"];
    ASSERT_EQ(entries.size(), 20u);
    EXPECT_EQ(entries[0], Json({{"level", "info"}, {"message", "line 1"}, {"app", "full"}, {"platform", "windows"}, {"ts", f.now}, {"route", "debugPrint"}}));
    const auto& call = f.transport->calls[0];
    EXPECT_EQ(call.header("Authorization"), "Bearer tok-123");
    EXPECT_EQ(call.header("content-type"), "application/json");
    EXPECT_EQ(f.logger.queued(), 0);
    EXPECT_TRUE(f.posted().empty());
}

TEST(ClientLogger, FailedBatchStaysQueuedAndIsRetried) {
    LoggerFixture f;
    f.base = "http://127.0.0.1:7888";
    f.token.reset();
    f.logger.info("waiting for a token");
    // 50 ms outlasts the 20 ms flush delay, so a flush has come due and found no token.
    spinFor(50ms);
    EXPECT_TRUE(f.transport->calls.empty());  // no token: kept, retried
    f.token = "tok";
    f.transport->respond(404, "{}");
    // The first call gets the 404 and keeps the entry queued; the second sends the same body again
    // and empties the queue.
    ASSERT_TRUE(spinUntil([&] { return f.transport->calls.size() == 2; }, 2s));
    EXPECT_EQ(f.logger.queued(), 0);
    EXPECT_EQ(f.batches()[0], f.batches()[1]);
}

TEST(ClientLogger, DevelopmentModeNeedsAnExplicitPort7888) {
    // An address without a port does not count as a development server, nor does an empty one.
    for (const auto& [base, dev] : std::vector<std::pair<QString, bool>>{
             {"http://127.0.0.1:7888", true}, {"http://127.0.0.1", false}, {"", false}, {"http://127.0.0.1:7788", false}}) {
        LoggerFixture f;
        f.base = base;
        EXPECT_EQ(f.logger.developmentMode(), dev) << base.toStdString();
    }
}

TEST(ClientLogger, InstalledHandlerForwardsQtMessages) {
    LoggerFixture f;
    f.base = "http://127.0.0.1:7888";
    f.logger.install();
    f.logger.install();  // once only
    qDebug() << "a debug print";
    qWarning() << "a toolkit warning";
    spinFor(50ms);
    ASSERT_EQ(f.batches().size(), 1u);
    const Json entries = f.batches()[0]["entries"];
    // A handler installed twice over would have doubled these two entries. Both messages share one
    // batch because they are logged before the event loop can run the flush.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0]["route"], "debugPrint");
    EXPECT_EQ(entries[1]["level"], "error");
    // "default" is the name of Qt's default logging category, which qWarning uses here; the debug
    // line gets the route "debugPrint" instead.
    EXPECT_EQ(entries[1]["route"], "default");
}

// Parameter names match whole and in any letter case, and stay readable; only the value is
// replaced, up to the next "&", "#" or space. In the first row the comma ends the bearer value, so
// ", next" survives.
TEST(LogRedaction, MasksBearerAndSecretParameterValues) {
    const struct {
        const char* text;
        const char* redacted;
    } cases[] = {
        {"bearer eyJ.a-b_c, next", "bearer [redacted], next"},
        {"/api?x=1&token=abc#f", "/api?x=1&token=[redacted]#f"},
        {"no secrets here", "no secrets here"},
        {"GET http://127.0.0.1:1/s?sign=ab12&expires=99", "GET http://127.0.0.1:1/s?sign=[redacted]&expires=99"},
        {"/a?access_token=x1&refresh_token=x2&id=7", "/a?access_token=[redacted]&refresh_token=[redacted]&id=7"},
        {"/a?api_key=k&apikey=k&apiKey=k&key=k", "/a?api_key=[redacted]&apikey=[redacted]&apiKey=[redacted]&key=[redacted]"},
        {"/a?auth=u&password=p&X-Amz-Signature=s&sig=s", "/a?auth=[redacted]&password=[redacted]&X-Amz-Signature=[redacted]&sig=[redacted]"},
        {"/a?TOKEN=x&Client_Secret=y", "/a?TOKEN=[redacted]&Client_Secret=[redacted]"},
        {"failed: http://h/x?token=t1 then http://h/y?sign=a.b.c", "failed: http://h/x?token=[redacted] then http://h/y?sign=[redacted]"},
        // Names that only contain a secret word, and empty values, stay as they are.
        {"/a?monkey=1&design=2&tokens=3&keyword=4&token=", "/a?monkey=1&design=2&tokens=3&keyword=4&token="},
    };
    for (const auto& c : cases) EXPECT_EQ(redactSecrets(QString::fromUtf8(c.text)), QString::fromUtf8(c.redacted)) << c.text;
}

}  // namespace
