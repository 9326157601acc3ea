/*
 * Adapts one MpvPlayer to the PlaybackEngine interface. Commands go down and the player's signals
 * come back up, with seconds turned into whole microseconds and a volume of 0..1 into 0..100.
 * Playing and buffering are kept as flags, so listeners hear only of changes. open() checks the
 * address before the player sees it and reports failure by throwing.
 */
#include "features/music/playback/mpv_playback_engine.h"

#include "core/log_redaction.h"
#include "core/player/mpv_player.h"
#include "core/url_origin.h"

#include <QUrl>

#include <cmath>

namespace nas::music {
namespace {

// 1.5 seconds give 1500000. NaN and infinities become 0, because llround has no defined result for
// them.
Micros micros(double seconds) { return Micros(std::isfinite(seconds) ? std::llround(seconds * 1e6) : 0); }

MpvPlayerOptions playerOptions(const MpvPlaybackEngine::Options& o) {
    MpvPlayerOptions p;
    p.audioOutput = o.audioOutput;
    p.video = false;
    p.keepOpen = true;
    p.localFolders = o.cacheFolders;
    p.demuxerCacheBytes = o.demuxerCacheBytes;
    p.demuxerBackBytes = o.demuxerBackBytes;
    return p;
}

}  // namespace

// The player's options are read from _options, not from the parameter, which has been moved from
// by then. This relies on _options being declared before _player. The player is a child of this
// object and is deleted with it.
MpvPlaybackEngine::MpvPlaybackEngine(Options options, QObject* parent)
    : PlaybackEngine(parent), _options(std::move(options)), _player(new MpvPlayer(playerOptions(_options), this)) {
    connect(_player, &MpvPlayer::fileStarted, this, [this] {
        _starting = true;
        // Buffering is told before playing. PlaybackController starts its stall timer only when
        // buffering begins in its ready state, which it enters on playing; the reverse order would
        // start that timer during an ordinary open.
        updateBuffering();
        setPlaying(true);
    });
    connect(_player, &MpvPlayer::playbackRestarted, this, [this] {
        _starting = false;
        updateBuffering();
    });
    connect(_player, &MpvPlayer::pausedChanged, this, [this](bool paused) { setPlaying(!paused); });
    connect(_player, &MpvPlayer::eofReachedChanged, this, [this](bool reached) {
        if (!reached) return;
        // Clears _playing at the end of a file; otherwise the start of the next one would be no
        // change and playingChanged would not be emitted.
        setPlaying(false);
        emit completed();
    });
    connect(_player, &MpvPlayer::positionChanged, this, [this](double s) { emit positionChanged(micros(s)); });
    connect(_player, &MpvPlayer::durationChanged, this, [this](double s) { emit durationChanged(micros(s)); });
    connect(_player, &MpvPlayer::cachedSecondsChanged, this, [this](double s) { emit bufferedChanged(micros(s)); });
    connect(_player, &MpvPlayer::bufferingChanged, this, [this](bool b) {
        _pausedForCache = b;
        updateBuffering();
    });
    connect(_player, &MpvPlayer::errorOccurred, this,
            [this](const QString& message) { emit errorOccurred(PlaybackError::fromEngine(redactSecrets(message))); });
    connect(_player, &MpvPlayer::audioOutputMissing, this, &PlaybackEngine::audioOutputMissing);
}

MpvPlaybackEngine::~MpvPlaybackEngine() = default;

// The flag is stored before the signal goes out, so a slot that calls back in sees the new value.
void MpvPlaybackEngine::setPlaying(bool playing) {
    if (_playing == playing) return;
    _playing = playing;
    emit playingChanged(playing);
}

// Two causes share one signal. If the cache runs dry while a file is starting, buffering stays on
// until both causes are over.
void MpvPlaybackEngine::updateBuffering() {
    const bool buffering = _starting || _pausedForCache;
    if (_buffering == buffering) return;
    _buffering = buffering;
    emit bufferingChanged(buffering);
}

// `why` must not be null; it is written only on refusal.
bool MpvPlaybackEngine::allows(const QString& uri, QString* why) const {
    const QUrl url(uri);
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
        // Asked anew on each call, so a changed server address takes effect at the next open.
        // Without a callback, or with an empty origin, http and https addresses are refused.
        const QString origin = _options.serverOrigin ? _options.serverOrigin() : QString();
        if (!origin.isEmpty() && sameOrigin(url, QUrl(origin))) return true;
        *why = QStringLiteral("the address is not on the session's server");
        return false;
    }
    // Everything else is left to the player core: local files only inside the cache folders.
    return true;
}

QCoro::Task<void> MpvPlaybackEngine::open(QString uri, Micros start) {
    QString why;
    if (!allows(uri, &why)) {
        const QString message = QStringLiteral("refused to open: %1").arg(why);
        // A refusal reaches signal listeners and the awaiting caller alike, before the player is
        // touched.
        emit errorOccurred(PlaybackError{message, false});
        throw MpvOpenError(message, false);
    }
    MpvOpenOptions options;
    options.startSeconds = double(start.count()) / 1e6;
    QCoro::Task<void> loading = _player->load(uri, options);
    try {
        co_await std::move(loading);
    } catch (const MpvOpenError& e) {
        // The player's texts name no address; the redaction stays for what libmpv itself wrote.
        throw MpvOpenError(redactSecrets(QString::fromUtf8(e.what())), e.replaced, e.httpStatus);
    }
}

void MpvPlaybackEngine::play() { _player->play(); }
void MpvPlaybackEngine::pause() { _player->pause(); }
void MpvPlaybackEngine::seek(Micros position) { _player->seek(double(position.count()) / 1e6); }
void MpvPlaybackEngine::setRate(double) { _player->setSpeed(1.0); }
// 0.35 becomes 35; values outside 0..1 are pulled to the nearer end.
void MpvPlaybackEngine::setVolume(double volume) { _player->setVolume(std::clamp(volume, 0.0, 1.0) * 100.0); }
// Only the repeat of one track is left to the player. The other modes go through completed(),
// after which the controller's queue chooses what to open.
void MpvPlaybackEngine::setLoop(PlaybackLoop loop) { _player->setLoopFile(loop == PlaybackLoop::one); }

}  // namespace nas::music

#include "moc_mpv_playback_engine.cpp"
