#include "core/sent_chunk_ledger.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace nas {
namespace {

const QByteArray kForgotten = QByteArrayLiteral("-");

// Lines "<index> <hex digest>" or "<index> -"; the last line of an index wins. A torn last line is passed over.
QHash<qint64, QByteArray> readRecords(const QString& path) {
    QHash<qint64, QByteArray> out;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return out;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QList<QByteArray> parts = line.trimmed().split(' ');
        if (parts.size() != 2) continue;
        bool ok = false;
        const qint64 index = parts[0].toLongLong(&ok);
        if (!ok || index < 0) continue;
        if (parts[1] == kForgotten) {
            out.remove(index);
        } else if (parts[1].size() == 64) {
            out.insert(index, QByteArray::fromHex(parts[1]));
        }
    }
    return out;
}

}  // namespace

SentChunkLedger::SentChunkLedger(QString directory) : _directory(std::move(directory)) {}

SentChunkLedger& SentChunkLedger::shared() {
    static SentChunkLedger ledger([] {
        const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        return data.isEmpty() ? QString() : data + QStringLiteral("/sent_chunks");
    }());
    return ledger;
}

QString SentChunkLedger::keyOf(const QString& server, const QString& serverPath, qint64 size, qint64 chunkSize, qint64 count) {
    return QStringLiteral("%1\n%2\n%3\n%4\n%5").arg(server, serverPath).arg(size).arg(chunkSize).arg(count);
}

QByteArray SentChunkLedger::digestOf(const QByteArray& bytes) { return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256); }

QString SentChunkLedger::fileOf(const QString& key) const {
    if (_directory.isEmpty()) return {};
    const QByteArray name = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex().left(40);
    return _directory + u'/' + QString::fromLatin1(name);
}

QHash<qint64, QByteArray>& SentChunkLedger::loaded(const QString& key) {
    auto it = _records.find(key);
    if (it == _records.end()) it = _records.insert(key, readRecords(fileOf(key)));
    return *it;
}

void SentChunkLedger::append(const QString& key, const QByteArray& line) {
    const QString path = fileOf(key);
    if (path.isEmpty()) return;
    QDir().mkpath(_directory);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) return;
    // A line of its own even after a torn one.
    if (file.size() > 0) file.write("\n");
    file.write(line);
    file.write("\n");
}

std::optional<QByteArray> SentChunkLedger::digest(const QString& key, qint64 index) {
    const QHash<qint64, QByteArray>& records = loaded(key);
    const auto it = records.constFind(index);
    if (it == records.constEnd()) return std::nullopt;
    return *it;
}

void SentChunkLedger::forget(const QString& key, qint64 index) {
    QHash<qint64, QByteArray>& records = loaded(key);
    if (!records.remove(index)) return;
    append(key, QByteArray::number(index) + ' ' + kForgotten);
}

void SentChunkLedger::record(const QString& key, qint64 index, const QByteArray& digest) {
    loaded(key).insert(index, digest);
    append(key, QByteArray::number(index) + ' ' + digest.toHex());
}

void SentChunkLedger::clear(const QString& key) {
    _records.remove(key);
    const QString path = fileOf(key);
    if (!path.isEmpty()) QFile::remove(path);
}

}  // namespace nas
