#pragma once

#include "core/player/simple_audio_player.h"
#include "nas_core/api/models/blog.h"

#include <QObject>
#include <QString>
#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace nas {
class ApiSession;
class AudioFocus;
}

namespace nas::blog {

// The podcast episode player: a play queue of finished episodes, the current one, and the playback state the
// views draw. One player serves the whole process (`instance`) and outlives the pages, so leaving the podcast
// page does not stop an episode. It takes the application's audio focus whenever it starts audio and is paused
// when another player takes it. Every change of state ends with `changed`.
class BlogPlayer : public QObject {
    Q_OBJECT
public:
    // The playable address of an episode (asked for again at every load; it expires).
    using AudioAddress = std::function<QCoro::Task<QString>(QString episodeId)>;
    using BackendFactory = std::function<std::unique_ptr<SimpleAudioPlayer>()>;

    static BlogPlayer& instance();
    explicit BlogPlayer(BackendFactory backendFactory, AudioFocus* focus = nullptr, QObject* parent = nullptr);
    ~BlogPlayer() override;

    void setAudioAddress(AudioAddress address) { _address = std::move(address); }

    const std::vector<BlogEpisodeItem>& queue() const { return _queue; }
    const std::vector<BlogEpisodeItem>& source() const { return _source; }
    int index() const { return _index; }
    qint64 positionMs() const { return _positionMs; }
    qint64 durationMs() const { return _durationMs; }
    bool playing() const { return _playing; }
    bool loading() const { return _loading; }
    // Why the current episode cannot play, in the language on screen now.
    // The server answered a request again: a failure to reach it, shown while nothing plays, is gone.
    void serverAnswered();
    std::optional<QString> error() const { return _error ? std::optional<QString>((*_error)()) : std::nullopt; }
    double rate() const { return _rate; }
    bool hasBackend() const { return _backend != nullptr; }

    const BlogEpisodeItem* episode() const;
    bool isCurrent(const QString& id) const;
    bool inQueue(const QString& id) const;

    QCoro::Task<void> play(BlogEpisodeItem episode, std::vector<BlogEpisodeItem> list);
    QCoro::Task<void> enqueue(BlogEpisodeItem episode);
    QCoro::Task<void> enqueueNext(BlogEpisodeItem episode);
    QCoro::Task<void> next();
    QCoro::Task<void> prev();
    QCoro::Task<void> jumpTo(int i);
    QCoro::Task<void> removeAt(int i);
    QCoro::Task<void> clearQueue();
    QCoro::Task<void> toggle();
    QCoro::Task<void> pause();
    QCoro::Task<void> stop();
    QCoro::Task<void> seek(qint64 ms);
    QCoro::Task<void> setRate(double rate);
    // Takes an episode out of the queue without starting another one (the episode was deleted on the server).
    void forget(const QString& id);

signals:
    void changed();
    // Position-only change: the bar and the current tile repaint, nothing is rebuilt.
    void positionMoved();

private:
    QCoro::Task<void> _load();
    SimpleAudioPlayer& _ensure();
    QCoro::Task<void> takeFocus();
    void _syncMediaSession();
    void _clearMediaSession();
    bool holdsFocus() const;
    void notify() { emit changed(); }
    void runNext();

    BackendFactory _backendFactory;
    AudioFocus& _focus;
    AudioAddress _address;
    std::unique_ptr<SimpleAudioPlayer> _backend;
    std::vector<BlogEpisodeItem> _queue;
    std::vector<BlogEpisodeItem> _source;
    int _index = -1;
    qint64 _positionMs = 0;
    qint64 _durationMs = 0;
    bool _playing = false;
    bool _loading = false;
    std::optional<std::function<QString()>> _error;  // read afresh at each call: the language may change meanwhile
    bool _soundMissing = false;  // the engine found no sound output for the episode being opened
    double _rate = 1.0;
    quint64 _loadGeneration = 0;  // only the newest load opens audio
    bool _needsOpen = true;        // nothing is open in the backend (never opened, stopped, failed)
};

// Audio addresses through the signed-in session: the server's path joined to its address (a path only).
BlogPlayer::AudioAddress sessionAudioAddress(ApiSession& session);

}  // namespace nas::blog
