/*
 * Runs the local folder scan on real temporary trees and compares the entries it returns: their
 * order, their fields, and which files are left out by links, the temporary suffix and the
 * filters. A root that is missing or a folder that cannot be read must end the scan with an error
 * instead of a shorter list.
 */
#include "features/sync/engine/io_sync_fs.h"
#include "nas_core/i18n.h"
#include "support/run_task.h"
#include "sync_fixture.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace nas {
namespace {

using test::LocalTree;
using test::runTask;

QStringList pathsOf(const std::vector<SyncLocalEntry>& entries) {
    QStringList out;
    for (const auto& e : entries) out.push_back(e.path);
    return out;
}

std::vector<SyncLocalEntry> scan(const QString& root, const QStringList& exclude = {}, const SyncFilterConfig& f = {},
                                 const QStringList& include = {}) {
    return runTask(IoSyncFs().scan(root, exclude, f, include));
}

TEST(SyncScan, ListsRegularFilesSortedByCodeUnitsWithSizeAndTime) {
    LocalTree t;
    t.write("a/b", "12345", 1700000000123);
    t.write("a.b", "x");
    t.write("B", "");
    t.write("a/Z/deep.txt", "deep");
    t.write("\u00e9t\u00e9.txt", "u");
    const auto entries = scan(t.root() + "/");  // a trailing separator on the root changes nothing
    // Paths are compared as whole strings by code unit: "B" (0x42) precedes "a" (0x61), "a.b"
    // precedes "a/..." because "." is 0x2E and "/" is 0x2F, and "é" (0xE9) comes last.
    EXPECT_EQ(pathsOf(entries), (QStringList{"B", "a.b", "a/Z/deep.txt", "a/b", "\u00e9t\u00e9.txt"}));
    const auto st = statLocal(t.path("a/b"));
    ASSERT_TRUE(st);
    EXPECT_EQ(entries[3], (SyncLocalEntry{"a/b", 5, 1700000000123, st->changeNs, st->inode}));
    EXPECT_NE(entries[3].inode, 0u);
    // The change time and the inode are part of the entry and of its equality, but are not written
    // to its JSON.
    EXPECT_EQ(entries[3].toJson().dump(), R"({"path":"a/b","size":5,"mtimeMs":1700000000123})");
}

TEST(SyncScan, SkipsLinksTemporaryFilesAndFilteredEntries) {
    LocalTree t;
    t.write("keep.txt", "k");
    t.write("photos/a.jpg", "j");
    t.write("photos/tmp/b.jpg", "j");
    t.write(".hidden/c.txt", "h");
    t.write(QStringLiteral("doc.txt") + kSyncTempSuffix, "partial");
    t.write("notes.synctmp", "a file of the user's that merely ends like a temporary one");
    t.write("inner/file.txt", "i");
    ASSERT_TRUE(QFile::link(t.path("keep.txt"), t.path("link.txt")));
    ASSERT_TRUE(QFile::link(t.path("inner"), t.path("linkdir")));
    EXPECT_EQ(pathsOf(scan(t.root())), (QStringList{".hidden/c.txt", "inner/file.txt", "keep.txt", "notes.synctmp", "photos/a.jpg", "photos/tmp/b.jpg"}));
    const auto filter = SyncFilterConfig{}.copyWith({.excludeHidden = true});
    // The include list admits only "photos" and "keep.txt", so "inner" and "notes.synctmp" drop
    // out; the exclude list then still removes "photos/tmp" from inside an included folder.
    EXPECT_EQ(pathsOf(scan(t.root(), {"photos/tmp"}, filter, {"photos", "keep.txt"})), (QStringList{"keep.txt", "photos/a.jpg"}));
}

TEST(SyncScan, MissingRootFailsWithItsPath) {
    LocalTree t;
    try {
        scan(t.path("absent"));
        FAIL() << "no error";
    } catch (const SyncFsError& e) {
        EXPECT_EQ(e.path(), t.path("absent"));
        EXPECT_EQ(e.code(), sync_code::folderMissing);
    }
}

TEST(SyncScan, UnreadableFolderFailsTheWholeScan) {
    // Permission bits do not keep root from reading, so the expected error would not come.
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every folder";
    LocalTree t;
    t.write("locked/a.txt", "x");
    QFile::setPermissions(t.path("locked"), QFileDevice::Permissions());
    EXPECT_THROW(scan(t.root()), SyncFsError);
    // The owner's rights are given back so that the folder can be read and deleted again.
    QFile::setPermissions(t.path("locked"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

}  // namespace
}  // namespace nas
