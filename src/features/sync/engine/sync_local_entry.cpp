#include "features/sync/engine/sync_local_entry.h"

#include <QFile>
#include <QDateTime>
#include <QFileInfo>
#include <QDir>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>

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

namespace {

#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
// The trash records where a file came from (its .trashinfo's "Path=", absolute or from the top of its volume):
// `from` there becomes `to`, which shares its folder with it, so that a restore puts the file at `to`.
void recordTrashOrigin(const QString& inTrash, const QString& from, const QString& to) {
    qsizetype common = 0;
    while (common < from.size() && common < to.size() && from[common] == to[common]) ++common;
    common = from.lastIndexOf(u'/', common - 1) + 1;
    const QByteArray fromTail = "/" + QUrl::toPercentEncoding(from.mid(common), "/");
    const QByteArray toTail = "/" + QUrl::toPercentEncoding(to.mid(common), "/");
    const QFileInfo trashed(inTrash);
    const QString infoPath = trashed.dir().absoluteFilePath(QStringLiteral("../info/") + trashed.fileName() + QStringLiteral(".trashinfo"));
    QFile info(infoPath);
    if (!info.open(QIODevice::ReadOnly)) return;
    QList<QByteArray> lines = info.readAll().split('\n');
    info.close();
    bool changed = false;
    for (QByteArray& line : lines)
        if (line.startsWith("Path=") && line.endsWith(fromTail)) {
            line = line.chopped(fromTail.size()) + toTail;
            changed = true;
        }
    if (!changed) return;
    QSaveFile out(infoPath);
    if (out.open(QIODevice::WriteOnly) && out.write(lines.join('\n')) >= 0) out.commit();
}
#endif

}  // namespace

bool moveFileToTrash(const QString& path, const QString& restoredTo) {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // Qt creates the home trash only inside an existing data folder; without one it would trash into the working folder.
    QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    QString inTrash;
    if (!QFile::moveToTrash(path, &inTrash)) return false;
    if (!restoredTo.isEmpty() && restoredTo != path) recordTrashOrigin(inTrash, QFileInfo(path).absoluteFilePath(), QFileInfo(restoredTo).absoluteFilePath());
    return true;
#else
    return QFile::moveToTrash(path);
#endif
}

}  // namespace nas
