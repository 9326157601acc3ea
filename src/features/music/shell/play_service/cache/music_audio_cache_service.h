#pragma once

#include "features/music/shell/play_service/cache/audio_cache_downloader.h"
#include "features/music/shell/play_service/cache/audio_cache_index.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>
#include <vector>

namespace nas::music {

class CacheDownloadJob;

// The local cache of played audio: a complete copy is played from disk; otherwise the track streams while one
// background download fills the cache. At most `maxItems` files stay, the least recently used going first.
// Files live in "music_audio_cache" under the given folder (the application-support folder by default).
class MusicAudioCacheService : public QObject {
    Q_OBJECT
public:
    explicit MusicAudioCacheService(std::unique_ptr<LiteHttpClient> client = nullptr, QString rootFolder = {},
                                    AudioCacheIndex::Clock clock = {}, QObject* parent = nullptr);
    ~MusicAudioCacheService() override;

    MusicAudioCacheOptions options;

    // Makes the folder and rebuilds the ledger; until then every lookup answers the stream.
    QCoro::Task<void> init();
    QCoro::Task<MusicPlaySource> prepareSource(UrlProvider urlProvider, QString ext, QString hash, qint64 expectedSize,
                                               ProgressSink onProgress, TokenRefresh refreshToken);
    // Cancels the running download and completes once its file is closed.
    QCoro::Task<void> cancelActiveDownload();
    MusicAudioCacheStats getStats();
    QCoro::Task<void> clearAll();

    // The folder of the cached files, made by init(); directory() is set once it exists.
    QString folder() const;
    const std::optional<QString>& directory() const { return _directory; }
    AudioCacheIndex& ledger() { return _ledger; }
    AudioCacheDownloader& downloader() { return _downloader; }
    bool downloading() const;

    QCoro::Task<CacheArtifact> _resolve(CacheSourceRequest request);

signals:
    // A background download ended (however it ended).
    void downloadEnded();

private:
    QCoro::Task<void> _spawn(CacheSourceRequest request, QString filename, QString directory, QString hash);
    QCoro::Task<void> _run(std::shared_ptr<CacheDownloadJob> job, AudioCacheTransfer transfer, QString filename, QString hash,
                           qint64 startBytes);

    QString _root;
    std::optional<QString> _directory;
    AudioCacheIndex _ledger;
    AudioCacheDownloader _downloader;
    std::shared_ptr<CacheDownloadJob> _active;
    std::vector<std::shared_ptr<CacheDownloadJob>> _ending;  // cancelled, their files not yet closed
    quint64 _spawnSeq = 0;
};

}  // namespace nas::music
