/*
 * Keeps upload records in memory and mirrors them to one log-like file per key. A record is read
 * from its file on first use; after that, memory answers the queries and changes are appended as
 * lines, while a new layout rewrites the file. An upload calls begin() first, then forget() before
 * a chunk is sent and record() once it is acknowledged, and clear() at the end. File failures are
 * passed over silently: the record then goes on in memory.
 */
#include "core/sent_chunk_ledger.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

#include <xxhash.h>

namespace nas {
namespace {

const QByteArray kForgotten = QByteArrayLiteral("-");
const QByteArray kLayout = QByteArrayLiteral("layout");
constexpr qsizetype kDigestBytes = 16;

// A first line "layout <size>/<chunk size>/<count>", then lines "<index> <hex digest>" or "<index> -"; the last
// line of an index wins. A torn last line is passed over, and so is a file without its layout line.
SentChunkLedger::Record readRecord(const QString& path) {
    SentChunkLedger::Record out;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return out;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QList<QByteArray> parts = line.trimmed().split(' ');
        if (parts.size() != 2) continue;
        if (parts[0] == kLayout) {
            out.layout = parts[1];
            // Digests belong to the layout line before them, so a new layout line starts from
            // nothing.
            out.digests.clear();
            continue;
        }
        bool ok = false;
        const qint64 index = parts[0].toLongLong(&ok);
        if (!ok || index < 0 || out.layout.isEmpty()) continue;
        if (parts[1] == kForgotten) {
            out.digests.remove(index);
        } else if (parts[1].size() == 2 * kDigestBytes) {
            out.digests.insert(index, QByteArray::fromHex(parts[1]));
        }
    }
    return out;
}

QByteArray digestLine(qint64 index, const QByteArray& digest) { return QByteArray::number(index) + ' ' + digest.toHex(); }

}  // namespace

SentChunkLedger::SentChunkLedger(QString directory) : _directory(std::move(directory)) {}

SentChunkLedger::~SentChunkLedger() = default;

SentChunkLedger& SentChunkLedger::shared() {
    static SentChunkLedger ledger([] {
        const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        return data.isEmpty() ? QString() : data + QStringLiteral("/sent_chunks");
    }());
    return ledger;
}

// The line break keeps the two parts apart: without it "ab" + "c" and "a" + "bc" would share a
// key.
QString SentChunkLedger::keyOf(const QString& server, const QString& serverPath) { return server + u'\n' + serverPath; }

// 10000000 bytes in chunks of 4000000 give "10000000/4000000/3". It must hold no space, as
// readRecord() splits lines at spaces and expects exactly two parts.
QByteArray SentChunkLedger::layoutOf(qint64 size, qint64 chunkSize, qint64 count) {
    return QByteArray::number(size) + '/' + QByteArray::number(chunkSize) + '/' + QByteArray::number(count);
}

QByteArray SentChunkLedger::digestOf(const char* data, qint64 size) {
    const XXH128_hash_t hash = XXH3_128bits(data, std::size_t(size));
    // The canonical form has a fixed byte order, so digests on disk do not depend on the
    // machine's.
    XXH128_canonical_t canonical;
    XXH128_canonicalFromHash(&canonical, hash);
    return QByteArray(reinterpret_cast<const char*>(canonical.digest), kDigestBytes);
}

QString SentChunkLedger::fileOf(const QString& key) const {
    if (_directory.isEmpty()) return {};
    // A key contains slashes and a line break and can be long; 40 hex digits of its hash make a
    // valid name of fixed length.
    const QByteArray name = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex().left(40);
    return _directory + u'/' + QString::fromLatin1(name);
}

// A key without a file gets an empty record. The reference points into the hash, so it must not be
// used after another key is loaded or removed.
SentChunkLedger::Record& SentChunkLedger::loaded(const QString& key) {
    auto it = _records.find(key);
    if (it == _records.end()) it = _records.insert(key, readRecord(fileOf(key)));
    return *it;
}

void SentChunkLedger::append(const QString& key, const QByteArray& line) {
    if (QFile* file = appendFile(key)) file->write(line + '\n');
}

QFile* SentChunkLedger::appendFile(const QString& key) {
    if (_appending && _appending->key == key) return &_appending->file;
    // One file is open at a time: appending for another key closes the previous one.
    _appending.reset();
    const QString path = fileOf(key);
    if (path.isEmpty()) return nullptr;
    auto target = std::make_unique<AppendTarget>();
    target->key = key;
    target->file.setFileName(path);
    // Unbuffered: each line is in the file once append() returns.
    if (!target->file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) return nullptr;
    // A line of its own even after a torn one.
    if (target->file.size() > 0) target->file.write("\n");
    _appending = std::move(target);
    return &_appending->file;
}

void SentChunkLedger::closeAppendFile(const QString& key) {
    if (_appending && _appending->key == key) _appending.reset();
}

void SentChunkLedger::rewrite(const QString& key, const Record& record) {
    const QString path = fileOf(key);
    if (path.isEmpty()) return;
    // The file is replaced: later lines go to the new one.
    closeAppendFile(key);
    QDir().mkpath(_directory);
    // Written beside the old file and swapped in by commit(), so an interrupted rewrite leaves the
    // old record whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return;
    file.write(kLayout + ' ' + record.layout + '\n');
    for (auto it = record.digests.constBegin(); it != record.digests.constEnd(); ++it) file.write(digestLine(it.key(), it.value()) + '\n');
    file.commit();
}

void SentChunkLedger::begin(const QString& key, const QByteArray& layout) {
    Record& record = loaded(key);
    // The same layout keeps its digests, which lets a resumed upload skip chunks.
    if (record.layout == layout) return;
    record = Record{layout, {}};
    rewrite(key, record);
}

std::optional<QByteArray> SentChunkLedger::digest(const QString& key, qint64 index) {
    const Record& record = loaded(key);
    const auto it = record.digests.constFind(index);
    if (it == record.digests.constEnd()) return std::nullopt;
    return *it;
}

void SentChunkLedger::forget(const QString& key, qint64 index) {
    if (!loaded(key).digests.remove(index)) return;
    // Without this line, a restart between sending and acknowledgement would bring the old digest
    // back. With no digest recorded there is nothing to cancel, and no line is written.
    append(key, QByteArray::number(index) + ' ' + kForgotten);
}

void SentChunkLedger::record(const QString& key, qint64 index, const QByteArray& digest) {
    loaded(key).digests.insert(index, digest);
    append(key, digestLine(index, digest));
}

void SentChunkLedger::clear(const QString& key) {
    _records.remove(key);
    // Closed before the removal: Windows may refuse to delete an open file, and later appends
    // would go on using the old handle.
    closeAppendFile(key);
    const QString path = fileOf(key);
    if (!path.isEmpty()) QFile::remove(path);
}

}  // namespace nas
