#pragma once

#include "features/music/playback/playback_controller.h"
#include "features/music/shell/compat/music_list_item.h"
#include "features/music/shell/play_service/cache/music_audio_cache_service.h"

#include <QHash>
#include <QObject>
#include <QSet>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace nas::music {

enum class MusicLoopMode { sequence, listLoop, singleLoop, shuffle };

class _MusicNewCoreAdapter;

// The music area's one player. The views read its observable state (each change has its signal) and call its
// operations; it owns the queue of songs, the playback core (through its adapter), the audio cache and the
// lookups of track details and lyrics. It takes part in the audio focus: music pauses the other players and
// they pause it.
class MusicPlayServiceController : public QObject {
    Q_OBJECT
public:
    using EngineFactory = std::function<PlaybackEngine*(QObject* parent)>;

    // The registered player, made and registered (permanently) on first use.
    static MusicPlayServiceController& instance();

    // `engine` makes the playback engine when the core is first needed (libmpv by default); `cache` replaces the
    // default audio cache (tests give it a folder of their own).
    explicit MusicPlayServiceController(EngineFactory engine = {}, std::unique_ptr<MusicAudioCacheService> cache = nullptr,
                                        QObject* parent = nullptr);
    ~MusicPlayServiceController() override;

    void onInit();
    void onClose();

    // ---- observable state ----
    const std::vector<MusicListItem>& playlist() const { return _playlist; }
    int currentIndex() const { return _currentIndex; }
    Micros position() const { return _position; }
    Micros duration() const { return _duration; }
    bool isPlaying() const { return _isPlaying; }
    // Why the current song does not play (no sound output, the server gone...), in the language of the moment;
    // empty once something plays again.
    QString stopReason() const { return _stopReason ? _stopReason() : QString(); }
    // The engine found no sound output for the song now opened: its failure is told by that alone.
    bool soundMissingThisOpen() const { return _soundMissingThisOpen; }
    MusicLoopMode loopMode() const { return _loopMode; }
    double volume() const { return _volume; }
    int discStyleIndex() const { return _discStyleIndex; }
    bool serviceReady() const { return _serviceReady; }
    const QString& lyricText() const { return _lyricText; }
    bool audioCacheEnabled() const { return _audioCacheEnabled; }
    qint64 audioCacheMaxItems() const { return _audioCacheMaxItems; }
    const MusicDownloadState& cacheDownload() const { return _cacheDownload; }
    qint64 cacheDownloadReceived() const { return _cacheDownloadReceived; }
    qint64 cacheDownloadTotal() const { return _cacheDownloadTotal; }
    double volumeBeforeMute() const { return _volumeBeforeMute; }

    // ---- playback ----
    QCoro::Task<void> playFromList(std::vector<MusicListItem> items, MusicListItem clicked,
                                   std::optional<MusicPlaylistPaging> paging = std::nullopt);
    QCoro::Task<void> setPlaylist(std::vector<MusicListItem> items, std::optional<MusicPlaylistPaging> paging, int startIndex);
    QCoro::Task<void> playAt(int index);
    QCoro::Task<void> play();
    void pause();
    void seekTo(Micros position);
    QCoro::Task<void> playNext();
    QCoro::Task<void> playPrevious();
    void setLoopMode(MusicLoopMode mode);
    void setVolume(double volume);
    void toggleMute();
    void nextDiscStyle();
    QString discAsset() const;

    // ---- audio cache ----
    MusicAudioCacheStats getAudioCacheStats();
    QCoro::Task<void> clearAudioCache();
    void setAudioCacheMaxItems(qint64 maxItems);
    void setAudioCacheEnabled(bool enabled);
    MusicAudioCacheService& audioCache() { return *_cache; }

    // ---- lyrics ----
    void applyLyricOverride(const QString& path, const QString& lyric);

    // Marks the first queue entry with this id as favourite or not (after the server accepted it).
    void setEntryFavorite(qint64 id, bool favorite);

    // The core, made on first use.
    PlaybackController& core();
    bool closed() const { return _closed; }

    QCoro::Task<void> _refreshDetailForIndex(int index);
    QCoro::Task<void> _loadMoreAndAppendInPlace();
    QCoro::Task<bool> _loadMore();
    QCoro::Task<std::optional<QString>> _resolveUri(Track track);

signals:
    void playlistChanged();
    void currentIndexChanged(int index);
    void positionChanged(nas::music::Micros position);
    void durationChanged(nas::music::Micros duration);
    void isPlayingChanged(bool playing);
    void loopModeChanged(nas::music::MusicLoopMode mode);
    void volumeChanged(double volume);
    void discStyleIndexChanged(int index);
    void serviceReadyChanged(bool ready);
    void lyricTextChanged(const QString& text);
    void audioCacheEnabledChanged(bool enabled);
    void audioCacheMaxItemsChanged(qint64 maxItems);
    void cacheDownloadChanged();
    // A song could not be played: no sound output works (no sound device, a broken audio server). Once per open.
    void audioOutputMissing();
    // The current song cannot play (the server is gone, the stream is refused...): `why` says so in the language
    // of the moment.
    void playbackFailed(const std::function<QString()>& why);
    void stopReasonChanged();

private:
    friend class _MusicNewCoreAdapter;

    void _mirrorCore();
    void _emptyPlayer();
    void _runStartup();
    void _setPlaylist(std::vector<MusicListItem> items);
    void _appendToPlaylist(std::vector<MusicListItem> items);
    void _setCurrentIndex(int index);
    void _setPosition(Micros position);
    void _setDuration(Micros duration);
    void _setIsPlaying(bool playing);
    void _setStopReason(std::function<QString()> why);
    void _setLyricText(const QString& text);
    void _setVolumeValue(double volume);
    void _applyCacheOptions();
    void _onCacheProgress(const QString& fileHash, const MusicAudioCacheProgress& progress);
    QCoro::Task<void> _requestFocus();
    // Plays a list whose entries are all playable (at least one).
    QCoro::Task<void> _startPlaylist(std::vector<MusicListItem> playable, std::optional<MusicPlaylistPaging> paging, int startIndex);
    MusicListItem _mergeDetail(const MusicListItem& detail, const MusicListItem& entry) const;
    QCoro::Task<void> _tryAutoSetLyricIfNoLyric(QString path, MusicListItem entry);
    int _firstIndexOfTrackId(const QString& trackId) const;

    EngineFactory _engineFactory;
    std::unique_ptr<MusicAudioCacheService> _cache;
    std::unique_ptr<_MusicNewCoreAdapter> _adapter;

    std::vector<MusicListItem> _playlist;
    QHash<QString, int> _firstIndexById;
    int _currentIndex = 0;
    Micros _position{0};
    Micros _duration{0};
    bool _isPlaying = false;
    MusicLoopMode _loopMode = MusicLoopMode::sequence;
    double _volume = 1.0;
    int _discStyleIndex = 0;
    bool _serviceReady = false;
    QString _lyricText;
    std::function<QString()> _stopReason;
    bool _soundMissingThisOpen = false;  // a failure of the song now opened is the missing output's
    bool _mirroredLoading = false;
    bool _audioCacheEnabled = true;
    qint64 _audioCacheMaxItems = 300;
    MusicDownloadState _cacheDownload;
    qint64 _cacheDownloadReceived = 0;
    qint64 _cacheDownloadTotal = 0;

    double _volumeBeforeMute = 1.0;
    std::optional<MusicPlaylistPaging> _paging;
    quint64 _loadMoreEpoch = 0;
    quint64 _playRequestSeq = 0;
    quint64 _detailRequestSeq = 0;
    QHash<QString, QString> _lyricCache;
    QHash<QString, MusicListItem> _detailCache;
    QSet<QString> _autoLyricTried;
    bool _closed = false;
};

}  // namespace nas::music
