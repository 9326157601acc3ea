/*
 * Adapts the mpv player to the playback interface of the blog player, without video. Times are
 * seconds on mpv's side and whole milliseconds on the interface. Whether audio is playing is
 * derived from several mpv signals, which meet in setPlaying so that listeners hear of real
 * changes only.
 */
#include "core/player/mpv_player.h"
#include "features/blog/blog_playback_backend.h"

#include <QUrl>

#include <cmath>

namespace nas::blog {
namespace {

class MpvBlogBackend final : public BlogPlaybackBackend {
public:
    explicit MpvBlogBackend(const QString& audioOutput) {
        MpvPlayerOptions options;
        options.audioOutput = audioOutput;
        options.video = false;
        options.demuxerCacheBytes = 8LL * 1024 * 1024;
        options.demuxerBackBytes = 2LL * 1024 * 1024;
        _player = new MpvPlayer(options, this);
        connect(_player, &MpvPlayer::positionChanged, this, [this](double s) { emit positionChanged(std::llround(s * 1000)); });
        connect(_player, &MpvPlayer::durationChanged, this, [this](double s) { emit durationChanged(std::llround(s * 1000)); });
        // Unpausing with no file loaded does not count as playing; fileLoaded reports it once the
        // file is there.
        connect(_player, &MpvPlayer::pausedChanged, this, [this](bool paused) { setPlaying(!paused && _player->isLoaded()); });
        connect(_player, &MpvPlayer::fileLoaded, this, [this] { setPlaying(!_player->isPaused()); });
        connect(_player, &MpvPlayer::eofReachedChanged, this, [this](bool reached) {
            // The flag also changes back to false, which is not a completion.
            if (!reached) return;
            // Before `completed`, so its listeners already find playback reported as stopped.
            setPlaying(false);
            emit completed();
        });
        connect(_player, &MpvPlayer::fileEnded, this, [this](MpvEndReason) { setPlaying(false); });
        connect(_player, &MpvPlayer::errorOccurred, this, &BlogPlaybackBackend::errorOccurred);
    }

    QCoro::Task<void> open(QString address) override {
        const QUrl url(address);
        if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
            throw std::runtime_error("only http(s) audio addresses are played");
        co_await _player->load(address);
    }
    void pause() override { _player->pause(); }
    void playOrPause() override { _player->setPaused(!_player->isPaused()); }
    void stop() override {
        _player->stop();
        // Reported at once; a fileEnded signal that follows changes nothing.
        setPlaying(false);
    }
    void seek(qint64 ms) override { _player->seek(double(ms) / 1000.0); }
    void setRate(double rate) override { _player->setSpeed(rate); }

private:
    void setPlaying(bool playing) {
        if (playing == _playing) return;
        _playing = playing;
        emit playingChanged(playing);
    }

    MpvPlayer* _player;
    bool _playing = false;
};

}  // namespace

std::unique_ptr<BlogPlaybackBackend> makeMpvBlogBackend(const QString& audioOutput) {
    return std::make_unique<MpvBlogBackend>(audioOutput);
}

}  // namespace nas::blog
