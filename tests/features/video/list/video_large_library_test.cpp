// The stand-in's large generated library: rows made by position in name order, counted without being made, and
// items asked for by id (detail, art) only within its size.
#include "features/video/list/video_list_query.h"
#include "nas_core/api/client.h"
#include "nas_core/api/models/video_items.h"
#include "nas_core/api/models/video_libraries.h"
#include "support/page_fixture.h"
#include "testserver/data/video_large_library.h"
#include "testserver/server_state.h"

#include <gtest/gtest.h>

#include <mutex>

namespace nas::test {
namespace {

// Pages through a generated library of 1000 items by way of the real client and checks its ends,
// its count and its single items. SetUp adds the library to the test server's state, and pageOf()
// then sends one list request built with videoListOptions(). Ids carry the position, from
// huge-000000 to huge-000999.
class VideoLargeLibraryTest : public SignedInPageTest {
protected:
    const QString libraryId = QString::fromLatin1(testserver::kVideoLargeLibraryId);

    void SetUp() override {
        SignedInPageTest::SetUp();
        // The state is changed under its own mutex, after the base SetUp.
        std::lock_guard lock(server.state().mutex);
        testserver::addVideoLargeLibrary(server.state(), 1000);
    }
    VideoListResponse pageOf(qint64 limit, const std::optional<QString>& cursor, const char* order = "asc") {
        VideoListQuery query;
        query.sortOrder = QString::fromLatin1(order);
        return runTask(session->client().videoList(libraryId, limit, videoListOptions({.libraryId = libraryId}, query, cursor)));
    }
};

TEST_F(VideoLargeLibraryTest, PagesComeByPositionToTheEndAndTheCountNeedsNoRows) {
    const VideoListResponse first = pageOf(24, std::nullopt);
    ASSERT_EQ(first.items.size(), 24u);
    EXPECT_EQ(first.items.front().id, "huge-000000");
    EXPECT_EQ(first.items.front().libraryId, libraryId);
    EXPECT_EQ(first.nextCursor, QStringLiteral("24"));
    // Starting at 984, only 1000 − 984 = 16 of the 24 rows asked for remain, and a page that
    // reaches the end carries no next cursor.
    const VideoListResponse last = pageOf(24, QStringLiteral("984"));
    ASSERT_EQ(last.items.size(), 16u);
    EXPECT_EQ(last.items.back().id, "huge-000999");
    EXPECT_FALSE(last.nextCursor);
    EXPECT_EQ(pageOf(5, std::nullopt, "desc").items.front().id, "huge-000999");

    const VideoListCountResponse counts = runTask(session->client().videoListCount(libraryId));
    EXPECT_EQ(counts.total, 1000);
    EXPECT_EQ(runTask(session->client().videoItem(QStringLiteral("huge-000500"))).title, "Vault Reel 000500");
    // Positions start at 0, so 1000 is the first id outside the library.
    EXPECT_THROW(runTask(session->client().videoItem(QStringLiteral("huge-001000"))), ApiError) << "beyond the library's size";
    // The library must also appear in the ordinary library list, not just answer when asked by id.
    bool listed = false;
    for (const auto& library : runTask(session->client().videoLibraryList()).items) listed = listed || library.id == libraryId;
    EXPECT_TRUE(listed);
}

}  // namespace
}  // namespace nas::test
