#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QString>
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

}  // namespace nas::test
