#pragma once

#include "core/player/mpv_types.h"
#include "features/music/playback/playback_engine.h"

#include <QStringList>

#include <functional>

namespace nas {
class MpvPlayer;
}

namespace nas::music {

// The music engine over one libmpv player with the player core's locked-down options: audio only, the file kept
// open at its end (so the end shows as eof-reached), a bounded demuxer cache. It opens only http(s) addresses
// of the session's server and local files inside the given cache folders; no headers go with a stream (its
// address carries its own token).
class MpvPlaybackEngine : public PlaybackEngine {
    Q_OBJECT
public:
    struct Options {
        QString audioOutput;        // empty: the platform's default; "null" in tests and benchmarks
        QStringList cacheFolders;   // local files may come only from here
        std::function<QString()> serverOrigin;  // the session's server address, read at each open
        qint64 demuxerCacheBytes = 8LL * 1024 * 1024;
        qint64 demuxerBackBytes = 2LL * 1024 * 1024;
    };

    explicit MpvPlaybackEngine(Options options, QObject* parent = nullptr);
    ~MpvPlaybackEngine() override;

    QCoro::Task<void> open(QString uri, Micros start) override;
    void play() override;
    void pause() override;
    void seek(Micros position) override;
    void setRate(double rate) override;
    void setVolume(double volume) override;
    void setLoop(PlaybackLoop loop) override;

    MpvPlayer* player() const { return _player; }
    // Whether `uri` may be opened; `why` says why not (without the address).
    bool allows(const QString& uri, QString* why) const;

private:
    void setPlaying(bool playing);
    void updateBuffering();

    Options _options;
    MpvPlayer* _player;
    bool _playing = false;
    bool _starting = false;      // from the start of a file until playback runs
    bool _pausedForCache = false;
    bool _buffering = false;
};

}  // namespace nas::music
