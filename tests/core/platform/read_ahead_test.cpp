/*
 * Checks the two halves of reading ahead: listing the file spans of the loaded code, and bringing
 * files back into the system's page cache. The second half writes a file, pushes it out of the
 * cache, calls readAhead and then counts the resident pages until all are back.
 */
#include "core/platform/read_ahead.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

using namespace nas;

namespace {

// How many of the file's pages are in the system's file cache.
qint64 cachedPages(const QString& path, qint64 size) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    // Mapping a file does not read it, so the count does not itself fill the cache.
    void* map = ::mmap(nullptr, size_t(size), PROT_READ, MAP_SHARED, fd, 0);
    ::close(fd);
    if (map == MAP_FAILED) return -1;
    const long page = ::sysconf(_SC_PAGESIZE);
    // One byte per page, rounded up so that a partial last page has its entry.
    std::vector<unsigned char> resident(size_t((size + page - 1) / page));
    ::mincore(map, size_t(size), resident.data());
    ::munmap(map, size_t(size));
    // Only the lowest bit of each byte tells whether the page is resident.
    return std::count_if(resident.begin(), resident.end(), [](unsigned char r) { return r & 1; });
}

}  // namespace

// The spans name the test program itself and the libraries it runs on, each inside its file.
TEST(ReadAhead, TheLoadedCodeSpansLieInTheProgramAndItsLibraries) {
    const std::vector<FileSpan> spans = loadedCodeSpans();
    const QByteArray self = QFile::encodeName(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath());
    bool sawSelf = false, sawQtCore = false;
    for (const FileSpan& span : spans) {
        SCOPED_TRACE(span.path.toStdString());
        const QFileInfo file(QFile::decodeName(span.path));
        ASSERT_TRUE(file.isFile());
        EXPECT_GT(span.length, 0);
        // Offset and length are checked together, since a span could start inside the file and
        // still run past its end.
        EXPECT_LE(span.offset + span.length, file.size());
        sawSelf = sawSelf || file.canonicalFilePath() == QFile::decodeName(self);
        sawQtCore = sawQtCore || file.fileName().startsWith(QLatin1String("libQt6Core.so"));
    }
    EXPECT_TRUE(sawSelf);
    EXPECT_TRUE(sawQtCore);
}

// A file dropped from the cache is read back into it; a file that is not there is skipped.
TEST(ReadAhead, BringsAFileBackIntoTheCacheAndSkipsMissingOnes) {
    // Made under the working folder, as the system's temporary folder is often held in memory,
    // where pages cannot be dropped.
    QTemporaryDir dir(QDir::currentPath() + QStringLiteral("/read-ahead-XXXXXX"));
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("code.bin"));
    const qint64 size = 4 << 20;
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(size, 'x'));
        file.flush();
        // The advice below drops only clean pages, so the data must reach the disk first.
        ASSERT_EQ(::fsync(file.handle()), 0);
        ::posix_fadvise(file.handle(), 0, 0, POSIX_FADV_DONTNEED);
    }
    if (cachedPages(path, size) > 0) GTEST_SKIP() << "this file system keeps every file in memory";

    // A length of 0 stands for the whole file, as the page count below requires.
    readAhead({{"/nonexistent/read-ahead", 0, 0}, {QFile::encodeName(path), 0, 0}});

    const qint64 pages = size / ::sysconf(_SC_PAGESIZE);
    // Polled for up to 20 seconds, so the pages need not be in when readAhead returns. With
    // 4096-byte pages, 4 MiB makes 1024 of them.
    EXPECT_TRUE(QTest::qWaitFor([&] { return cachedPages(path, size) == pages; }, 20000)) << cachedPages(path, size) << " of " << pages;
}
