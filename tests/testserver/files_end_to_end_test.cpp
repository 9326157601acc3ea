/*
 * Exercises the file routes of the test server, mostly as bob: browsing and organising, path
 * limits, chunked upload with ranged download, and thumbnails. Typed calls go through ApiClient,
 * while live.get fetches raw answers where the bytes, status or a header matter. Each test starts
 * its own LiveServer, and withState reaches into that server's data to change a setting or pick an
 * entry.
 */
#include "live_server.h"

#include "nas_core/api/models/files.h"
#include "testserver/data/photo_library.h"
#include "testserver/file_tree.h"

#include <QImage>

namespace nas {
namespace {

using test::LiveServer;
using test::runTask;
using test::statusOf;

TEST(FilesEndToEnd, BrowseAndOrganise) {
    LiveServer live;
    ASSERT_TRUE(live.started);
    const ApiClient bob = live.clientFor(QStringLiteral("bob"));

    const auto roots = runTask(bob.filesRoots());
    EXPECT_EQ(roots.home, QStringLiteral("/home/bob"));
    ASSERT_EQ(roots.roots.size(), 3u);
    // The order of the roots is part of the check: the share comes second.
    EXPECT_EQ(roots.roots[1].kind, "share");

    // One call creates both "a b" and "c", so missing parents are made on the way. The space also
    // tests that paths survive encoding.
    EXPECT_EQ(runTask(bob.filesMkdir({.path = QStringLiteral("/home/bob/a b/c")})).path, QStringLiteral("/home/bob/a b/c"));
    const auto listed = runTask(bob.filesList(QStringLiteral("/home/bob/a b")));
    ASSERT_EQ(listed.items.size(), 1u);
    EXPECT_EQ(listed.items[0].name, QStringLiteral("c"));
    EXPECT_TRUE(listed.items[0].dir);

    const auto renamed = runTask(bob.filesRename({.path = QStringLiteral("/home/bob/a b/c"), .name = QStringLiteral("d")}));
    EXPECT_EQ(renamed.path, QStringLiteral("/home/bob/a b/d"));
    EXPECT_EQ(renamed.from, QStringLiteral("/home/bob/a b/c"));

    // The search ignores case: README finds readme.txt.
    const Json found = runTask(bob.filesSearch(QStringLiteral("README")));
    ASSERT_EQ(found.at("items").size(), 1u);
    EXPECT_EQ(found["items"][0]["path"], "/share/docs/readme.txt");
    EXPECT_TRUE(runTask(bob.filesIndex()).contains("taskId"));

    FilesDeleteBody doomed;
    // One path exists and one does not. The call as a whole still succeeds and reports each path
    // under done or failed.
    doomed.paths = {QStringLiteral("/home/bob/a b"), QStringLiteral("/home/bob/missing")};
    const auto deleted = runTask(bob.filesDelete(doomed));
    EXPECT_EQ(deleted.done.toVector(), std::vector<QString>{QStringLiteral("/home/bob/a b")});
    ASSERT_EQ(deleted.failed.size(), 1u);
    EXPECT_EQ(deleted.failed[0].path, QStringLiteral("/home/bob/missing"));

    const auto logs = runTask(bob.filesOpLogs(QStringLiteral("bob"), QStringLiteral("delete"), QStringLiteral("ok"), std::nullopt, 0));
    // The failed delete of the missing path is left out by the "ok" filter, so one entry remains.
    ASSERT_EQ(logs.total, 1);
    EXPECT_EQ(logs.items[0].path, QStringLiteral("/home/bob/a b"));
    EXPECT_EQ(logs.limit, 50);
}

// Tells two refusals apart: 403 for a well-formed path or action the user has no right to, 400 for
// a path or name that is itself unacceptable.
TEST(FilesEndToEnd, PathsOutsideTheUsersFoldersAreRefused) {
    LiveServer live;
    ASSERT_TRUE(live.started);
    const ApiClient bob = live.clientFor(QStringLiteral("bob"));
    EXPECT_EQ(statusOf(bob.filesList(QStringLiteral("/home/root"))), 403);
    // Resolved, this would be /etc. It is refused for its form, although it starts with bob's own
    // folder.
    EXPECT_EQ(statusOf(bob.filesList(QStringLiteral("/home/bob/../../../etc"))), 400);
    EXPECT_EQ(statusOf(bob.filesMkdir({.path = QStringLiteral("/home/root/x")})), 403);
    EXPECT_EQ(statusOf(bob.filesRename({.path = QStringLiteral("/share/docs/readme.txt"), .name = QStringLiteral("../x")})), 400);
    // Bob may rename things inside his home, but not the home folder itself.
    EXPECT_EQ(statusOf(bob.filesRename({.path = QStringLiteral("/home/bob"), .name = QStringLiteral("x")})), 403);
    EXPECT_EQ(statusOf(bob.filesOpLogs(QStringLiteral("root"), std::nullopt, std::nullopt, std::nullopt, 0)), 403);
    EXPECT_EQ(statusOf(live.clientFor(QStringLiteral("root")).filesList(QStringLiteral("/home/bob"))), 0);
}

TEST(FilesEndToEnd, ChunkedUploadResumesThenRangedDownload) {
    LiveServer live;
    ASSERT_TRUE(live.started);
    // Chunks of four bytes let a 12-byte file need several. This has to be set before filesCheck,
    // which tells the client the size to cut by.
    live.withState([](testserver::ServerState& s) { s.slot<testserver::FileTree>().chunkSize = 4; });
    const ApiClient bob = live.clientFor(QStringLiteral("bob"));
    const QString path = QStringLiteral("/home/bob/up/日记 1.bin");
    // The length is given because the data holds a zero byte, at which a plain C string would end.
    const QByteArray data("0123456789\x00\xff", 12);

    auto check = runTask(bob.filesCheck({.path = path, .size = data.size()}));
    EXPECT_FALSE(check.exists);
    ASSERT_EQ(check.chunkSize, 4);
    EXPECT_TRUE(check.uploaded.isEmpty());
    // Rounds up, so a short last chunk would be counted too: (12 + 4 - 1) / 4 = 3.
    const qint64 total = (data.size() + check.chunkSize - 1) / check.chunkSize;

    // The first chunk, then a "restart": the server reports what it holds.
    const auto first = runTask(bob.filesChunk(data.left(4), 0, path, total));
    EXPECT_EQ(first.size, 4);
    // The upload id matches the one from the check, so the same path and size lead back to the
    // same upload.
    EXPECT_EQ(first.uploadId, check.uploadId);
    check = runTask(bob.filesCheck({.path = path, .size = data.size()}));
    EXPECT_EQ(check.uploaded.toVector(), std::vector<qint64>{0});
    // Only one of three chunks is there, so merging is refused with a conflict and the upload can
    // go on.
    EXPECT_EQ(statusOf(bob.filesMerge({.path = path, .total = total, .size = data.size()})), 409);

    for (qint64 i = 1; i < total; ++i) runTask(bob.filesChunk(data.mid(i * 4, 4), i, path, total));
    const auto merged = runTask(bob.filesMerge({.path = path, .total = total, .size = data.size(), .mtimeMs = 1700000000123.0}));
    EXPECT_TRUE(merged.ok);
    EXPECT_FALSE(merged.skipped);
    EXPECT_TRUE(runTask(bob.filesCheck({.path = path, .size = data.size()})).exists);
    // Merging again once the file exists is not an error; the answer says it was skipped, which
    // makes a retry harmless to the client.
    EXPECT_TRUE(runTask(bob.filesMerge({.path = path, .total = total, .size = data.size()})).skipped);

    const QString target = QStringLiteral("/api/v1/files/download?path=") + QString::fromLatin1(QUrl::toPercentEncoding(path));
    EXPECT_EQ(live.get(QStringLiteral("bob"), target).body(), data);
    // Both ends of the range are included: 9-11 is three bytes, the digit 9, the zero byte and
    // 0xff, the same as data.mid(9).
    const auto part = live.get(QStringLiteral("bob"), target, {{QStringLiteral("range"), QStringLiteral("bytes=9-11")}});
    EXPECT_EQ(part.status(), 206);
    EXPECT_EQ(part.body(), data.mid(9));
}

TEST(FilesEndToEnd, MergeRefusesChunksOfTheWrongSize) {
    LiveServer live;
    ASSERT_TRUE(live.started);
    const ApiClient bob = live.clientFor(QStringLiteral("bob"));
    const QString path = QStringLiteral("/home/bob/short.bin");
    runTask(bob.filesChunk(QByteArray("abc"), 0, path, 1));
    // Three bytes were sent but four are claimed. The merge must fail and, as the next check
    // shows, leave no file behind.
    EXPECT_EQ(statusOf(bob.filesMerge({.path = path, .total = 1, .size = 4})), 400);
    EXPECT_FALSE(runTask(bob.filesCheck({.path = path, .size = 3})).exists);
    // Chunk numbers start at 0, so with a total of 1 the only valid number is 0.
    EXPECT_EQ(statusOf(bob.filesChunk(QByteArray("x"), 1, path, 1)), 400);
}

TEST(FilesEndToEnd, ThumbnailsAndLibraryPhotosAreRealImages) {
    LiveServer live;
    ASSERT_TRUE(live.started);
    struct Case {
        const char* target;
        int width;
        const char* format;
    };
    const Case cases[] = {
        {"/api/v1/files/thumb?path=%2Fshare%2Fdocs%2Freadme.txt&size=200", 200, "JPEG"},
        {"/api/v1/files/thumb?path=%2Fshare%2Fdocs%2Freadme.txt&size=64", 64, "JPEG"},
    };
    for (const auto& c : cases) {
        const auto answer = live.get(QStringLiteral("bob"), QString::fromLatin1(c.target));
        ASSERT_EQ(answer.status(), 200) << c.target;
        // Naming the format makes other image types fail to decode. The image is then null with
        // width 0, and the width check fails.
        const QImage image = QImage::fromData(answer.body(), c.format);
        EXPECT_EQ(image.width(), c.width) << c.target;
    }
    EXPECT_EQ(live.get(QStringLiteral("bob"), QStringLiteral("/api/v1/files/thumb?path=%2Fshare%2Fnone.jpg&size=64")).status(), 404);

    // A photo of the library keeps its shape.
    const auto photo = live.withState([](testserver::ServerState& s) {
        for (const auto& e : s.slot<testserver::PhotoLibrary>().items)
            if (e.mediaKind == "image" && e.mime == "image/jpeg") return e;
        return testserver::PhotoEntry{};
    });
    ASSERT_FALSE(photo.path.empty());
    const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(QString::fromStdString(photo.path)));
    const QImage thumb = QImage::fromData(live.get(QStringLiteral("bob"), QStringLiteral("/api/v1/files/thumb?path=") + encoded +
                                                                              QStringLiteral("&size=120")).body(), "JPEG");
    EXPECT_EQ(thumb.width(), 120);
    // Multiplying first keeps the integer division useful: a 4000 by 3000 photo gives 120 * 3000 /
    // 4000 = 90, while 3000 / 4000 alone would be 0.
    EXPECT_EQ(thumb.height(), 120 * photo.height / photo.width);
    // Every user may open the library's originals, at their own size.
    const QImage original = QImage::fromData(live.get(QStringLiteral("bob"), QStringLiteral("/api/v1/files/download?path=") + encoded).body(), "JPEG");
    EXPECT_EQ(original.width(), photo.width);
}

}  // namespace
}  // namespace nas
