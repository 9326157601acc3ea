/*
 * Finds a playable source for a track and fills a disk cache in the background. A lookup goes from
 * prepareSource() to _resolve(), which answers with a complete file or hands the request to
 * _spawn(). That one closes the earlier download first and then starts _run() detached, so the
 * caller gets its stream address without waiting for the new file. _active holds the current job,
 * _ending the cancelled ones whose files may still be open, and both are shared by lookups,
 * cancelling and clearing. Lookups reach the cache only after init() has set _directory.
 */
#include "features/music/shell/play_service/cache/music_audio_cache_service.h"

#include "nas_core/detached_task.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <qcoro/qcorosignal.h>

namespace nas::music {

// A running download: its token, and whether its file is closed again.
class CacheDownloadJob : public QObject {
    Q_OBJECT
public:
    CancelTokenPtr token = std::make_shared<CancelToken>();
    QString filename;
    bool ended = false;

    // The flag goes up before the signal, so a waiter woken by finished() finds the job ended and
    // drops it from _ending instead of waiting for a second signal.
    void end() {
        ended = true;
        emit finished();
    }

signals:
    void finished();
};

QString MusicPlaySource::toString() const {
    return QStringLiteral("MusicPlaySource(") + (isLocal() ? QStringLiteral("local=") + *local : QStringLiteral("remote")) +
           QStringLiteral(", url=") + url + u')';
}

// For example " .MP3 " gives "mp3", "..flac" gives ".flac", and a lone "." gives "dat".
QString CacheSourceRequest::normalizedExt() const {
    QString e = ext.trimmed().toLower();
    if (e.startsWith(u'.')) e.remove(0, 1);
    return e.isEmpty() ? QStringLiteral("dat") : e;
}

// The ledger gets a callback rather than a path, because _directory stays empty until init() has
// made the folder.
MusicAudioCacheService::MusicAudioCacheService(std::unique_ptr<LiteHttpClient> client, QString rootFolder,
                                               AudioCacheIndex::Clock clock, QObject* parent)
    : QObject(parent),
      _root(rootFolder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) : std::move(rootFolder)),
      _ledger([this] { return _directory; }, std::move(clock)),
      _downloader(client ? std::move(client) : createLiteHttpClient()) {}

MusicAudioCacheService::~MusicAudioCacheService() {
    // A destructor cannot await, so it only raises the token. _run() holds its own reference to
    // the job and checks its QPointer once the transfer returns.
    if (_active) _active->token->cancel();
}

bool MusicAudioCacheService::downloading() const { return _active && !_active->ended; }

QString MusicAudioCacheService::folder() const { return QDir(_root).absoluteFilePath(QStringLiteral("music_audio_cache")); }

QCoro::Task<void> MusicAudioCacheService::init() {
    const QString dir = folder();
    // On failure _directory stays unset, and _resolve() then answers every lookup with the stream.
    if (!QDir().mkpath(dir)) co_return;
    _directory = QDir(dir).absolutePath();
    QPointer<MusicAudioCacheService> self(this);
    QCoro::Task<void> restoring = _ledger.restore();
    co_await std::move(restoring);
    // Files of earlier runs may exceed the limit, so trimming has to follow the restored ledger.
    if (self) _ledger.trimTo(options.maxItems);
}

QCoro::Task<MusicPlaySource> MusicAudioCacheService::prepareSource(UrlProvider urlProvider, QString ext, QString hash,
                                                                   qint64 expectedSize, ProgressSink onProgress,
                                                                   TokenRefresh refreshToken) {
    CacheSourceRequest request{hash, ext, expectedSize, urlProvider, std::move(refreshToken), std::move(onProgress)};
    QCoro::Task<CacheArtifact> resolving = _resolve(std::move(request));
    const CacheArtifact artifact = co_await std::move(resolving);
    // The address is asked for after the lookup, which may have waited for an earlier download to
    // close. It is fetched for a local copy too.
    QCoro::Task<QString> providing = urlProvider();
    const QString url = co_await std::move(providing);
    co_return MusicPlaySource{url, artifact.localPath};
}

QCoro::Task<CacheArtifact> MusicAudioCacheService::_resolve(CacheSourceRequest request) {
    const QString hash = request.normalizedHash(), ext = request.normalizedExt();
    // The file name must be one plain name inside the cache folder.
    const auto separator = [](const QString& s) { return s.contains(u'/') || s.contains(u'\\') || s.contains(QChar(0)); };
    // These cases return before anything is marked or spawned, so a download already running goes
    // on.
    if (!options.enabled || !_directory || hash.isEmpty() || separator(hash) || separator(ext) || hash == QLatin1String(".") ||
        hash == QLatin1String(".."))
        co_return CacheArtifact::remote();
    const QString directory = *_directory;
    const QString filename = hash + u'.' + ext;
    const QString path = QDir(directory).filePath(filename);
    const QFileInfo info(path);
    if (info.exists()) {
        // Without an expected size any existing file counts as whole. With 5000 expected, a file
        // of 4096 bytes is removed and fetched again.
        if (request.expectedSize <= 0 || info.size() == request.expectedSize) {
            // Marked before trimming, so the file about to be played counts as just used when the
            // oldest are chosen.
            _ledger.mark(true, filename, hash);
            _ledger.trimTo(options.maxItems);
            co_return CacheArtifact::local(path, ext);
        }
        QFile::remove(path);  // a copy of the wrong size is never played
    }
    // The entry stays incomplete until _run() has finished the transfer.
    _ledger.mark(false, filename, hash);
    QCoro::Task<void> spawning = _spawn(std::move(request), filename, directory, hash);
    co_await std::move(spawning);
    co_return CacheArtifact::pending(ext);
}

QCoro::Task<void> MusicAudioCacheService::cancelActiveDownload() {
    // Emptying _active at once keeps a second caller from taking the same job; through _ending it
    // still waits for that job's file.
    if (std::shared_ptr<CacheDownloadJob> job = std::exchange(_active, nullptr)) {
        job->token->cancel();
        _ending.push_back(std::move(job));
    }
    // One writer per part file: every cancelled job's file is closed before anyone measures, opens or deletes it,
    // also when a second caller arrives while the first still waits.
    QPointer<MusicAudioCacheService> self(this);
    while (self) {
        // The list is read afresh each round, since other callers may add or erase jobs during the
        // wait.
        std::erase_if(_ending, [](const auto& job) { return job->ended; });
        if (_ending.empty()) break;
        // An own reference keeps the job alive while its signal is awaited, even if another caller
        // erases it from the list.
        std::shared_ptr<CacheDownloadJob> waiting = _ending.front();
        co_await qCoro(waiting.get(), &CacheDownloadJob::finished);
    }
}

MusicAudioCacheStats MusicAudioCacheService::getStats() { return _ledger.stats(); }

QCoro::Task<void> MusicAudioCacheService::clearAll() {
    QPointer<MusicAudioCacheService> self(this);
    // The running download's file is closed before the folder goes.
    QCoro::Task<void> cancelling = cancelActiveDownload();
    co_await std::move(cancelling);
    if (self) _ledger.clear();
}

QCoro::Task<void> MusicAudioCacheService::_spawn(CacheSourceRequest request, QString filename, QString directory, QString hash) {
    // The number is taken before the wait. If two lookups get 1 and 2 and both wait here, the
    // first wakes to find 2 and gives up, and the second starts its download.
    const quint64 seq = ++_spawnSeq;
    QPointer<MusicAudioCacheService> self(this);
    QCoro::Task<void> cancelling = cancelActiveDownload();
    co_await std::move(cancelling);
    // A newer lookup started its own download meanwhile: there is never more than one.
    if (!self || seq != _spawnSeq) co_return;
    const QString part = QDir(directory).filePath(filename + QStringLiteral(".part"));
    const QString final = QDir(directory).filePath(filename);
    const QFileInfo partInfo(part);
    // Measured only now that the earlier writer has closed the file. A part of 3000 bytes with
    // 10000 expected makes the first report 3000 of 10000.
    const qint64 startBytes = partInfo.exists() ? partInfo.size() : 0;
    const qint64 expected = request.expectedSize > 0 ? request.expectedSize : 0;
    if (request.onProgress) request.onProgress({startBytes, expected, false});
    auto job = std::make_shared<CacheDownloadJob>();
    job->filename = filename;
    // Set before _run() starts, because its ending compares _active with its own job.
    _active = job;
    _ledger.setActivePart(filename);
    AudioCacheTransfer transfer{part, final, startBytes, expected, request.urlProvider, request.refreshToken, job->token, request.onProgress};
    runDetached(_run(job, std::move(transfer), filename, hash, startBytes));
}

QCoro::Task<void> MusicAudioCacheService::_run(std::shared_ptr<CacheDownloadJob> job, AudioCacheTransfer transfer, QString filename,
                                               QString hash, qint64 startBytes) {
    QPointer<MusicAudioCacheService> self(this);
    bool completed = false;
    bool cancelled = false;
    try {
        QCoro::Task<void> moving = _downloader.transfer(transfer);
        co_await std::move(moving);
        completed = true;
    } catch (const LiteHttpError& e) {
        // A cancelled transfer leaves the ledger entry as it was; other failures mark it
        // incomplete again below.
        cancelled = e.type() == LiteHttpErrorType::cancel;
    } catch (...) {
        // A cache copy that failed is marked so below; the track still plays from the server.
    }
    if (self) {
        if (completed) {
            // The finished file loses its exemption before trimming, so that it counts towards the
            // limit.
            if (_active == job) _ledger.setActivePart({});
            _ledger.mark(true, filename, hash);
            _ledger.trimTo(options.maxItems);
        } else if (!cancelled) {
            _ledger.mark(false, filename, hash);
        }
    }
    qint64 received = startBytes;
    // The last report is measured on disk: the part file if one is left, else the final file, else
    // the size at the start.
    if (QFileInfo::exists(transfer.partFile)) received = QFileInfo(transfer.partFile).size();
    else if (QFileInfo::exists(transfer.finalFile)) received = QFileInfo(transfer.finalFile).size();
    if (transfer.onProgress) transfer.onProgress({received, transfer.expectedSize, true});
    // Ends only after the last progress report. A waiting _spawn() goes on from here, so its first
    // report cannot be wiped by this job's "done".
    job->end();
    if (!self) co_return;
    // end() may already have let a newer job into _active, and that job's part file must keep its
    // protection.
    if (_active == job) {
        _active = nullptr;
        _ledger.setActivePart({});
    }
    emit downloadEnded();
}

}  // namespace nas::music

#include "music_audio_cache_service.moc"

#include "moc_music_audio_cache_service.cpp"
