// Large video answers are decoded and read on a worker thread, after the response hook, without stalling the loop.
#include "nas_core/api/models/video_items.h"
#include "nas_core/api/off_thread_call.h"
#include "nas_core/api/video_large_lists.h"
#include "nas_core/api/video_server_fixture.h"
#include "support/fake_transport.h"
#include "support/run_task.h"
#include "testserver/data/video_library.h"

#include <QThread>

#include <atomic>

namespace nas::test {
namespace {

using VideoOffThread = VideoServerTest;

// Checks how a large answer moves between threads: the response hook runs on the caller's thread,
// a worker then parses and reads the JSON, and the result or the exception comes back through the
// awaited task. The fixture tests do this over HTTP, while the error test feeds prepared bodies
// through a fake transport.
TEST_F(VideoOffThread, HookRunsOnTheCallersThreadBeforeTheWorkerReads) {
    std::atomic<bool> hookSeen{false};
    QThread* hookThread = nullptr;
    auto client = clientFor(server.tokenFor(QStringLiteral("viewer")), [&](const ApiResponse&) {
        hookThread = QThread::currentThread();
        hookSeen = true;
    });
    // Atomic because the worker writes it while the test's thread owns it; runTask blocks, so the
    // captured locals outlive the read.
    std::atomic<QThread*> readThread{nullptr};
    std::atomic<bool> hookBeforeRead{false};
    const auto count = runTask(callOffThread(*client, ApiRequest::get("/api/v1/video/list").query("limit", 50), [&](const Json& object) {
        readThread = QThread::currentThread();
        // Samples the flag at the moment of reading. Looking at hookSeen after the call would not
        // show which came first.
        hookBeforeRead = hookSeen.load();
        return VideoListResponse::fromJson(object).items.size();
    }));
    EXPECT_EQ(count, 50u);
    EXPECT_EQ(hookThread, QThread::currentThread());
    EXPECT_NE(readThread.load(), QThread::currentThread());
    EXPECT_TRUE(hookBeforeRead);
}

TEST_F(VideoOffThread, UnauthorisedAnswerRaisesAfterTheHookAndNeverReaches) {
    // Zero is no HTTP status, so a hook that was not called fails the last check.
    qint64 hookStatus = 0;
    auto client = clientFor(QStringLiteral("expired-token"), [&](const ApiResponse& r) { hookStatus = r.status(); });
    try {
        runTask(client->videoList(std::nullopt, 24));
        FAIL() << "no error";
    } catch (const ApiError& e) {
        EXPECT_TRUE(e.isUnauthorized());
    }
    EXPECT_EQ(hookStatus, 401);
}

TEST(VideoOffThreadErrors, ReadErrorsComeBackToTheCaller) {
    FakeClient fake;
    // The item has an id and nothing else, so reading the record fails on the worker.
    fake.transport->respond(200, R"({"items":[{"id":"x"}]})");
    EXPECT_THROW(runTask(fake.client.videoList(std::nullopt, 24)), RecordTypeError);
    fake.transport->respond(200, R"({"name":"N","items":"none"})");
    EXPECT_THROW(runTask(videoJpActorWorksOffThread(fake.client, QStringLiteral("N"))), RecordTypeError);
    // A missing items member counts as an empty list, whereas one of the wrong type, as above, is
    // an error.
    fake.transport->respond(200, R"({"name":"N"})");
    const auto empty = runTask(videoJpActorWorksOffThread(fake.client, QStringLiteral("N")));
    EXPECT_TRUE(empty.items.empty());
    EXPECT_EQ(empty.answer.value("name", ""), "N");
    // A body that is not JSON gives an empty answer instead of an exception.
    fake.transport->respond(200, "not json");
    EXPECT_TRUE(runTask(videoJpActorWorksOffThread(fake.client, QStringLiteral("N"))).answer.empty());
    EXPECT_EQ(fake.transport->calls[0].target(), QStringLiteral("/api/v1/video/list?limit=24"));
}

// Both large answers arrive whole; how long they stall the event loop is measured by bench_video_list.
TEST_F(VideoOffThread, ReadsTwoThousandItemsOfEachLargeList) {
    const auto works = runTask(videoJpActorWorksOffThread(*viewer, QString::fromUtf8(testserver::VideoLibrary::kBigPerformer)));
    EXPECT_EQ(works.items.size(), 2000u);
    const auto page = runTask(viewer->videoList(QStringLiteral("lib-jp"), 2000));
    EXPECT_EQ(page.items.size(), 2000u);
}

}  // namespace
}  // namespace nas::test
