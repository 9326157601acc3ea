#include "features/sync/engine/sync_local_entry.h"

#include <QFile>
#include <QDateTime>
#include <QFileInfo>
#include <QDir>
#include <QStandardPaths>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace nas {

std::optional<SyncFileStat> statLocal(const QString& path) {
#ifdef Q_OS_UNIX
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return std::nullopt;
    SyncFileStat out;
    out.regular = S_ISREG(st.st_mode);
    out.size = st.st_size;
    out.mtimeMs = qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
    out.changeNs = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    out.inode = quint64(st.st_ino);
    return out;
#else
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink()) return std::nullopt;
    SyncFileStat out;
    out.regular = info.isFile() && !info.isSymLink() && !info.isJunction();
    out.size = info.size();
    out.mtimeMs = info.lastModified().toMSecsSinceEpoch();
    out.changeNs = info.metadataChangeTime().toMSecsSinceEpoch() * 1000000;
    return out;
#endif
}

bool moveFileToTrash(const QString& path) {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // Qt creates the home trash only inside an existing data folder; without one it would trash into the working folder.
    QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
#endif
    return QFile::moveToTrash(path);
}

}  // namespace nas
