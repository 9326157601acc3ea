/*
 * Builds a file's identity from fstat or stat on Unix; elsewhere only a path gives one, with
 * change time, inode and device left at zero.
 */
#include "core/file_identity.h"

#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace nas {

#ifdef Q_OS_UNIX
namespace {

FileIdentity identityOf(const struct stat& st) {
    const auto ns = [](const timespec& t) { return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec; };
    return {qint64(st.st_size), ns(st.st_mtim), ns(st.st_ctim), quint64(st.st_ino), quint64(st.st_dev)};
}

}  // namespace

std::optional<FileIdentity> identityOfHandle(int handle) {
    struct stat st;
    if (::fstat(handle, &st) != 0) return std::nullopt;
    return identityOf(st);
}

std::optional<FileIdentity> identityOfPath(const QString& path) {
    struct stat st;
    // stat follows symbolic links, so a link gives the identity of its target.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return std::nullopt;
    return identityOf(st);
}

// With nowMs 10000 and windowMs 3000 the limit is 7000 ms: a change at 7001 ms counts as recent,
// one at exactly 7000 does not.
bool FileIdentity::changedWithin(qint64 nowMs, qint64 windowMs) const { return ctimeNs > (nowMs - windowMs) * 1'000'000; }
#else
std::optional<FileIdentity> identityOfHandle(int) { return std::nullopt; }

std::optional<FileIdentity> identityOfPath(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists()) return std::nullopt;
    return FileIdentity{info.size(), info.lastModified().toMSecsSinceEpoch() * 1'000'000, 0, 0, 0};
}

bool FileIdentity::changedWithin(qint64, qint64) const { return true; }
#endif

QString FileIdentity::key() const {
    return QStringLiteral("%1|%2|%3|%4|%5").arg(size).arg(mtimeMs()).arg(ctimeNs).arg(inode).arg(device);
}

}  // namespace nas
