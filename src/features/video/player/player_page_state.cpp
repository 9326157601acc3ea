/*
 * Runs playback for one video page on a single engine: it opens the stream, watches it for trouble
 * and decides between reopening it, renewing its address and showing an error. Each open carries a
 * generation number, and a coroutine checks after a wait that the page still exists and the number
 * is still the newest. Engine errors and early ends go through the benign retry or through
 * _failed, which may lead to _renew; both come back to _openUrl. The rate, volume and loop choices
 * live in the page and are applied again after every successful load.
 */
#include "features/video/player/player_page_state.h"
#include "core/player/stream_status_probe.h"

#include "core/api_session.h"
#include "core/audio_focus.h"
#include "core/display_labels.h"
#include "core/play_preferences.h"
#include "core/player/mpv_player.h"
#include "core/player/player_audio_focus.h"
#include "core/player/player_log_text.h"
#include "core/player/playback_error_text.h"
#include "core/quality_presets.h"
#include "features/video/player/playable_url.h"
#include "nas_core/api/json/lenient_json.h"
#include "nas_core/api/json/number_format.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_core/settings_store.h"

#include <QDebug>
#include <qcoro/qcorotimer.h>

#include <chrono>
#include <cmath>

namespace nas {

namespace {

// A url the player may not open; its text is for people.
struct PlayerUrlRefused : std::runtime_error {
    PlayerUrlRefused() : std::runtime_error(nas::tr(QStringLiteral("player.urlRefused")).toStdString()) {}
};

std::optional<double> storedReal(const SettingsStore& store, const char* key) {
    const auto text = store.getString(QString::fromLatin1(key));
    if (!text) return std::nullopt;
    bool ok = false;
    const double value = text->trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

// A film that plays to its end stops within a frame or two of its length; a stream cut short stops far from it.
constexpr qint64 kCutStreamMarginMs = 3000;

}  // namespace

// The pointers are borrowed from application-wide instances. The constructor dereferences session,
// settings and focus, so an environment built by hand must set all three; clockMs may stay empty.
PlayerEnvironment PlayerEnvironment::application() {
    PlayerEnvironment env;
    env.session = &ApiSession::instance();
    env.settings = &SettingsStore::instance();
    env.focus = &AudioFocus::instance();
    env.engine = applicationEngine();
    return env;
}

MpvPlayerOptions PlayerEnvironment::applicationEngine() {
    MpvPlayerOptions engine;
    engine.videoOutput = QStringLiteral("libmpv");
    // The demuxer keeps at most this much of a stream in memory, whatever the file's length.
    engine.demuxerCacheBytes = 48ll * 1024 * 1024;
    engine.demuxerBackBytes = 16ll * 1024 * 1024;
    return engine;
}

PlayerPageState::PlayerPageState(PlayerPageArgs args, PlayerEnvironment env, QObject* parent)
    : QObject(parent), _args(std::move(args)), _env(std::move(env)) {
    // A steady clock keeps the spacing of far seeks right when the system time is changed. A clock
    // set by the caller is kept.
    if (!_env.clockMs) _env.clockMs = [] {
        return qint64(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
    };
    // A compat that is not an object (or is missing) says nothing.
    if (_args.compat && !_args.compat->is_object()) _args.compat.reset();
    const qint64 compatHeight = _args.compat ? lenient::wholeOrZero(*_args.compat, "height") : 0;
    // A height in the arguments wins over the one in compat, even when it is then rejected below:
    // anything outside 1 to 99999 becomes 0.
    const qint64 height = _args.sourceHeight ? *_args.sourceHeight : compatHeight;
    _srcHeight = height > 0 && height < 100000 ? int(height) : 0;
    _needTranscode = _args.compat && lenient::isTrue(*_args.compat, "needTranscode");

    PlayPreferences prefs(*_env.settings);
    _codec = prefs.codec();
    // The clamp reads the source height and the codec, so both must be set before this line.
    _preset = clampPresetForSource(_args.preset.value_or(prefs.preset()), _srcHeight, _codec);
    // A preset in the arguments means the url is treated as a session stream from the beginning:
    // its failed opens may be retried and its address is not renewed.
    _transcoding = _args.preset.has_value();
    _sessionId = _args.sessionId;
    _burnedSubtitle = _args.burnedSubtitle;
    const auto page = playableUrl(_env.session->baseUrl(), _args.url);
    // A refused address leaves both urls empty. The constructor doesn't report it; start() does,
    // when the page can already show an error.
    _url = _directUrl = page.value_or(QString());

    _player = std::make_unique<MpvPlayer>(_env.engine);
    _focus = std::make_unique<PlayerAudioFocus>(_player.get(), *_env.focus);
    _loadUiPrefs();
    connect(_player.get(), &MpvPlayer::errorOccurred, this, &PlayerPageState::onEngineError);
    connect(_player.get(), &MpvPlayer::audioOutputMissing, this, &PlayerPageState::onAudioOutputMissing);
    // Two reports are kept because onEndReached needs the one before the last. Reports of zero or
    // less are skipped, so a reset of the engine does not wipe the place to resume from.
    connect(_player.get(), &MpvPlayer::positionChanged, this, [this](double seconds) {
        if (seconds <= 0) return;
        _priorStreamMs = _lastStreamMs;
        _lastStreamMs = qint64(seconds * 1000);
    });
    connect(_player.get(), &MpvPlayer::eofReachedChanged, this, &PlayerPageState::onEndReached);
    // The engine may restart playback more than once per file. Only the first restart after the
    // flag was set tells the screen that a frame is there.
    connect(_player.get(), &MpvPlayer::playbackRestarted, this, [this] {
        if (!std::exchange(_awaitingFrame, false)) return;
        emit changed();
    });
}

PlayerPageState::~PlayerPageState() {
    close();
    // The focus goes before the engine it names.
    _focus.reset();
    _player.reset();
}

// The side loads at the end run beside the open and do not wait for it. With an empty url none of
// them is started.
void PlayerPageState::start() {
    if (_closed) return;
    if (_url.isEmpty()) return setError(ui::translated(QStringLiteral("player.urlRefused")));
    if (_sessionId) runDetached(_watchSession(*_sessionId));
    if (_needTranscode) {
        // A source that needs transcoding cannot be played as "original", so that preset becomes
        // 1080p_3m, clamped to the source height.
        if (_preset == QLatin1String("original")) _preset = clampPresetForSource(QStringLiteral("1080p_3m"), _srcHeight, _codec);
        runDetached(_prepareCompatible(nextGeneration()));
    } else {
        // A session handed over by the detail page may still be starting when its wait ran out.
        runDetached(_openUrl(_url, std::nullopt, _sessionId ? kFreshSessionRetries : 0, true, nextGeneration()));
    }
    runDetached(_loadSubtitles());
    runDetached(_loadAudioTracks());
    runDetached(_loadPlaylist());
}

// Safe to call twice; the destructor calls it again after the page did. Raising the generation
// makes waiting opens stop at their next check.
void PlayerPageState::close() {
    if (_closed) return;
    _closed = true;
    ++_generation;
    if (_player) _player->pause();
    if (_focus) _focus->release();
}

QCoro::Task<void> PlayerPageState::sleep(std::chrono::milliseconds wait) {
    QCoro::Task<void> timer = QCoro::sleepFor(wait);
    co_await std::move(timer);
}

// Throws instead of returning an empty url, so that callers handle a refused address in the same
// catch as a failed request.
QString PlayerPageState::resolve(const QString& serverUrl, const char*) const {
    const auto url = playableUrl(_env.session->baseUrl(), serverUrl);
    if (!url) throw PlayerUrlRefused();
    return *url;
}

void PlayerPageState::setError(ui::TextSource text) {
    if (_closed) return;
    _error = std::move(text);
    emit changed();
}

void PlayerPageState::onEngineError(const QString& text) {
    // A failed open is handled by the open itself.
    if (_closed || _loadsInFlight > 0) return;
    if (_isBenignPlaybackError(text)) return _retryAfterBenignError(text, _lastStreamMs);
    // Passes the present generation and does not take a new one: if another open starts meanwhile,
    // this error is dropped.
    runDetached(_failed(playbackFailure(text), httpStatusInEngineText(text), _lastStreamMs, _generation));
}

void PlayerPageState::onEndReached(bool reached) {
    // A session stream is left out, since its end need not be the end of the film.
    if (!reached || _closed || _transcoding || _loadsInFlight > 0) return;
    // The engine reports the position it jumped to at the cut before it reports the end: the one before is where
    // playback was (or where a seek was aimed).
    const qint64 resumeMs = _priorStreamMs, lengthMs = timelineDurationMs();
    // With a length of 7200000 ms, a stop at 7198000 leaves 2000 and counts as the normal end,
    // while a stop at 3000000 is recovered. An unknown length (0) gives nothing to compare, so
    // nothing is done.
    if (lengthMs <= 0 || lengthMs - resumeMs < kCutStreamMarginMs) return;
    runDetached(_recoverCutStream(resumeMs, _generation));
}

QCoro::Task<void> PlayerPageState::_recoverCutStream(qint64 resumeMs, quint64 generation) {
    QPointer<PlayerPageState> self(this);
    QCoro::Task<int> probing = streamStatusOf(_url, ApiSession::kTimeout);
    const int status = co_await std::move(probing);
    if (!self || !current(generation)) co_return;
    qWarning().noquote() << "[player] the stream stopped at" << resumeMs << "ms of" << timelineDurationMs() << "ms; the server answers it with" << status;
    // The server still serves the address: the network cut the stream, which is opened again where it was.
    if (status >= 200 && status < 300) {
        // This text is only used once the retries are spent; it then becomes the error that is
        // shown.
        _retryAfterBenignError(QStringLiteral("connection reset before the end"), resumeMs);
        co_return;
    }
    QCoro::Task<void> handled = _failed(streamAnswerFailure(status), status, resumeMs, generation);
    co_await std::move(handled);
}

bool PlayerPageState::noAudioOutput() const { return _player->hasNoAudioOutput(); }

void PlayerPageState::onAudioOutputMissing() {
    // Told once a page: every later file of the page plays without sound for the same reason.
    if (_closed || _toldNoAudioOutput) return;
    _toldNoAudioOutput = true;
    emit snack(ui::translated(QStringLiteral("player.noAudioOutput")), false);
    emit changed();
}

// Opens a url in a fixed order: audio focus, load, playback settings, then the seek. The caller
// takes the generation beforehand, and the open gives up silently once a newer one exists.
QCoro::Task<void> PlayerPageState::_openUrl(QString url, std::optional<qint64> seekToMs, int retries, bool resetBenignRetries,
                                             quint64 generation) {
    QPointer<PlayerPageState> self(this);
    if (!current(generation)) co_return;
    // A position belongs to its stream. Reopening the same url keeps it, another url starts from
    // the seek target or 0.
    if (url != _url) _lastStreamMs = seekToMs.value_or(0);
    _url = url;
    QCoro::Task<void> focus = _focus->request();
    co_await std::move(focus);
    if (!self || !current(generation)) co_return;

    std::exception_ptr failure;
    bool replaced = false;
    int httpStatus = 0;
    _awaitingFrame = true;
    // A counter and not a flag, because a newer open can start while an older load is still
    // waiting. Above zero it silences onEngineError and onEndReached.
    ++_loadsInFlight;
    try {
        QCoro::Task<void> load = _player->load(url);
        co_await std::move(load);
    } catch (const MpvOpenError& e) {
        // The exception is kept for later because a coroutine cannot co_await inside a catch
        // block.
        failure = std::current_exception();
        replaced = e.replaced;
        httpStatus = e.httpStatus;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    // Must come before the generation check: an overtaken open that returned without it would
    // leave the count above zero, and later engine errors would be ignored.
    --_loadsInFlight;
    if (!current(generation) || replaced) co_return;
    if (failure) {
        // Each retry opens the same url with one try less, so 3 retries mean at most 4 loads
        // before _failed is reached.
        if (retries > 0 && _transcoding) {
            // A fresh session stream may not be readable yet.
            co_await sleep(_env.timings.sessionRetryDelay);
            if (!self || !current(generation)) co_return;
            QCoro::Task<void> again = _openUrl(url, seekToMs, retries - 1, resetBenignRetries, generation);
            co_await std::move(again);
            co_return;
        }
        QCoro::Task<void> handled = _failed(playbackFailure(failure), httpStatus, seekToMs.value_or(0), generation);
        co_await std::move(handled);
        co_return;
    }
    // Playback starts at once, also where the file before had stopped at its end: the engine pauses there, and
    // that pause may come after the one this open cleared.
    _player->play();
    // Subtitles are drawn by the page; the engine's own output stays off.
    _player->selectSubtitleTrack(std::nullopt);
    // A boost held during the open stays in force on the new file.
    _player->setSpeed(_speedBoost ? 2.0 : _rate);
    _player->setVolume(_volume);
    applyLoop();
    if (seekToMs && *seekToMs > 0) {
        // The engine gets a moment before the seek. Another open may take it over in that time,
        // hence the check before seeking.
        co_await sleep(_env.timings.seekAfterOpen);
        if (!self || !current(generation)) co_return;
        _player->seek(double(*seekToMs) / 1000.0);
    }
    // A benign reopen passes false here. Otherwise a stream that opens but soon breaks again would
    // be reopened without end.
    if (resetBenignRetries) _benignRetries = 0;
    _error.reset();
    emit changed();
}

bool PlayerPageState::_isBenignPlaybackError(const QString& text) const {
    // The text is lowered once, so the words below must be written in lower case.
    const QString t = text.toLower();
    auto any = [&t](std::initializer_list<const char*> words) {
        for (const char* w : words)
            if (t.contains(QLatin1String(w))) return true;
        return false;
    };
    if (any({"interrupted by a call to pause", "interrupted by a new load request"})) return true;
    if (t.contains(QLatin1String("play()")) && t.contains(QLatin1String("interrupt"))) return true;
    if (t.contains(QLatin1String("aborterror"))) return true;
    // Needs a word from both groups: "tcp: connection reset" is benign, "tcp: no route" is not.
    if (any({"tcp:", "ffurl", "http:"}) && any({"read returned", "eof", "connection reset", "end of file"})) return true;
    // Failed opens are benign only for a session stream. In direct play they go to _failed, which
    // can renew the address.
    return _transcoding && any({"failed to open", "failed to recognize", "no video or audio streams", "timed out", "404"});
}

void PlayerPageState::_retryAfterBenignError(const QString& text, qint64 resumeMs) {
    // Two reopens are allowed; the third benign error is handled as a real failure.
    if (_benignRetries >= 2) {
        runDetached(_failed(playbackFailure(text), httpStatusInEngineText(text), resumeMs, _generation));
        return;
    }
    ++_benignRetries;
    if (_url.isEmpty()) return;
    // The new generation drops any open or recovery that is still waiting.
    runDetached(_benignReopen(resumeMs, nextGeneration()));
}

QCoro::Task<void> PlayerPageState::_benignReopen(qint64 resumeMs, quint64 generation) {
    QPointer<PlayerPageState> self(this);
    co_await sleep(_env.timings.benignRetryDelay);
    if (!self || !current(generation)) co_return;
    // An engine that is loaded, not paused and not idle has recovered by itself during the delay,
    // and a reopen would only interrupt it.
    const bool playing = _player->isLoaded() && !_player->isPaused() && !_player->isCoreIdle();
    if (playing) co_return;
    // Back where the stream was, not at its beginning.
    QCoro::Task<void> open = _openUrl(_url, resumeMs, 0, false, generation);
    co_await std::move(open);
}

QCoro::Task<void> PlayerPageState::_failed(ui::TextSource shown, int httpStatus, qint64 resumeMs, quint64 generation) {
    QPointer<PlayerPageState> self(this);
    if (httpStatus == 0 && _canRenew() && !_url.isEmpty()) {
        // The engine named no status: the server is asked what it answers the address with.
        _renewing = true;
        QCoro::Task<int> probing = streamStatusOf(_url, ApiSession::kTimeout);
        httpStatus = co_await std::move(probing);
        if (!self) co_return;
        _renewing = false;
        // A status from 200 to 399 explains nothing, so the engine's own text stays. A 404
        // replaces it; a 403 goes on to the renewal.
        if (httpStatus == 0 || httpStatus >= 400) shown = streamAnswerFailure(httpStatus);
    }
    if (!current(generation)) co_return;
    if ((httpStatus == 401 || httpStatus == 403) && _canRenew()) {
        QCoro::Task<void> renewal = _renew(resumeMs);
        co_await std::move(renewal);
        co_return;
    }
    setError(std::move(shown));
}

QCoro::Task<void> PlayerPageState::_renew(qint64 resumeMs) {
    QPointer<PlayerPageState> self(this);
    const quint64 generation = nextGeneration();
    _renewing = true;
    // Counts attempts, failed ones too; _canRenew() allows three for the life of the page.
    ++_renewCount;
    std::exception_ptr failure;
    try {
        auto client = _env.session->clientPtr();
        QCoro::Task<VideoStreamUrlResponse> ask = client->videoStreamUrl(_args.itemId);
        const VideoStreamUrlResponse answer = co_await std::move(ask);
        if (self && current(generation)) {
            const QString url = resolve(answer.url, "renewal");
            // Kept so that a later return to the original plays from the fresh address and not the
            // expired one.
            _directUrl = url;
            // _renewing is still set during this open: if the fresh address is refused as well,
            // _failed shows the error and does not renew again.
            QCoro::Task<void> open = _openUrl(url, resumeMs, 0, true, generation);
            co_await std::move(open);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    _renewing = false;
    // The exception is captured and the text built at each reading, so it follows a change of the
    // interface language.
    if (failure && current(generation)) setError(ui::TextSource([failure] { return nas::tr("player.renewFailed", {{QStringLiteral("error"), errorMessageOf(failure)}}); }));
}

void PlayerPageState::_loadUiPrefs() {
    // A stored value out of range is ignored, not clamped: a volume of 150 leaves the default of
    // 100.
    if (const auto speed = storedReal(*_env.settings, "player.speed"); speed && *speed > 0) _rate = *speed;
    if (const auto volume = storedReal(*_env.settings, "player.volume"); volume && *volume >= 0 && *volume <= 100) _volume = *volume;
}

QCoro::Task<void> PlayerPageState::saveUiPrefs() {
    SettingsStore& store = *_env.settings;
    // Both texts are made before the first wait. After it the page may be gone, so only locals and
    // the store are used.
    const QString speed = formatDoubleText(_rate), volume = formatDoubleText(_volume);
    QCoro::Task<void> first = store.setString(QStringLiteral("player.speed"), speed);
    co_await std::move(first);
    QCoro::Task<void> second = store.setString(QStringLiteral("player.volume"), volume);
    co_await std::move(second);
}

QCoro::Task<void> PlayerPageState::setRate(double rate) {
    if (!std::isfinite(rate) || rate <= 0) co_return;
    QPointer<PlayerPageState> self(this);
    _rate = rate;
    // During a boost the engine stays at 2x; the new rate takes effect when the boost ends.
    if (!_speedBoost) _player->setSpeed(rate);
    QCoro::Task<void> save = saveUiPrefs();
    co_await std::move(save);
    if (self) emit changed();
}

QCoro::Task<void> PlayerPageState::setVolume(double volume) {
    QPointer<PlayerPageState> self(this);
    // Clamps the value and moves the engine first, so the sound changes before the write is
    // finished.
    previewVolume(volume);
    QCoro::Task<void> save = saveUiPrefs();
    co_await std::move(save);
    if (self) emit changed();
}

void PlayerPageState::previewVolume(double volume) {
    if (!std::isfinite(volume)) return;
    // 130 becomes 100 and -5 becomes 0; a non-finite value was already turned away above, since
    // clamp would let NaN through.
    _volume = std::clamp(volume, 0.0, 100.0);
    _player->setVolume(_volume);
    emit changed();
}

// Finishes without waiting. The mode lasts as long as the page, as saveUiPrefs writes only rate
// and volume.
QCoro::Task<void> PlayerPageState::setLoop(PlayerLoopMode mode, bool shuffle) {
    _loopMode = mode;
    _shuffle = shuffle;
    applyLoop();
    emit changed();
    co_return;
}

void PlayerPageState::applyLoop() {
    // The page's engine holds one file: repeating the list and repeating the file are the same, and shuffling
    // a single entry changes nothing.
    _player->setLoopFile(_loopMode != PlayerLoopMode::none);
}

void PlayerPageState::setSpeedBoost(bool on) {
    // _rate is untouched, so 1.25 goes to 2.0 and back to 1.25, and a save during the press still
    // stores 1.25.
    _speedBoost = on;
    _player->setSpeed(on ? 2.0 : _rate);
    emit changed();
}

}  // namespace nas

#include "moc_player_page_state.cpp"
