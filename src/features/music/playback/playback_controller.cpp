#include "features/music/playback/playback_controller.h"

#include "core/player/playback_error_text.h"
#include "nas_core/detached_task.h"

#include <QPointer>

namespace nas::music {

PlaybackController::PlaybackController(PlaybackEngine* engine, QObject* parent) : QObject(parent), _engine(engine) {
    _stallTimer.setSingleShot(true);
    _stallTimer.setInterval(kStallTimeout);
    connect(&_stallTimer, &QTimer::timeout, this, [this] {
        if (std::holds_alternative<PlaybackReady>(_state)) _recoverStall();
    });
    connect(engine, &PlaybackEngine::playingChanged, this, &PlaybackController::onPlaying);
    connect(engine, &PlaybackEngine::positionChanged, this, &PlaybackController::onPosition);
    connect(engine, &PlaybackEngine::durationChanged, this, &PlaybackController::onDuration);
    connect(engine, &PlaybackEngine::bufferedChanged, this, &PlaybackController::onBuffered);
    connect(engine, &PlaybackEngine::bufferingChanged, this, &PlaybackController::onBuffering);
    connect(engine, &PlaybackEngine::completed, this, &PlaybackController::onCompleted);
    connect(engine, &PlaybackEngine::errorOccurred, this, &PlaybackController::onError);
}

Micros PlaybackController::duration() const {
    if (const auto* s = std::get_if<PlaybackReady>(&_state)) return s->duration;
    if (const auto* s = std::get_if<PlaybackPaused>(&_state)) return s->duration;
    if (const auto* s = std::get_if<PlaybackCompleted>(&_state)) return s->duration;
    const Track* track = currentTrack();
    return track && track->duration ? *track->duration : Micros(0);
}

void PlaybackController::setState(PlaybackState state) {
    _state = std::move(state);
    emit changed();
}

// ---- engine events ----

void PlaybackController::onPlaying(bool playing) {
    if (playing) {
        if (const auto* s = std::get_if<PlaybackLoading>(&_state)) {
            setState(PlaybackReady{s->track, s->start, duration(), Micros(0)});
        } else if (const auto* p = std::get_if<PlaybackPaused>(&_state)) {
            setState(PlaybackReady{p->track, p->position, p->duration, p->buffered});
        } else if (const auto* c = std::get_if<PlaybackCompleted>(&_state)) {
            setState(PlaybackReady{c->track, Micros(0), duration(), Micros(0)});
        }
        return;
    }
    if (const auto* r = std::get_if<PlaybackReady>(&_state)) setState(PlaybackPaused{r->track, r->position, r->duration, r->buffered});
}

void PlaybackController::onPosition(Micros position) {
    if (const auto* r = std::get_if<PlaybackReady>(&_state)) return setState(r->copyWith(position));
    if (const auto* p = std::get_if<PlaybackPaused>(&_state)) setState(PlaybackPaused{p->track, position, p->duration, p->buffered});
}

void PlaybackController::onDuration(Micros duration) {
    if (const auto* r = std::get_if<PlaybackReady>(&_state)) return setState(r->copyWith(std::nullopt, duration));
    if (const auto* p = std::get_if<PlaybackPaused>(&_state)) setState(PlaybackPaused{p->track, p->position, duration, p->buffered});
}

void PlaybackController::onBuffered(Micros buffered) {
    if (const auto* r = std::get_if<PlaybackReady>(&_state)) setState(r->copyWith(std::nullopt, std::nullopt, buffered));
}

void PlaybackController::onBuffering(bool buffering) {
    if (buffering && std::holds_alternative<PlaybackReady>(_state)) {
        if (!_stallTimer.isActive()) _stallTimer.start();
        return;
    }
    _stallTimer.stop();
}

void PlaybackController::onCompleted() {
    const Track* track = currentTrack();
    if (!track) return;
    setState(PlaybackCompleted{*track, duration()});
    runDetached(_handleEnd());
}

void PlaybackController::onError(const PlaybackError& error) {
    if (error.benign) return;
    _stallTimer.stop();
    if (_renewableOpen) {
        // The open under way first tries a renewed access (the engine often names no status for a refused stream),
        // and tells this failure only if that does not help.
        _heldBackError = {_openGeneration, error.message};
        setState(PlaybackFailed{});
        return;
    }
    setState(PlaybackFailed{});
    runDetached(_tellFailure(error.message, _openedUri, _openGeneration));
}

QCoro::Task<void> PlaybackController::_tellFailure(QString engineText, QString uri, quint64 generation) {
    QPointer<PlaybackController> self(this);
    // Where the engine cannot say why (a server that is gone), the server is asked.
    QCoro::Task<std::function<QString()>> explaining = streamFailure(engineText, uri);
    const std::function<QString()> why = co_await std::move(explaining);
    if (self && generation == _openGeneration) emit failed(why);
}

// ---- opening ----

QCoro::Task<void> PlaybackController::_openCurrent(bool forceReload, bool mayRenewAccess) {
    const Track* current = _queue.current();
    if (!current) {
        setState(PlaybackIdle{});
        co_return;
    }
    const Track track = *current;
    // The engine holds this track, playing or paused: it plays again from its start. A file played to its end or
    // failed is opened anew instead: a stream at its end may no longer be read (its server gone, where the engine
    // would show playing and stay silent), while an open plays a complete copy from the cache or says why it cannot.
    const bool held = std::holds_alternative<PlaybackReady>(_state) || std::holds_alternative<PlaybackPaused>(_state);
    if (!forceReload && held && _loadedUri == track.uri) {
        _engine->seek(Micros(0));
        _engine->play();
        co_return;
    }
    const quint64 generation = ++_openGeneration;
    const Micros start = _resumePosition;
    _stallTimer.stop();
    setState(PlaybackLoading{track, start});
    QPointer<PlaybackController> self(this);
    std::exception_ptr failure;
    _renewableOpen = mayRenewAccess && _renewAccess;
    try {
        std::optional<QString> resolved;
        if (_resolveUri) {
            QCoro::Task<std::optional<QString>> resolving = _resolveUri(track);
            resolved = co_await std::move(resolving);
        }
        if (!self || _openGeneration != generation) co_return;
        const QString uri = resolved.value_or(track.uri);
        _openedUri = uri;
        _engine->setLoop(_queue.loop());
        _engine->setVolume(_volume);
        _engine->setRate(1.0);
        QCoro::Task<void> opening = _engine->open(uri, start);
        co_await std::move(opening);
        if (!self || _openGeneration != generation) co_return;
        // The file failed between its load and this point (no sound output, a broken stream): the failure stands,
        // and the next play opens it again.
        if (std::holds_alternative<PlaybackFailed>(_state)) {
            if (_heldBackError.first == generation) runDetached(_tellFailure(_heldBackError.second, _openedUri, generation));
            _renewableOpen = false;
            co_return;
        }
        _loadedUri = track.uri;
        _resumePosition = Micros(0);
        // The engine may have told the start of playback (and the length it found) while the open went on: that
        // state stays, with the list's length where the engine has given none yet.
        if (const auto* r = std::get_if<PlaybackReady>(&_state); r && r->track.id == track.id) {
            if (r->duration <= Micros(0) && track.duration) setState(r->copyWith(std::nullopt, *track.duration));
            co_return;
        }
        if (const auto* p = std::get_if<PlaybackPaused>(&_state); p && p->track.id == track.id) co_return;
        setState(PlaybackReady{track, start, track.duration.value_or(Micros(0)), Micros(0)});
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    if (_openGeneration == generation) _renewableOpen = false;
    if (!failure || _openGeneration != generation) co_return;
    if (mayRenewAccess && _renewAccess) {
        // The server may have refused the stream's access (it restarted and forgot the sign-in the address
        // carries): when the access can be renewed the track is opened once more, before anything is told.
        QCoro::Task<bool> renewing = _renewAccess(_openedUri);
        const bool renewed = co_await std::move(renewing);
        if (!self || _openGeneration != generation) co_return;
        if (renewed) {
            _resumePosition = start;
            QCoro::Task<void> again = _openCurrent(true, false);
            co_await std::move(again);
            co_return;
        }
    }
    // The engine's error, when there was one, has told it already, unless the open held it back.
    const bool heldBack = _heldBackError.first == generation;
    const bool told = std::holds_alternative<PlaybackFailed>(_state) && !heldBack;
    setState(PlaybackFailed{});
    if (heldBack) {
        QCoro::Task<void> telling = _tellFailure(_heldBackError.second, _openedUri, generation);
        co_await std::move(telling);
    } else if (!told) {
        emit failed(playbackFailure(failure));
    }
}

QCoro::Task<void> PlaybackController::_handleEnd() {
    auto [advanced, outcome] = _queue.advance();
    switch (outcome) {
    case QueueAdvance::next:
        _queue = advanced;
        {
        QCoro::Task<void> opening = _openCurrent(false);
        co_await std::move(opening);
    }
        co_return;
    case QueueAdvance::repeatCurrent: {
        QCoro::Task<void> opening = _openCurrent(false);
        co_await std::move(opening);
        co_return;
    }
    case QueueAdvance::exhausted:
        break;
    }
    if (!_loadMore) co_return;
    const quint64 generation = _openGeneration;
    QPointer<PlaybackController> self(this);
    QCoro::Task<bool> loading = _loadMore();
    const bool added = co_await std::move(loading);
    // A new queue or open meanwhile owns the core now.
    if (!self || !added || _openGeneration != generation || !std::holds_alternative<PlaybackCompleted>(_state)) co_return;
    auto [further, again] = _queue.advance();
    if (again != QueueAdvance::next) co_return;
    _queue = further;
    {
        QCoro::Task<void> opening = _openCurrent(false);
        co_await std::move(opening);
    }
}

void PlaybackController::_recoverStall() {
    const auto* ready = std::get_if<PlaybackReady>(&_state);
    if (!ready || _queue.isEmpty()) return;
    _resumePosition = ready->position;
    _loadedUri.reset();
    runDetached(_openCurrent(true));
}

// ---- operations ----

QCoro::Task<void> PlaybackController::playAll(PlaybackQueue::TrackList tracks, PlaybackLoop loop, int index) {
    _queue = PlaybackQueue::of(std::move(tracks), loop, index);
    emit changed();
    {
        QCoro::Task<void> opening = _openCurrent(false);
        co_await std::move(opening);
    }
}

QCoro::Task<void> PlaybackController::jumpTo(int index) {
    _queue = _queue.jumpTo(index);
    emit changed();
    {
        QCoro::Task<void> opening = _openCurrent(false);
        co_await std::move(opening);
    }
}

QCoro::Task<void> PlaybackController::next() {
    if (_queue.isEmpty()) co_return;
    const PlaybackLoop loop = _queue.loop();
    // A request for the next track always moves on, also while one track repeats.
    auto [advanced, outcome] = _queue.withLoop(loop == PlaybackLoop::one ? PlaybackLoop::none : loop).advance();
    if (outcome != QueueAdvance::next) co_return;
    _queue = advanced.withLoop(loop);
    emit changed();
    {
        QCoro::Task<void> opening = _openCurrent(false);
        co_await std::move(opening);
    }
}

QCoro::Task<void> PlaybackController::previous() {
    if (_queue.isEmpty()) co_return;
    Micros position{0};
    if (const auto* l = std::get_if<PlaybackLoading>(&_state)) position = l->start;
    if (const auto* r = std::get_if<PlaybackReady>(&_state)) position = r->position;
    if (const auto* p = std::get_if<PlaybackPaused>(&_state)) position = p->position;
    if (position > kRestartThreshold) {
        seek(Micros(0));
        co_return;
    }
    _queue = _queue.retreat();
    emit changed();
    {
        QCoro::Task<void> opening = _openCurrent(false);
        co_await std::move(opening);
    }
}

void PlaybackController::seek(Micros position) {
    if (!currentTrack()) return;
    Micros target = std::max(position, Micros(0));
    const Micros length = duration();
    if (length > Micros(0) && target > length) target = length;
    _engine->seek(target);
    if (const auto* r = std::get_if<PlaybackReady>(&_state)) setState(r->copyWith(target));
}

QCoro::Task<void> PlaybackController::togglePlayPause() {
    if (std::holds_alternative<PlaybackReady>(_state)) {
        _engine->pause();
        co_return;
    }
    if (std::holds_alternative<PlaybackPaused>(_state)) {
        _engine->play();
        co_return;
    }
    if (_queue.isEmpty()) co_return;
    QCoro::Task<void> opening = _openCurrent(false);
    co_await std::move(opening);
}

void PlaybackController::stop() {
    ++_openGeneration;
    _loadedUri.reset();
    _resumePosition = Micros(0);
    _queue = PlaybackQueue();
    _stallTimer.stop();
    _engine->pause();
    setState(PlaybackIdle{});
}

void PlaybackController::setLoop(PlaybackLoop loop) {
    _queue = _queue.withLoop(loop);
    _engine->setLoop(loop);
    emit changed();
}

void PlaybackController::setShuffle(bool on) {
    _queue = _queue.withShuffle(on, _random);
    emit changed();
}

void PlaybackController::setVolume(double volume) {
    _volume = std::clamp(volume, 0.0, 1.0);
    _engine->setVolume(_volume);
    emit changed();
}

void PlaybackController::appendToQueue(PlaybackQueue::TrackList tracks) {
    if (tracks.empty()) return;
    _queue = _queue.append(std::move(tracks));
    emit changed();
}

}  // namespace nas::music

#include "moc_playback_controller.cpp"
