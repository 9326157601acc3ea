/*
 * Tests the loop that fetches face clusters, or the faces of one cluster, page by page and joins
 * them into one list. Replies are queued on a fake transport, and the recorded calls show how many
 * requests went out and with which cursor. Paging begins at cursor 0 and ends on an empty page, on
 * a cursor that is missing, unreadable or not above the one just sent, or at 10,000 items. An
 * optional callback sees the items kept from a page before the next one is handled.
 */
#include "nas_core/api/face_paging.h"
#include "nas_core/api/models/photo_faces.h"
#include "photo_test_fixtures.h"

#include <QUrlQuery>

namespace nas {
namespace {

// A page of `count` clusters numbered from `first`, with an optional next cursor.
QByteArray clusterPage(int first, int count, std::optional<Json> nextCursor) {
    Json items = Json::array();
    for (int i = 0; i < count; ++i) items.push_back({{"id", "c" + std::to_string(first + i)}, {"size", 1}});
    Json page = {{"items", items}};
    // std::nullopt leaves the key out, while Json(nullptr) writes an explicit null; the cases
    // below test both.
    if (nextCursor) page["nextCursor"] = *nextCursor;
    return QByteArray::fromStdString(page.dump());
}

QString sentCursor(const test::RecordedCall& call) { return QUrlQuery(QUrl(call.uri)).queryItemValue("cursor"); }

struct PagingCase {
    const char* name;
    std::vector<std::pair<int, std::optional<Json>>> pages;  // page sizes with their next cursor
    std::size_t expectedItems;
    std::size_t expectedRequests;
};

TEST(PhotoFacePaging, StopsOnEmptyPagesBadCursorsAndTheCap) {
    // The rule that a cursor must grow keeps a repeating server from causing an endless loop. In
    // that case the first reply moves the cursor from 0 to 1000, the second offers 1000 again, and
    // paging ends with 1005 items after 2 requests. " +7 " is read as 7 and followed, whereas
    // twenty nines exceed 64 bits and count as no cursor.
    const PagingCase cases[] = {
        {"empty first page", {{0, Json("1000")}}, 0, 1},
        {"missing cursor", {{3, std::nullopt}}, 3, 1},
        {"null cursor", {{3, Json(nullptr)}}, 3, 1},
        {"cursor not above the one sent", {{1000, Json("1000")}, {5, Json("1000")}}, 1005, 2},
        {"cursor zero", {{4, Json("0")}}, 4, 1},
        {"cursor not a number", {{4, Json("abc")}}, 4, 1},
        {"empty cursor", {{4, Json("")}}, 4, 1},
        {"cursor with blanks and sign", {{2, Json(" +7 ")}, {2, std::nullopt}}, 4, 2},
        {"cursor too large", {{2, Json("99999999999999999999")}}, 2, 1},
        {"growing cursors until an empty page", {{1000, Json("1000")}, {1000, Json("2000")}, {0, Json("3000")}}, 2000, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::FakeClient fake;
        int first = 0;
        for (const auto& [count, cursor] : c.pages) {
            fake.transport->respond(200, clusterPage(first, count, cursor));
            // Ids run on across pages, so the index check at the end catches lost, repeated or
            // reordered items.
            first += count;
        }
        const auto all = test::runTask(PhotoFacePaging::photoFaceClustersAll(fake.client));
        EXPECT_EQ(all.size(), c.expectedItems);
        EXPECT_EQ(fake.transport->calls.size(), c.expectedRequests);
        EXPECT_EQ(sentCursor(fake.transport->calls.at(0)), "0");
        for (std::size_t i = 0; i < all.size(); ++i) EXPECT_EQ(all[i].id, "c" + QString::number(i));
    }
}

TEST(PhotoFacePaging, TenFullPagesEndWithoutAnEleventhRequest) {
    test::FakeClient fake;
    // An eleventh page is queued so that a request beyond the cap would get an answer and show up
    // in the count. The tenth page does offer cursor 10000, but ten pages of 1000 have already
    // reached the limit.
    for (int page = 0; page < 11; ++page) fake.transport->respond(200, clusterPage(page * 1000, 1000, Json(std::to_string((page + 1) * 1000))));
    const auto all = test::runTask(PhotoFacePaging::photoFaceClustersAll(fake.client));
    EXPECT_EQ(all.size(), 10000u);
    ASSERT_EQ(fake.transport->calls.size(), 10u);
    EXPECT_EQ(fake.transport->calls[9].target(), "/api/v1/photo/faces/clusters?limit=1000&cursor=9000");
}

TEST(PhotoFacePaging, CapCutsTheLastPageAndTheCallbackSeesOnlyWhatWasKept) {
    test::FakeClient fake;
    // 9 pages of 1000 and one of 500 make 9,500; the next page of 1000 adds only 500.
    int first = 0;
    for (int page = 0; page < 9; ++page, first += 1000) fake.transport->respond(200, clusterPage(first, 1000, Json(std::to_string(first + 1000))));
    // A page shorter than the requested 1000 does not end the paging; only the cursor and the item
    // count do. The cap therefore counts items, not requests, and this run needs eleven.
    fake.transport->respond(200, clusterPage(first, 500, Json("9500")));
    fake.transport->respond(200, clusterPage(first + 500, 1000, Json("10500")));
    std::vector<std::size_t> seen;
    QString lastPageFirstId;
    // The callback gets the last page after it has been cut, so it sees 500 items starting at
    // c9500, not the 1000 that arrived.
    const auto all = test::runTask(PhotoFacePaging::photoFaceClustersAll(fake.client, [&](const std::vector<PhotoFaceClusterItem>& items) {
        seen.push_back(items.size());
        lastPageFirstId = items.front().id;
    }));
    EXPECT_EQ(all.size(), 10000u);
    EXPECT_EQ(all.back().id, "c9999");
    EXPECT_EQ(fake.transport->calls.size(), 11u);
    ASSERT_EQ(seen.size(), 11u);
    EXPECT_EQ(seen.back(), 500u);
    EXPECT_EQ(lastPageFirstId, "c9500");
}

TEST(PhotoFacePaging, AFailingPageFailsTheWholeCallAfterEarlierCallbacks) {
    test::FakeClient fake;
    fake.transport->respond(200, clusterPage(0, 1000, Json("1000")));
    fake.transport->respond(503, R"({"code":"busy","message":"try later"})");
    int callbacks = 0;
    // The first page has already reached the callback when the 503 arrives. A caller that shows
    // pages early must be ready for the whole call to fail afterwards.
    EXPECT_THROW(test::runTask(PhotoFacePaging::photoFaceClustersAll(fake.client, [&](const auto&) { ++callbacks; })), ApiError);
    EXPECT_EQ(callbacks, 1);

    // The cluster has no size, so a malformed page also fails the call instead of being skipped.
    fake.transport->respond(200, R"({"items":[{"id":"c1"}]})");
    EXPECT_THROW(test::runTask(PhotoFacePaging::photoFaceClustersAll(fake.client)), RecordTypeError);
}

TEST(PhotoFacePaging, FacesOfOneClusterPageWithTheirOwnRequest) {
    test::FakeClient fake;
    const Json face = {{"id", "f1"}, {"photoId", "p1"}, {"path", "/a.jpg"}, {"takenAt", 1}, {"score", 0.9}};
    Json page1 = {{"items", Json::array()}, {"nextCursor", "1000"}};
    // The same face fills the page 1000 times and all copies count, since paging does not remove
    // duplicates. The second reply repeats cursor 1000, which ends the loop at 1001.
    for (int i = 0; i < 1000; ++i) page1["items"].push_back(face);
    fake.transport->respond(200, QByteArray::fromStdString(page1.dump()));
    fake.transport->respond(200, QByteArray::fromStdString(Json{{"items", Json::array({face})}, {"nextCursor", "1000"}}.dump()));
    const auto all = test::runTask(PhotoFacePaging::photoFacesAll(fake.client, "c 1"));
    EXPECT_EQ(all.size(), 1001u);
    ASSERT_EQ(fake.transport->calls.size(), 2u);
    EXPECT_EQ(fake.transport->calls[0].target(), "/api/v1/photo/faces?id=c+1&limit=1000&cursor=0");
    EXPECT_EQ(fake.transport->calls[1].target(), "/api/v1/photo/faces?id=c+1&limit=1000&cursor=1000");
}

}  // namespace
}  // namespace nas
