/*
 * Puts a downloaded file in place below a root folder: it makes the parent folders, creates a
 * temporary file beside the target, sends the old version to the trash and renames the new one
 * over it. The methods exist twice: on Unix they work relative to a folder descriptor that
 * prepare() opens and the destructor closes, elsewhere they use paths that are checked against the
 * root again before the steps. The calls must come as prepare(), openTemp(), commit(). Two flags
 * tell the destructor whether a temporary file is left to remove.
 */
#include "features/sync/engine/sync_download_target.h"

#include "features/sync/engine/sync_download.h"
#include "features/sync/engine/sync_local_entry.h"
#include "features/sync/engine/sync_path_guard.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace nas {
namespace {

// "a/b/c.txt" gives "a" and "b". A plain "c.txt" gives an empty list, which makes the root itself
// the parent folder.
QStringList parentSegments(const QString& rel) {
    QStringList segments = rel.split(u'/');
    segments.removeLast();
    return segments;
}

#ifdef Q_OS_UNIX

// Reads errno for the message, so it has to follow the failed system call directly.
[[noreturn]] void failErrno(const QString& what, const QString& path) {
    throw SyncFsError(QStringLiteral("%1 %2: %3").arg(what, path, QString::fromLocal8Bit(std::strerror(errno))), path);
}

// Opens the root (which may itself be a link), then each folder below it relative to its parent without
// following links, creating missing ones when asked. -1 with errno set on failure.
int openFolders(const QString& root, const QStringList& segments, bool create) {
    // One descriptor is held at a time: each child is opened through its parent, which is then
    // closed. The caller owns the one returned.
    int fd = ::open(QFile::encodeName(root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (const QString& segment : segments) {
        if (fd < 0) return -1;
        const QByteArray name = QFile::encodeName(segment);
        // An existing name is accepted here whatever it is; the open below then fails if it is a
        // link or not a folder.
        if (create && ::mkdirat(fd, name.constData(), 0777) != 0 && errno != EEXIST) {
            // close() may overwrite errno, which the caller needs for its message.
            const int error = errno;
            ::close(fd);
            errno = error;
            return -1;
        }
        const int next = ::openat(fd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        const int error = errno;
        ::close(fd);
        errno = error;
        fd = next;
    }
    return fd;
}

// Whether the folders below the root still lead, without links, to the folder opened as `fd`.
bool stillLeadsTo(const QString& root, const QStringList& segments, int fd) {
    // Opened without creating, so a folder that was moved away is not made anew and counts as a
    // mismatch. Device and inode decide: if "docs" was renamed and a new "docs" put in its place,
    // `fd` still means the old one and the result is false.
    const int again = openFolders(root, segments, false);
    if (again < 0) return false;
    struct stat a, b;
    const bool same = ::fstat(again, &a) == 0 && ::fstat(fd, &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
    ::close(again);
    return same;
}

#endif

}  // namespace

// The name is taken from the member `_rel`, since the parameter has been moved from by then; this
// relies on `_rel` being declared before `_name`. Trailing separators are cut so that joined paths
// get a single one, while a root of just "/" stays whole.
SyncDownloadTarget::SyncDownloadTarget(QString root, QString rel)
    : _root(std::move(root)), _rel(std::move(rel)), _name(_rel.section(u'/', -1)) {
    while (_root.size() > 1 && (_root.endsWith(u'/') || _root.endsWith(u'\\'))) _root.chop(1);
}

SyncDownloadTarget::~SyncDownloadTarget() {
    // Removes only a temporary file that this object created, and does so before the descriptor it
    // needs is closed.
    if (!_committed && _tempCreated) removeTemp();
#ifdef Q_OS_UNIX
    if (_folder >= 0) ::close(_folder);
#endif
}

QString SyncDownloadTarget::tempPath() const { return target() + kSyncTempSuffix; }

#ifdef Q_OS_UNIX

// The descriptor stays open until destruction, so later steps act in this very folder even if its
// path changes. The result of the removal is ignored because there is usually no leftover; if one
// stays, the exclusive create in openTemp() fails.
void SyncDownloadTarget::prepare() {
    _folder = openFolders(_root, parentSegments(_rel), true);
    if (_folder < 0) failErrno(QStringLiteral("cannot open the folder of"), target());
    ::unlinkat(_folder, QFile::encodeName(_name + kSyncTempSuffix).constData(), 0);  // a stale leftover
}

void SyncDownloadTarget::openTemp(QFile& file) {
    const int fd = ::openat(_folder, QFile::encodeName(_name + kSyncTempSuffix).constData(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) failErrno(QStringLiteral("cannot create"), tempPath());
    // Set before the QFile takes over, so that the destructor also removes the file when that step
    // fails.
    _tempCreated = true;
    // On success the QFile owns the descriptor and closes it; on failure it is closed here.
    if (!file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw SyncFsError(QStringLiteral("cannot write %1").arg(tempPath()), tempPath());
    }
}

void SyncDownloadTarget::commit(QFile& file, qint64 mtimeMs) {
    // Flushed before the time is set, since a buffered write afterwards would change the
    // modification time again.
    if (!file.flush()) throw SyncFsError(QStringLiteral("cannot write %1: %2").arg(tempPath(), file.errorString()), tempPath());
    if (mtimeMs > 0) {
        // The access time is left alone. 1700000000123 ms becomes 1700000000 s and 123000000 ns.
        const struct timespec times[2] = {{0, UTIME_OMIT}, {time_t(mtimeMs / 1000), long(mtimeMs % 1000) * 1000000}};
        ::futimens(file.handle(), times);  // a file without its server time is still the right file
    }
    file.close();
    if (!stillLeadsTo(_root, parentSegments(_rel), _folder))
        throw SyncFsError(QStringLiteral("the folder of %1 was moved or replaced during the download").arg(target()), target());
    // Comes before the rename, so if the old version cannot be kept, the exception leaves the
    // target in place.
    trashReplaced();
    const QByteArray temp = QFile::encodeName(_name + kSyncTempSuffix);
    if (::renameat(_folder, temp.constData(), _folder, QFile::encodeName(_name).constData()) != 0)
        failErrno(QStringLiteral("cannot replace"), target());
    _committed = true;
}

void SyncDownloadTarget::removeTemp() { ::unlinkat(_folder, QFile::encodeName(_name + kSyncTempSuffix).constData(), 0); }

// Gives the old file a second name in a folder aside and sends that name to the trash, so the
// target never goes missing. A target that does not exist, or is a link or a folder, is not kept.
// The leftover is unlinked first because neither a hard link nor QFile::copy overwrites an
// existing name.
void SyncDownloadTarget::trashReplaced() {
    const QByteArray name = QFile::encodeName(_name);
    struct stat st;
    if (::fstatat(_folder, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) return;
    const QByteArray aside = QFile::encodeName(kSyncReplacedFolder);
    if (::mkdirat(_folder, aside.constData(), 0700) != 0 && errno != EEXIST) failErrno(QStringLiteral("cannot keep the old version of"), target());
    const int asideFolder = ::openat(_folder, aside.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (asideFolder < 0) failErrno(QStringLiteral("cannot keep the old version of"), target());
    ::unlinkat(asideFolder, name.constData(), 0);  // a stale leftover
    const QString asidePath = QFileInfo(target()).absolutePath() + u'/' + kSyncReplacedFolder + u'/' + _name;
    // A volume without hard links gets a copy.
    const bool kept = ::linkat(_folder, name.constData(), asideFolder, name.constData(), 0) == 0 || QFile::copy(target(), asidePath);
    // The trash names the file as the user knew it, and restores it there, not into the folder aside (which the
    // next run clears); where there is none, the replaced version goes as a delete does.
    if (kept && !moveFileToTrash(asidePath, target())) ::unlinkat(asideFolder, name.constData(), 0);
    ::close(asideFolder);
    ::unlinkat(_folder, aside.constData(), AT_REMOVEDIR);
    // Thrown only after the descriptor is closed and the folder aside, if empty, is removed.
    if (!kept) throw SyncFsError(QStringLiteral("cannot keep the old version of %1").arg(target()), target());
}

#else

namespace {

void ensureInsideRoot(const QString& root, const QString& path) {
    if (auto why = escapesRoot(root, path)) throw SyncFsError(*why, path, sync_code::refusedPath);
}

}  // namespace

// Checked twice: before, so that no folder is created outside the root, and again once the folders
// exist and their real location can be told.
void SyncDownloadTarget::prepare() {
    ensureInsideRoot(_root, target());
    if (!QDir().mkpath(QFileInfo(target()).absolutePath()))
        throw SyncFsError(QStringLiteral("cannot create the folder of %1").arg(target()), target());
    ensureInsideRoot(_root, target());
    QFile::remove(tempPath());  // a stale leftover
}

void SyncDownloadTarget::openTemp(QFile& file) {
    ensureInsideRoot(_root, tempPath());
    file.setFileName(tempPath());
    _tempCreated = true;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw SyncFsError(QStringLiteral("cannot write %1: %2").arg(tempPath(), file.errorString()), tempPath());
}

void SyncDownloadTarget::commit(QFile& file, qint64 mtimeMs) {
    if (!file.flush()) throw SyncFsError(QStringLiteral("cannot write %1: %2").arg(tempPath(), file.errorString()), tempPath());
    // Needs the file still open, hence before close(). A failure to set the time is ignored.
    if (mtimeMs > 0) file.setFileTime(QDateTime::fromMSecsSinceEpoch(mtimeMs, Qt::UTC), QFileDevice::FileModificationTime);
    file.close();
    ensureInsideRoot(_root, target());
    trashReplaced();
    if (!replaceFile(tempPath(), target())) throw SyncFsError(QStringLiteral("cannot replace %1").arg(target()), target());
    _committed = true;
}

void SyncDownloadTarget::removeTemp() { QFile::remove(tempPath()); }

// Works on a full copy, so the target stays in place until the rename. A failed mkpath shows up as
// a failed copy, which stops the replacement. QFile::copy does not overwrite, hence the removal
// before it, and rmdir leaves a folder that still holds something.
void SyncDownloadTarget::trashReplaced() {
    const QFileInfo old(target());
    if (!old.isFile() || old.isSymLink()) return;
    const QString aside = old.absolutePath() + u'/' + kSyncReplacedFolder;
    const QString copy = aside + u'/' + _name;
    QDir().mkpath(aside);
    QFile::remove(copy);  // a stale leftover
    const bool copied = QFile::copy(target(), copy);
    if (copied && !moveFileToTrash(copy, target())) QFile::remove(copy);
    QDir().rmdir(aside);
    if (!copied) throw SyncFsError(QStringLiteral("cannot keep the old version of %1").arg(target()), target());
}

#endif

}  // namespace nas
