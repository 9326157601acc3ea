#include "live_server.h"
#include "nas_core/api/models/files.h"
#include "nas_core/api/models/transfer.h"

namespace nas {
namespace {

using test::LiveServer;
using test::runTask;
using test::statusOf;

TEST(TransferEndToEnd, SessionFollowsTheUploadAndItsControls) {
    LiveServer live;
    ASSERT_TRUE(live.started);
    const ApiClient bob = live.clientFor(QStringLiteral("bob"));
    const QString path = QStringLiteral("/home/bob/movie.mp4");

    const auto begun = runTask(bob.transferBegin({.id = QStringLiteral("t-1"), .path = path, .size = 6, .totalChunks = 2,
                                                  .origin = QStringLiteral("desktop"), .device = QStringLiteral("pc")}));
    const auto session = TransferSession::fromJson(begun.session.json());
    EXPECT_EQ(session.state, QStringLiteral("pending"));
    EXPECT_EQ(session.direction, QStringLiteral("upload"));
    EXPECT_EQ(session.name, QStringLiteral("movie.mp4"));
    EXPECT_EQ(statusOf(bob.transferBegin({.id = QStringLiteral("t-1"), .path = path, .size = 6, .totalChunks = 2})), 409);

    EXPECT_EQ(runTask(bob.filesCheck({.path = path, .size = 6})).sessionId, QStringLiteral("t-1"));
    runTask(bob.filesChunk(QByteArray("abc"), 0, path, 2, QStringLiteral("t-1")));

    auto listed = runTask(bob.transferSessions());
    ASSERT_EQ(listed.total, 1);
    auto current = TransferSession::fromJson(listed.items.at(0).json());
    EXPECT_EQ(current.state, QStringLiteral("active"));
    EXPECT_EQ(current.transferred, 3);
    EXPECT_EQ(current.doneChunks.toVector(), std::vector<qint64>{0});
    auto stats = TransferStats::fromJson(listed.stats.json());
    EXPECT_EQ(stats.active, 1);
    EXPECT_EQ(stats.activeBytes, 6);
    EXPECT_GT(stats.speedBps, 0);

    EXPECT_EQ(runTask(bob.transferPause({.id = QStringLiteral("t-1")})).affected, 1);
    EXPECT_EQ(TransferStats::fromJson(runTask(bob.transferSessions()).stats.json()).paused, 1);
    EXPECT_EQ(runTask(bob.transferResume({.id = QStringLiteral("t-1")})).affected, 1);
    EXPECT_EQ(runTask(bob.transferResume({.id = QStringLiteral("t-1")})).affected, 0);  // not paused any more
    runTask(bob.filesChunk(QByteArray("def"), 1, path, 2, QStringLiteral("t-1")));
    runTask(bob.filesMerge({.path = path, .total = 2, .size = 6}));
    EXPECT_TRUE(runTask(bob.transferFinish({.id = QStringLiteral("t-1")})).ok);

    listed = runTask(bob.transferSessions());
    current = TransferSession::fromJson(listed.items.at(0).json());
    EXPECT_EQ(current.state, QStringLiteral("done"));
    EXPECT_TRUE(current.finishedAt.has_value());
    EXPECT_EQ(runTask(bob.transferCancel({.id = QStringLiteral("t-1")})).affected, 0);  // finished stays finished
    EXPECT_EQ(runTask(bob.transferPrune()).at("affected"), 1);
    EXPECT_EQ(runTask(bob.transferSessions()).total, 0);
}

TEST(TransferEndToEnd, OthersCannotControlASession) {
    LiveServer live;
    ASSERT_TRUE(live.started);
    const ApiClient bob = live.clientFor(QStringLiteral("bob"));
    live.createUserForTest(QStringLiteral("eve"));
    runTask(bob.transferBegin({.id = QStringLiteral("t-2"), .path = QStringLiteral("/home/bob/x"), .size = 1, .totalChunks = 1}));
    EXPECT_EQ(statusOf(live.clientFor(QStringLiteral("eve")).transferCancel({.id = QStringLiteral("t-2")})), 403);
    EXPECT_EQ(statusOf(bob.transferCancel({.id = QStringLiteral("nope")})), 404);
    EXPECT_EQ(runTask(live.clientFor(QStringLiteral("root")).transferCancel({.id = QStringLiteral("t-2")})).affected, 1);
}

}  // namespace
}  // namespace nas
