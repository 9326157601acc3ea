#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QTemporaryDir>

namespace nas::test {

// A temporary local folder with helpers to lay out files.
struct LocalTree {
    QTemporaryDir dir;
    QString root() const { return dir.path(); }
    QString path(const QString& rel) const { return dir.path() + u'/' + rel; }

    void write(const QString& rel, const QByteArray& data, qint64 mtimeMs = 0) const {
        const QString p = path(rel);
        QDir().mkpath(QFileInfo(p).absolutePath());
        QFile f(p);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(data);
        f.flush();  // a later flush would move the time again
        if (mtimeMs > 0) f.setFileTime(QDateTime::fromMSecsSinceEpoch(mtimeMs, Qt::UTC), QFileDevice::FileModificationTime);
    }
    QByteArray read(const QString& rel) const {
        QFile f(path(rel));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    bool exists(const QString& rel) const { return QFileInfo::exists(path(rel)) || QFileInfo(path(rel)).isSymLink(); }
    qint64 mtimeMs(const QString& rel) const { return QFileInfo(path(rel)).lastModified().toMSecsSinceEpoch(); }
};

// Removes from the test-mode trash every file that came from below `original`; returns how many.
inline int takeFromTrash(const QString& original) {
    const QString trash = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Trash";
    const QByteArray origin = "Path=" + QUrl::toPercentEncoding(original, "/");
    int taken = 0;
    for (const QFileInfo& info : QDir(trash + "/info").entryInfoList({"*.trashinfo"}, QDir::Files)) {
        QFile f(info.filePath());
        if (!f.open(QIODevice::ReadOnly) || !f.readAll().contains(origin)) continue;
        QFile::remove(trash + "/files/" + info.completeBaseName());
        QFile::remove(info.filePath());
        ++taken;
    }
    return taken;
}

// "<prefix><from>.txt" … "<prefix><to - 1>.txt".
inline QStringList numberedFiles(const char* prefix, int from, int to) {
    QStringList names;
    for (int i = from; i < to; ++i) names << QString("%1%2.txt").arg(prefix).arg(i);
    return names;
}

// Where the trashed files called `name` go back to when restored (their recorded paths), in no set order.
inline QStringList trashedOrigins(const QString& name) {
    const QString trash = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Trash";
    QStringList origins;
    for (const QFileInfo& info : QDir(trash + "/files").entryInfoList(QDir::Files)) {
        if (info.fileName() != name && !info.fileName().startsWith(name + " ")) continue;
        QFile f(trash + "/info/" + info.fileName() + ".trashinfo");
        if (!f.open(QIODevice::ReadOnly)) continue;
        for (const QByteArray& line : f.readAll().split('\n'))
            if (line.startsWith("Path=")) origins << QUrl::fromPercentEncoding(line.mid(5));
    }
    return origins;
}

// The contents of the trashed files called `name`; each is taken out of the trash.
inline QByteArrayList trashedContents(const QString& name) {
    const QString trash = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Trash";
    QByteArrayList found;
    for (const QFileInfo& info : QDir(trash + "/files").entryInfoList(QDir::Files)) {
        if (info.fileName() != name && !info.fileName().startsWith(name + " ")) continue;
        QFile f(info.filePath());
        if (f.open(QIODevice::ReadOnly)) found << f.readAll();
        f.remove();
        QFile::remove(trash + "/info/" + info.fileName() + ".trashinfo");
    }
    return found;
}

}  // namespace nas::test
