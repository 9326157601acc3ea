#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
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

}  // namespace nas::test
