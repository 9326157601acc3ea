#pragma once

#include "core/player/simple_audio_player.h"
#include "nas_core/api/models/music.h"

#include <QHash>

#include <exception>
#include <QObject>
#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace nas {
class ApiSession;
class AudioFocus;
class SettingsStore;
}

namespace nas::music {

class MusicCache;

enum class MusicRepeatMode { off, all, one };

// One offline copy under way; later callers for the same track wait until it is done.
struct MusicCopyJob {
    std::optional<QString> path;
    std::exception_ptr failure;
    bool done = false;
};

// The standalone music page's own player: a queue of tracks, libmpv playback (offline copies first), repeat,
// shuffle and equalizer kept in the settings, lyrics of the current track, the audio focus at every load and
// resume. Every change ends with `changed`.
class MusicPlaybackService : public QObject {
    Q_OBJECT
public:
    using PlayerFactory = std::function<std::unique_ptr<SimpleAudioPlayer>()>;
    struct Services {
        ApiSession* session = nullptr;
        SettingsStore* settings = nullptr;
        MusicCache* cache = nullptr;
        AudioFocus* focus = nullptr;
        PlayerFactory makePlayer;
        std::function<int(int bound)> random;  // a number in 0..bound-1; a fresh generator when none
    };

    static MusicPlaybackService& instance();
    explicit MusicPlaybackService(Services services, QObject* parent = nullptr);
    ~MusicPlaybackService() override;

    const std::vector<MusicTrack>& queue() const { return _queue; }
    int index() const { return _index; }
    qint64 positionMs() const { return _positionMs; }
    qint64 durationMs() const { return _durationMs; }
    bool playing() const { return _playing; }
    // What went wrong with the current track, in the current language.
    std::optional<QString> error() const;
    // The same reason, read in the language of the moment each time it is called; empty when there is none.
    std::function<QString()> failure() const;
    const std::optional<MusicLyricsResponse>& lyrics() const { return _lyrics; }
    bool lyricsLoading() const { return _lyricsLoading; }
    const QString& equalizer() const { return _equalizer; }
    MusicRepeatMode repeatMode() const { return _repeatMode; }
    bool shuffle() const { return _shuffle; }
    // Raised whenever the queue is replaced, so views can tell a queue change from a position tick.
    quint64 queueRevision() const { return _queueRevision; }
    const MusicTrack* track() const;
    bool bilingual() const;
    int activeLine() const;
    SimpleAudioPlayer& player();
    ApiSession& session() const { return *_services.session; }

    QCoro::Task<void> playQueue(std::vector<MusicTrack> tracks, int startIndex);
    QCoro::Task<void> jumpTo(int i);
    QCoro::Task<void> next();
    QCoro::Task<void> previous();
    QCoro::Task<void> toggle();
    QCoro::Task<void> pause();
    void seek(qint64 ms);
    QCoro::Task<void> moveTo(int from, int to);
    QCoro::Task<void> removeAt(int i);
    void clearQueue();
    QCoro::Task<void> cycleRepeatMode();
    QCoro::Task<void> setShuffle(bool on);
    QCoro::Task<void> setEqualizer(QString id);
    bool isCached(const QString& trackId) const;
    // An offline copy of `track`; a second call for the same track waits for the first.
    QCoro::Task<QString> cacheTrack(MusicTrack track);
    // The file extension of a track's copy: after the last '.' of the path's last segment, "bin" without one.
    static QString copyExtension(const QString& path);

signals:
    void changed();

private:
    QCoro::Task<void> _load(int i);
    QCoro::Task<void> _loadLyrics(quint64 generation, QString id);
    QCoro::Task<void> _playWithFocus();
    QCoro::Task<void> takeFocus();
    QCoro::Task<void> _onCompleted();
    QCoro::Task<QString> downloadCopy(MusicTrack track);
    void _applyEqualizer();
    int _randomOtherIndex() const;
    void notify() { emit changed(); }

    Services _services;
    std::unique_ptr<SimpleAudioPlayer> _player;
    std::vector<MusicTrack> _queue;
    int _index = -1;
    qint64 _positionMs = 0;
    qint64 _durationMs = 0;
    bool _playing = false;
    std::optional<std::function<QString()>> _error;  // read afresh: the language may change while it shows
    bool _noAudioOutput = false;  // the current load found no sound output
    bool _ended = false;          // the last track of the queue played to its end
    std::optional<MusicLyricsResponse> _lyrics;
    bool _lyricsLoading = false;
    QString _equalizer = QStringLiteral("off");
    MusicRepeatMode _repeatMode = MusicRepeatMode::off;
    bool _shuffle = false;
    std::vector<std::optional<qint64>> _lyricLineTimes;
    quint64 _loadGeneration = 0;
    quint64 _queueRevision = 0;
    QHash<QString, std::shared_ptr<MusicCopyJob>> _copying;
};

}  // namespace nas::music
