/*
 * Keeps audio files on disk in one folder and answers which track id has which file.
 * ensureIndexed() fills the map from the folder's file names, pathOf() looks an id up, and
 * download() returns the indexed file or streams a new one over HTTP. A new copy is written beside
 * its final name with ".part" appended and takes the final name after its length has been checked.
 * Failures leave download() as exceptions, and the index changes after the rename has succeeded.
 */
#include "features/music/standalone/music_cache.h"

#include "features/music/shell/compat/lite_http_client.h"
#include "nas_core/api/failure_kinds.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace nas::music {
namespace {

// Removes the part file unless it was renamed.
struct PartFileGuard {
    QString path;
    bool keep = false;
    ~PartFileGuard() {
        // Runs on every way out of download(), exceptions included. Removing a file that was never
        // created just returns false, so the guard may exist before the part file is opened.
        if (!keep) QFile::remove(path);
    }
};

}  // namespace

MusicCache& MusicCache::instance() {
    static MusicCache cache;
    return cache;
}

MusicCache::MusicCache(std::optional<QString> directory, ClientFactory makeClient)
    : _directory(std::move(directory)), _makeClient(makeClient ? std::move(makeClient) : ClientFactory([] { return createLiteHttpClient(); })) {}

QString MusicCache::fileStem(const QString& trackId) {
    QString out = trackId;
    for (QChar& c : out) {
        const char16_t u = c.unicode();
        const bool keep = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_' || u == '-';
        if (!keep) c = QLatin1Char('_');
    }
    return out;
}

QString MusicCache::directory() {
    // The location is settled at the first call and then kept, while mkpath runs on each call, so
    // a folder deleted meanwhile is made again.
    if (!_directory) _directory = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/music-cache");
    if (!QDir().mkpath(*_directory)) throw LocalFileError(QStringLiteral("cannot create the folder %1").arg(QDir::toNativeSeparators(*_directory)));
    return *_directory;
}

std::optional<QString> MusicCache::pathOf(const QString& trackId) const {
    const auto it = _index.constFind(trackId);
    if (it == _index.constEnd()) return std::nullopt;
    return *it;
}

QCoro::Task<void> MusicCache::ensureIndexed() {
    // A filled index is taken as it is; an empty one has the folder read again at each call.
    if (!_index.isEmpty()) co_return;
    QMap<QString, QString> found;
    QDirIterator entries(directory(), QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    while (entries.hasNext()) {
        const QFileInfo file(entries.next());
        const QString name = file.fileName();
        // A leftover "12.mp3.part" would otherwise be indexed as a finished copy of "12".
        if (name.endsWith(QLatin1String(".part"))) continue;
        const qsizetype dot = name.indexOf(QLatin1Char('.'));
        // The key is the text before the first dot, which fileStem() never puts into a name:
        // "12.flac" gives "12". Names without a dot (-1) or starting with one (0) are passed over.
        if (dot <= 0) continue;
        found[name.left(dot)] = QDir::toNativeSeparators(file.absoluteFilePath());
    }
    _index = std::move(found);
}

QCoro::Task<QString> MusicCache::download(QString extension, QMap<QString, QString> headers, QString trackId, QString url) {
    // The file is looked for as well as the index entry, so a copy deleted outside the program is
    // fetched again.
    if (const auto existing = pathOf(trackId); existing && QFileInfo::exists(*existing)) co_return *existing;
    const QString target = QDir::toNativeSeparators(directory() + QLatin1Char('/') + fileStem(trackId) + QLatin1Char('.') + extension);
    PartFileGuard part{target + QStringLiteral(".part")};
    std::unique_ptr<LiteHttpClient> client = _makeClient();
    LiteHttpOptions options;
    for (auto it = headers.cbegin(); it != headers.cend(); ++it) options.headers[it.key()] = it.value();
    // Accepts each status, so that the check below can close the body and word the error itself.
    options.validateStatus = [](int) { return true; };
    LiteHttpResponse response = co_await client->get(url, std::move(options));
    if (response.statusCode != 200) {
        if (response.data) response.data->close();
        throw Error(QStringLiteral("HTTP %1").arg(response.statusCode));
    }
    const QString announced = response.header(QStringLiteral("content-length"));
    // Declared after the guard and therefore destroyed before it: on a failure the file is closed
    // by the time the guard removes it.
    QFile file(part.path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw LocalFileError(file.errorString());
    qint64 written = 0;
    while (const std::optional<QByteArray> chunk = co_await response.data->next()) {
        if (file.write(*chunk) != chunk->size()) throw LocalFileError(file.errorString());
        written += chunk->size();
    }
    file.close();
    bool known = false;
    const qint64 expected = announced.toLongLong(&known);
    // Without a readable length header `known` stays false and the check is left out. With 5000
    // announced and 4096 written the copy is rejected.
    if (known && written != expected) throw TransportError(TransportError::Kind::BrokenStream, QStringLiteral("the answer ended after %1 of %2 bytes").arg(written).arg(expected));
    if (written < 1024) throw FormatError(QStringLiteral("empty body"));
    // QFile::rename does not overwrite, so an older file of that name has to go first.
    QFile::remove(target);
    if (!QFile::rename(part.path, target)) throw LocalFileError(QStringLiteral("cannot move the copy into place"));
    part.keep = true;
    auto index = _index;
    index[trackId] = target;
    _index = std::move(index);
    co_return target;
}

}  // namespace nas::music
