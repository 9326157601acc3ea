#pragma once

#include "features/music/playback/playback_engine.h"
#include "features/music/playback/playback_queue.h"
#include "features/music/playback/playback_state.h"

#include <QObject>
#include <QTimer>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <optional>

namespace nas::music {

// The music player's core: a state machine over a queue and one engine. It opens tracks, follows the engine,
// decides what happens at the end of a track and recovers from buffering stalls. What to open and where more
// tracks come from it asks its owner through two hooks. Every change of state, queue or volume emits `changed`.
class PlaybackController : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kStallTimeout{12000};
    static constexpr Micros kRestartThreshold{3'000'000};

    using ResolveUri = std::function<QCoro::Task<std::optional<QString>>(Track track)>;
    using LoadMore = std::function<QCoro::Task<bool>()>;
    // The stream at `refusedUri` failed to open: renews what gives access to it when the server no longer takes it
    // (the session's sign-in) and answers whether a new access was had, so that the track is opened again.
    using RenewAccess = std::function<QCoro::Task<bool>(QString refusedUri)>;

    explicit PlaybackController(PlaybackEngine* engine, QObject* parent = nullptr);

    void setResolveUri(ResolveUri hook) { _resolveUri = std::move(hook); }
    void setLoadMore(LoadMore hook) { _loadMore = std::move(hook); }
    void setRenewAccess(RenewAccess hook) { _renewAccess = std::move(hook); }
    void setStallTimeout(std::chrono::milliseconds timeout) { _stallTimer.setInterval(timeout); }
    void setRandom(PlaybackQueue::Random random) { _random = std::move(random); }

    const PlaybackState& state() const { return _state; }
    const PlaybackQueue& queue() const { return _queue; }
    double volume() const { return _volume; }
    bool isPlaying() const { return std::holds_alternative<PlaybackReady>(_state); }
    const Track* currentTrack() const { return trackOf(_state); }
    Micros duration() const;
    quint64 openGeneration() const { return _openGeneration; }
    const std::optional<QString>& loadedUri() const { return _loadedUri; }
    bool stallWatchdogRunning() const { return _stallTimer.isActive(); }

    // Replace the queue and open its current track; complete once that open has ended (or was superseded).
    QCoro::Task<void> playAll(PlaybackQueue::TrackList tracks, PlaybackLoop loop, int index);
    QCoro::Task<void> jumpTo(int index);
    QCoro::Task<void> next();
    QCoro::Task<void> previous();
    void seek(Micros position);
    QCoro::Task<void> togglePlayPause();
    void stop();
    void setLoop(PlaybackLoop loop);
    void setShuffle(bool on);
    void setVolume(double volume);
    void appendToQueue(PlaybackQueue::TrackList tracks);

signals:
    void changed();
    // The current track cannot play; `why` gives the reason in the language of the moment.
    void failed(const std::function<QString()>& why);

private:
    // `mayRenewAccess`: a stream that fails to open has its access renewed where that is possible, and is opened once
    // more before the failure is told.
    QCoro::Task<void> _openCurrent(bool forceReload, bool mayRenewAccess = true);
    QCoro::Task<void> _handleEnd();
    void _recoverStall();
    QCoro::Task<void> _tellFailure(QString engineText, QString uri, quint64 generation);
    void setState(PlaybackState state);

    void onPlaying(bool playing);
    void onPosition(Micros position);
    void onDuration(Micros duration);
    void onBuffered(Micros buffered);
    void onBuffering(bool buffering);
    void onCompleted();
    void onError(const PlaybackError& error);

    PlaybackEngine* _engine;
    PlaybackState _state = PlaybackIdle{};
    PlaybackQueue _queue;
    ResolveUri _resolveUri;
    LoadMore _loadMore;
    RenewAccess _renewAccess;
    bool _renewableOpen = false;  // an open is under way whose refusal renews the access instead of being told
    std::pair<quint64, QString> _heldBackError;  // the engine's error during a renewable open, and that open
    quint64 _openGeneration = 0;
    std::optional<QString> _loadedUri;
    QString _openedUri;  // what the engine was last asked to open
    Micros _resumePosition{0};
    QTimer _stallTimer;
    double _volume = 1.0;
    PlaybackQueue::Random _random;
};

}  // namespace nas::music
