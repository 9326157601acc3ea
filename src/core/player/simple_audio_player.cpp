/*
 * Plays audio by wrapping one MpvPlayer behind the SimpleAudioPlayer interface. Commands pass down
 * with milliseconds turned into seconds, and the engine's signals come back up with seconds turned
 * into milliseconds. Whether it is playing is worked out here from the pause, load and end
 * signals, which all go through setPlaying so that listeners hear only real changes.
 */
#include "core/player/simple_audio_player.h"

#include "core/player/mpv_player.h"


#include <cmath>

namespace nas {
namespace {

class MpvAudioPlayer final : public SimpleAudioPlayer {
public:
    MpvAudioPlayer(const QString& audioOutput, const QStringList& localFolders) {
        MpvPlayerOptions options;
        options.audioOutput = audioOutput;
        options.localFolders = localFolders;
        options.video = false;
        // Well below the defaults of 64 and 16 MiB, which also have to serve video.
        options.demuxerCacheBytes = 8LL * 1024 * 1024;
        options.demuxerBackBytes = 2LL * 1024 * 1024;
        _player = new MpvPlayer(options, this);
        // Rounded to the nearest millisecond: 12.3456 s becomes 12346.
        connect(_player, &MpvPlayer::positionChanged, this, [this](double s) { emit positionChanged(std::llround(s * 1000)); });
        connect(_player, &MpvPlayer::durationChanged, this, [this](double s) { emit durationChanged(std::llround(s * 1000)); });
        // Unpausing counts as playing only once a file is loaded; before that, the fileLoaded
        // handler below reports it.
        connect(_player, &MpvPlayer::pausedChanged, this, [this](bool paused) { setPlaying(!paused && _player->isLoaded()); });
        connect(_player, &MpvPlayer::fileLoaded, this, [this] { setPlaying(!_player->isPaused()); });
        // The options keep a file open at its end, so a normal end arrives here and not as
        // fileEnded. Playing is cleared first, so a slot on completed that starts the next address
        // does not have its state overwritten afterwards.
        connect(_player, &MpvPlayer::eofReachedChanged, this, [this](bool reached) {
            if (!reached) return;
            setPlaying(false);
            emit completed();
        });
        connect(_player, &MpvPlayer::fileEnded, this, [this](MpvEndReason) { setPlaying(false); });
        connect(_player, &MpvPlayer::errorOccurred, this, &SimpleAudioPlayer::errorOccurred);
        connect(_player, &MpvPlayer::audioOutputMissing, this, &SimpleAudioPlayer::audioOutputMissing);
    }

    // The player core refuses what its options do not allow (other schemes, files outside the given folders).
    QCoro::Task<void> open(QString address) override { co_await _player->load(address); }
    void play() override { _player->play(); }
    void pause() override { _player->pause(); }
    void playOrPause() override { _player->setPaused(!_player->isPaused()); }
    void stop() override {
        _player->stop();
        // Reported at once, without waiting for the engine; a fileEnded that follows finds nothing
        // left to change.
        setPlaying(false);
    }
    void seek(qint64 ms) override { _player->seek(double(ms) / 1000.0); }
    void setRate(double rate) override { _player->setSpeed(rate); }
    void setAudioFilter(const QString& filter) override { _player->setAudioFilters(filter); }

private:
    void setPlaying(bool playing) {
        if (playing == _playing) return;
        // Stored before the signal, so a slot that calls back into the player meets the new state.
        _playing = playing;
        emit playingChanged(playing);
    }

    MpvPlayer* _player;
    bool _playing = false;
};

}  // namespace

std::unique_ptr<SimpleAudioPlayer> makeMpvAudioPlayer(const QString& audioOutput, const QStringList& localFolders) {
    return std::make_unique<MpvAudioPlayer>(audioOutput, localFolders);
}

}  // namespace nas

#include "moc_simple_audio_player.cpp"
