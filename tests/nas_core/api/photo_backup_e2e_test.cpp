/*
 * Walks one phone backup through a test server in the order a client would: ask by size, ask by
 * digest, then commit the totals. The size step narrows down which files need hashing, since a
 * size the server does not hold cannot be a duplicate.
 */
#include "nas_core/api/models/photo_backup.h"
#include "nas_core/api/models/photo_items.h"
#include "photo_server_fixture.h"

#include <QCryptographicHash>

namespace nas {
namespace {

using PhotoBackupEndToEnd = test::PhotoServerTest;

TEST_F(PhotoBackupEndToEnd, SizesThenDigestsThenCommit) {
    const PhotoItem held = run(client->photoTimeline(1)).items.at(0);
    const qint64 unknownSize = 7;

    // Without an md5 nothing can be matched, so the held size appears in neither list and only 7
    // is absent.
    const auto sizes = run(client->photoBackupCheckContent({.items = {{.size = held.size}, {.size = unknownSize}}}));
    EXPECT_EQ(sizes.absent.toVector(), std::vector<qint64>{unknownSize});
    EXPECT_TRUE(sizes.matched.isEmpty());
    EXPECT_GE(sizes.scanned, 1);

    // The stand-in's digest of a stored item is the MD5 of its id.
    const QString digest = QString::fromLatin1(QCryptographicHash::hash(held.id.toUtf8(), QCryptographicHash::Md5).toHex());
    // Both entries share the held size, so only the digest can tell them apart.
    const auto digests = run(client->photoBackupCheckContent(
        {.items = {{.size = held.size, .md5 = digest}, {.size = held.size, .md5 = QString(32, '0')}}}));
    EXPECT_EQ(digests.matched.toVector(), std::vector<QString>{digest});
    EXPECT_GE(digests.hashed, 1);

    const auto commit = run(client->photoBackupCommit({.total = 5, .uploaded = 3, .skipped = 2, .bytes = 4096}));
    EXPECT_EQ(commit.job.source, "mobile");
    EXPECT_EQ(commit.job.uploaded, 3);
    EXPECT_EQ(commit.job.bytes, 4096);
}

}  // namespace
}  // namespace nas
