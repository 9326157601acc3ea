#include "features/photo/backup/engine/backup_store_io.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QtConcurrent/QtConcurrentRun>

namespace nas::backup {

const QString& BackupStoreIo::resolve() {
    if (!_resolved) {
        _resolved = true;
        _usable = QDir().mkpath(_directory);
    }
    static const QString none;
    return _usable ? _directory : none;
}

QString BackupStoreIo::pathOf(const QString& name) {
    const QString& dir = resolve();
    return dir.isEmpty() ? QString() : QDir(dir).filePath(name);
}

std::optional<QString> BackupStoreIo::readText(const QString& name) {
    const QString path = pathOf(name);
    if (path.isEmpty()) return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return QString::fromUtf8(file.readAll());
}

bool replaceFile(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write(bytes);
    return file.commit();
}

BackupStoreIo::BackupStoreIo(QString directory) : _directory(std::move(directory)) { _writer.setMaxThreadCount(1); }

BackupStoreIo::~BackupStoreIo() { _writer.waitForDone(); }

QFuture<void> BackupStoreIo::writeText(const QString& name, const QString& text) {
    const QString path = pathOf(name);
    if (path.isEmpty()) return QtFuture::makeReadyFuture();
    return QtConcurrent::run(&_writer, [path, bytes = text.toUtf8()] { replaceFile(path, bytes); });
}

void BackupStoreIo::appendLine(const QString& name, const QString& line) {
    const QString path = pathOf(name);
    if (path.isEmpty()) return;
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite)) return;
    QByteArray bytes;
    const qint64 size = file.size();
    if (size > 0 && file.seek(size - 1) && file.read(1) != "\n") bytes += '\n';
    bytes += line.toUtf8();
    bytes += '\n';
    if (!file.seek(size)) return;
    file.write(bytes);
    file.flush();
}

QStringList nonBlankLines(QStringView text) {
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    auto take = [&](qsizetype end) {
        const QStringView line = text.mid(start, end - start);
        if (!line.trimmed().isEmpty()) lines << line.toString();
    };
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != u'\n' && c != u'\r') continue;
        take(i);
        if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n') ++i;
        start = i + 1;
    }
    if (start < n) take(n);
    return lines;
}

}  // namespace nas::backup
