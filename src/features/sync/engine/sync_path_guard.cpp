/*
 * Judges whether a path from a plan may be used on this computer. refusedPlanPath looks at the
 * text alone, while escapesRoot asks the file system where the path's folder really lies; both
 * return a reason to refuse, so a set result means stop. isCaseInsensitiveVolume probes the disk
 * instead of assuming the platform's usual behaviour.
 */
#include "features/sync/engine/sync_path_guard.h"

#include "features/sync/engine/sync_local_entry.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace nas {

SyncNameRules platformNameRules() {
#ifdef Q_OS_WIN
    return SyncNameRules::Windows;
#else
    return SyncNameRules::Posix;
#endif
}

namespace {

bool isReservedWindowsName(const QString& name) {
    // The name must end or continue with a dot after the device word: "nul.txt" matches,
    // "nullable" does not.
    static const QRegularExpression reserved(QStringLiteral("\\A(CON|PRN|AUX|NUL|COM[0-9¹²³]|LPT[0-9¹²³])(\\..*)?\\z"),
                                             QRegularExpression::CaseInsensitiveOption);
    return reserved.match(name).hasMatch();
}

std::optional<QString> refusedWindowsName(const QString& name) {
    if (name.contains(u':')) return QStringLiteral("\":\" in a name");
    if (isReservedWindowsName(name)) return QStringLiteral("reserved device name");
    if (name.endsWith(u'.') || name.endsWith(u' ')) return QStringLiteral("name ends in a dot or blank");
    return std::nullopt;
}

}  // namespace

std::optional<QString> refusedPlanPath(const QString& path, SyncNameRules rules) {
    QString p = path;
    // Must precede the checks below: a UNC path such as "\\host\share" then starts with "/" and is
    // refused as absolute.
    p.replace(u'\\', u'/');
    if (p.isEmpty()) return QStringLiteral("empty path");
    if (p.startsWith(u'/')) return QStringLiteral("absolute path");
    // "C:notes" has no slash yet names a drive on Windows; it is refused under Posix rules too.
    if (p.size() >= 2 && p[1] == u':' && p[0].isLetter()) return QStringLiteral("drive letter");
    if (p.endsWith(kSyncTempSuffix)) return QStringLiteral("temporary file name");
    for (const QString& segment : p.split(u'/')) {
        if (segment.isEmpty() || segment == u"." || segment == u"..") return QStringLiteral("empty, \".\" or \"..\" segment");
        if (rules == SyncNameRules::Windows) {
            if (auto why = refusedWindowsName(segment)) return why;
        }
    }
    return std::nullopt;
}

std::optional<QString> escapesRoot(const QString& root, const QString& localPath) {
    const QString realRoot = QFileInfo(root).canonicalFilePath();
    if (realRoot.isEmpty()) return QStringLiteral("task folder missing");
    // Starts at the parent, since the file itself may not exist yet, and climbs: with only
    // "root/a" present, "root/a/b/c.txt" is judged by "root/a".
    QString folder = QFileInfo(localPath).absolutePath();
    while (!QFileInfo::exists(folder)) {
        const QString up = QFileInfo(folder).absolutePath();
        // The top folder is its own parent, so without this test the climb would never end.
        if (up == folder) return QStringLiteral("no existing folder above the path");
        folder = up;
    }
    const QString real = QFileInfo(folder).canonicalFilePath();
    // The closing slash keeps "/data/sync2" from passing as inside "/data/sync".
    const QString rootPrefix = realRoot.endsWith(u'/') ? realRoot : realRoot + u'/';
    if (real != realRoot && !real.startsWith(rootPrefix)) return QStringLiteral("leaves the task folder through a link");
    return std::nullopt;
}

bool isCaseInsensitiveVolume(const QString& folder) {
    // Compare the folder with a case-swapped spelling of its own name: the same file means case does not matter.
    const QFileInfo info(folder);
    const QString name = info.fileName();
    QString swapped;
    for (QChar c : name) swapped += c.isUpper() ? c.toLower() : c.toUpper();
    // A name without letters, such as "2024", has no second spelling to try, so the platform's
    // usual behaviour decides.
    if (swapped == name) {
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
        return true;
#else
        return false;
#endif
    }
    const QString other = info.absolutePath() + u'/' + swapped;
#ifdef Q_OS_UNIX
    struct stat a, b;
    if (::stat(QFile::encodeName(folder).constData(), &a) != 0 || ::stat(QFile::encodeName(other).constData(), &b) != 0) return false;
    // Inode numbers are unique only within one device, so both must agree.
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
#else
    return QFileInfo::exists(other) && QFileInfo(other).canonicalFilePath().compare(info.canonicalFilePath(), Qt::CaseInsensitive) == 0;
#endif
}

}  // namespace nas
