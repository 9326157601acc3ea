/*
 * Checks how the answers of the files calls are read from JSON and written back. A test starts
 * from a good fixture, and the shared helpers write it back unchanged or try copies of it with one
 * place altered. A change names that place by JSON pointer: nullopt removes the member, a Json
 * value replaces or adds it, so a missing member and a null one are tested apart.
 */
#include "record_read_check.h"

#include "nas_core/api/models/files.h"

namespace nas {
namespace {

using test::expectAccepted;
using test::expectRefused;
using test::expectRoundTrip;
using test::fixture;

// The second root has a number as its kind on purpose, to show that the type of this member is not
// checked.
const Json kRoots = fixture(R"({"home":"/home/u","roots":[{"path":"/home/u","label":"Home","kind":"home"},
                                 {"path":"/mnt/d","label":"D","kind":3}]})");

TEST(FilesRecords, RootsKeepKindAsAnyValue) {
    const auto r = FilesRootsResponse::fromJson(kRoots);
    ASSERT_EQ(r.roots.size(), 2u);
    EXPECT_EQ(r.roots[0].kind, "home");
    EXPECT_EQ(r.roots[1].kind, 3);
    expectRoundTrip<FilesRootsResponse>(kRoots);
    // Null is a valid kind as well, and a member the record does not know is no error.
    expectAccepted<FilesRootsResponse>(kRoots, {{"/roots/0/kind", Json(nullptr)}, {"/extra", Json(1)}});
    // The other members are strict: a required string may be neither missing nor null, and an
    // array element must be an object.
    expectRefused<FilesRootsResponse>(kRoots, {{"/home", std::nullopt}, {"/home", Json(nullptr)}, {"/roots", Json("x")},
                                               {"/roots/1/label", std::nullopt}, {"/roots/1", Json(7)}});
}

// An unset cursor is written as null, so the fixture's null survives the round trip. On reading, a
// missing cursor is accepted like a null one, but a number is refused, just as 0 is not taken for
// false in "dir".
TEST(FilesRecords, ListWritesNullCursorAndRefusesBadItems) {
    const Json list = fixture(R"({"path":"/d","items":[{"name":"a","dir":true},{"name":"b.txt","dir":false}],"nextCursor":null})");
    const auto r = FilesListResponse::fromJson(list);
    EXPECT_FALSE(r.nextCursor.has_value());
    EXPECT_TRUE(r.items[0].dir);
    expectRoundTrip<FilesListResponse>(list);
    expectAccepted<FilesListResponse>(list, {{"/nextCursor", std::nullopt}, {"/nextCursor", Json("c2")}});
    expectRefused<FilesListResponse>(list, {{"/items/1/dir", Json(0)}, {"/items/0/name", Json(5)}, {"/nextCursor", Json(2)},
                                            {"/path", Json(nullptr)}});
}

// The elements of "done" are tested late: the 5 passes fromJson and throws only when at(1) asks
// for it. Entries of "failed" are tested while reading, so a bad one refuses the whole answer.
TEST(FilesRecords, OpResultTestsDoneElementsOnlyWhenUsed) {
    const Json result = fixture(R"({"done":["/a",5],"failed":[{"path":"/b","error":"busy"}],"trashedTo":"/.trash"})");
    const auto r = FilesOpResult::fromJson(result);
    EXPECT_EQ(r.done.at(0), QStringLiteral("/a"));
    EXPECT_THROW(r.done.at(1), RecordTypeError);
    EXPECT_EQ(r.failed.at(0).error, QStringLiteral("busy"));
    // Late testing covers the elements only; "done" itself must be present and an array.
    expectRefused<FilesOpResult>(result, {{"/failed/0/error", Json(nullptr)}, {"/done", std::nullopt}, {"/done", Json::object()}});

    // Unlike the cursor of a listing, an unset trashedTo is left out and not written as null.
    Json withoutTrash = result;
    withoutTrash.erase("trashedTo");
    EXPECT_FALSE(FilesOpResult::fromJson(withoutTrash).toJson().contains("trashedTo"));
}

TEST(FilesRecords, SmallAnswers) {
    expectRoundTrip<FilesMkdirResponse>(fixture(R"({"path":"/d/new"})"));
    expectRoundTrip<FilesRenameResponse>(fixture(R"({"path":"/d/b","from":"/d/a"})"));
    expectRefused<FilesRenameResponse>(fixture(R"({"path":"/d/b","from":"/d/a"})"), {{"/from", std::nullopt}});
    const Json chunk = fixture(R"({"ok":true,"uploadId":"u1","index":3,"size":1024})");
    expectRoundTrip<FilesChunkResponse>(chunk);
    // No conversion between JSON types: 3.0 is not an integer even though it is whole, 1 is not
    // true, and "1024" is not a number.
    expectRefused<FilesChunkResponse>(chunk, {{"/index", Json(3.0)}, {"/ok", Json(1)}, {"/size", Json("1024")}});
    const Json merge = fixture(R"({"ok":true,"path":"/c.mp4","size":99,"skipped":false})");
    expectRoundTrip<FilesMergeResponse>(merge);
    expectRefused<FilesMergeResponse>(merge, {{"/skipped", std::nullopt}, {"/size", Json(99.5)}});
}

TEST(FilesRecords, OpLogsRequireEveryMember) {
    const Json logs = fixture(R"({"items":[{"id":"1","uid":"u1","username":"ann","action":"upload","status":"ok",
        "path":"/a","detail":"","ip":"127.0.0.1","createdAt":1700000000}],"total":1,"limit":50,"offset":0})");
    const auto r = FilesOpLogListResponse::fromJson(logs);
    EXPECT_EQ(r.items.at(0).createdAt, 1700000000);
    expectRoundTrip<FilesOpLogListResponse>(logs);
    // An empty detail is fine, as the fixture shows, but null does not count as empty.
    expectRefused<FilesOpLogListResponse>(logs, {{"/items/0/detail", Json(nullptr)}, {"/items/0/ip", Json(nullptr)},
                                                 {"/items/0/createdAt", Json(5.0)}, {"/total", std::nullopt}});
}

TEST(FilesRecords, CheckSessionIdIsOptionalAndLeftOutWhenUnset) {
    const Json check = fixture(R"({"path":"/c.mp4","exists":false,"uploadId":"u1","uploaded":[0,2],"chunkSize":4194304,"sessionId":"s9"})");
    const auto r = FilesCheckResponse::fromJson(check);
    EXPECT_EQ(r.uploaded.toVector(), (std::vector<qint64>{0, 2}));
    EXPECT_EQ(r.sessionId, QStringLiteral("s9"));
    expectRoundTrip<FilesCheckResponse>(check);
    // Missing and null both read as unset and both are written without the key. A null therefore
    // does not come back as null, which is why these two copies stay out of the round-trip check.
    for (const auto& change : {test::Mutation{"/sessionId", std::nullopt}, test::Mutation{"/sessionId", Json(nullptr)}}) {
        const auto unset = FilesCheckResponse::fromJson(test::mutated(check, change));
        EXPECT_FALSE(unset.sessionId.has_value());
        EXPECT_FALSE(unset.toJson().contains("sessionId"));
    }
    // Being optional does not loosen the type: a sessionId that is present and not null must be a
    // string.
    expectRefused<FilesCheckResponse>(check, {{"/uploaded", std::nullopt}, {"/chunkSize", Json(4194304.0)},
                                              {"/exists", Json("false")}, {"/sessionId", Json(9)}});
}

}  // namespace
}  // namespace nas
