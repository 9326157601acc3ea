/*
 * Works out where a photo is stored under the backup target and which names it may take there.
 * targetPathOf joins the target, device, folder and file name, passing the parts that come from
 * outside through the cleaning helpers so that none adds a path level. The other functions derive
 * related names or test a path or a file's first bytes. Dates are in the local time zone.
 */
#include "features/photo/backup/engine/photo_backup_paths.h"

#include <QDateTime>
#include <QFile>

namespace nas::backup {
namespace {

bool refused(QChar c) {
    static const QString kRefused = QStringLiteral("\\/:*?\"<>|");
    return kRefused.contains(c) || c.category() == QChar::Other_Control;
}

// Trims first, so outer whitespace vanishes while inner control characters become underscores: "
// a/b " gives "a_b".
QString cleaned(const QString& text) {
    QString out = text.trimmed();
    for (QChar& c : out)
        if (refused(c)) c = u'_';
    return out;
}

}  // namespace

QString safeSegment(const QString& text) {
    const QString out = cleaned(text);
    if (out.isEmpty()) return QStringLiteral("全部");
    // "." and ".." would point at another folder, so they become "_" and "__".
    if (out == QLatin1String(".") || out == QLatin1String("..")) return QString(out.size(), u'_');
    return out;
}

QString safeFileName(const QString& name) {
    const QString out = cleaned(name);
    // An empty name still needs one character, hence the minimum of 1.
    if (out.isEmpty() || out == QLatin1String(".") || out == QLatin1String("..")) return QString(qMax<qsizetype>(out.size(), 1), u'_');
    return out;
}

QString extensionOf(const QString& name) {
    const qsizetype dot = name.lastIndexOf(u'.');
    // A leading dot doesn't start an extension: ".hidden" and "photo" both give ".jpg".
    return dot > 0 ? name.mid(dot) : QStringLiteral(".jpg");
}

// Precise to the second, so two photos taken within one second get the same name if their
// extensions match.
QString renamedByDate(const QString& name, qint64 takenAtMs) {
    const QDateTime t = QDateTime::fromMSecsSinceEpoch(takenAtMs);
    const QDate d = t.date();
    const QTime h = t.time();
    return QStringLiteral("IMG_%1%2%3_%4%5%6")
               .arg(d.year())
               .arg(d.month(), 2, 10, QChar(u'0'))
               .arg(d.day(), 2, 10, QChar(u'0'))
               .arg(h.hour(), 2, 10, QChar(u'0'))
               .arg(h.minute(), 2, 10, QChar(u'0'))
               .arg(h.second(), 2, 10, QChar(u'0')) +
           extensionOf(name);
}

QString pairedVideoName(const QString& displayName) {
    const qsizetype dot = displayName.lastIndexOf(u'.');
    return (dot > 0 ? displayName.left(dot) : displayName) + QStringLiteral(".mov");
}

QString numberedName(const QString& path, int n) {
    const qsizetype slash = path.lastIndexOf(u'/');
    const qsizetype dot = path.lastIndexOf(u'.');
    // Ignores dots in folder names and a leading dot: "/a/b.jpg" with 2 gives "/a/b (2).jpg",
    // while "/v1.2/b" gives "/v1.2/b (2)".
    const bool hasExtension = dot > slash + 1;
    const QString stem = hasExtension ? path.left(dot) : path;
    const QString ext = hasExtension ? path.mid(dot) : QString();
    return QStringLiteral("%1 (%2)%3").arg(stem).arg(n).arg(ext);
}

QString targetPathOf(const BackupTask& task, const QString& effectiveTargetDir, const BackupItemPlace& item) {
    // Cleaning follows renaming because the extension still comes from the original name.
    const QString name = safeFileName(task.renameByDate ? renamedByDate(item.displayName, item.takenAtMs) : item.displayName);
    const QDate date = QDateTime::fromMSecsSinceEpoch(item.takenAtMs).date();
    const QString year = QStringLiteral("%1").arg(date.year(), 4, 10, QChar(u'0'));
    const QString month = QStringLiteral("%1").arg(date.month(), 2, 10, QChar(u'0'));
    QString folder;
    switch (task.dirStyle) {
    case BackupDirStyle::byAlbum:
        folder = safeSegment(item.albumName);
        break;
    case BackupDirStyle::byMonth:
        folder = year + u'/' + month;
        break;
    case BackupDirStyle::byYear:
        folder = year;
        break;
    }
    QString root = effectiveTargetDir;
    // With byMonth, "/photos/" and a photo from March 2024 give
    // "/photos/MobilePhoto/<device>/2024/03/<name>".
    if (root.endsWith(u'/')) root.chop(1);
    const QString device = safeSegment(task.deviceName).trimmed();
    return root + QStringLiteral("/MobilePhoto/") + device + u'/' + folder + u'/' + name;
}

bool isLegacyTarget(const QString& dir) { return dir == QLatin1String("photo-backup") || dir.startsWith(QLatin1String("photo-backup/")); }

// Recognises JPEG, PNG, GIF and BMP; other formats and files that can't be opened give false.
bool looksLikeImage(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray head = file.read(12);
    return head.startsWith("\xFF\xD8\xFF") || head.startsWith("\x89PNG") || head.startsWith("GIF8") || head.startsWith("BM");
}

}  // namespace nas::backup
