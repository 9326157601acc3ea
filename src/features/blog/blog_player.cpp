/*
 * Runs a queue of episodes through one audio backend, which is made at the first load that needs
 * it. `play`, `next`, `prev` and `jumpTo` set `_index` and then meet in `_load`, which takes the
 * audio focus, asks for an address and opens it. `_load`, `stop` and `clearQueue` raise
 * `_loadGeneration`, so a load that resumes after an await can tell that it has been overtaken.
 * The backend's signals, connected in `_ensure`, bring position, length and playing state back
 * into the fields the views read, and the end of an episode leads to `next`.
 */
#include "features/blog/blog_player.h"

#include "core/api_session.h"
#include "core/audio_background.h"
#include "core/audio_focus.h"
#include "core/display_labels.h"
#include "core/player/playback_error_text.h"
#include "core/queue_removal.h"
#include "nas_core/api/client.h"
#include "nas_core/api/failure_kinds.h"
#include "nas_core/api/url_join.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"

#include <QDebug>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace nas::blog {
namespace {

// The queue's entry rule: `play`, `enqueue` and `enqueueNext` let in only episodes that pass it.
bool playable(const BlogEpisodeItem& e) { return e.status == QLatin1String("done"); }

int findId(const std::vector<BlogEpisodeItem>& list, const QString& id) {
    const auto it = std::find_if(list.begin(), list.end(), [&](const auto& e) { return e.id == id; });
    return it == list.end() ? -1 : int(it - list.begin());
}

}  // namespace

BlogPlayer& BlogPlayer::instance() {
    // Never deleted, so a view may keep a reference to it for as long as the process runs.
    static auto* player = new BlogPlayer([] { return makeMpvAudioPlayer(); });
    return *player;
}

BlogPlayer::BlogPlayer(BackendFactory backendFactory, AudioFocus* focus, QObject* parent)
    : QObject(parent), _backendFactory(std::move(backendFactory)), _focus(focus ? *focus : AudioFocus::instance()) {}

BlogPlayer::~BlogPlayer() { _focus.release(this); }

const BlogEpisodeItem* BlogPlayer::episode() const {
    // Points into `_queue`, so a change to the queue can leave it dangling: copy what is needed
    // before an await, as `_load` does.
    return _index >= 0 && _index < int(_queue.size()) ? &_queue[std::size_t(_index)] : nullptr;
}

bool BlogPlayer::isCurrent(const QString& id) const { return episode() && episode()->id == id; }
bool BlogPlayer::inQueue(const QString& id) const { return findId(_queue, id) >= 0; }
bool BlogPlayer::holdsFocus() const { return _focus.holds(this); }

QCoro::Task<void> BlogPlayer::play(BlogEpisodeItem chosen, std::vector<BlogEpisodeItem> list) {
    // Filtered before any member is touched: a list with nothing playable leaves the present queue
    // and its sound as they are.
    std::erase_if(list, [](const auto& e) { return !playable(e); });
    if (list.empty()) co_return;
    _source = list;
    _queue = std::move(list);
    // `findId` gives -1 when the chosen episode was filtered out or is not in the list; the clamp
    // makes that 0, so the first playable episode starts instead.
    _index = std::clamp(findId(_queue, chosen.id), 0, int(_queue.size()) - 1);
    co_await _load();
}

QCoro::Task<void> BlogPlayer::enqueue(BlogEpisodeItem e) {
    if (!playable(e) || inQueue(e.id)) co_return;
    if (_queue.empty()) {
        _queue = {std::move(e)};
        _index = 0;
        co_await _load();
        co_return;
    }
    auto copy = _queue;
    copy.push_back(std::move(e));
    _queue = std::move(copy);
    notify();
}

QCoro::Task<void> BlogPlayer::enqueueNext(BlogEpisodeItem e) {
    if (!playable(e)) co_return;
    if (_queue.empty()) {
        co_await enqueue(std::move(e));
        co_return;
    }
    const int at = findId(_queue, e.id);
    // Play next on the episode that is playing: it already is where it would go.
    if (at >= 0 && at == _index) co_return;
    auto copy = _queue;
    if (at >= 0) {
        copy.erase(copy.begin() + at);
        // Removing an entry before the current one moves the current one a place to the left. With
        // A B C and B current (1), playing A next leaves B C with index 0, then inserts at 1: B A
        // C, and B is still current.
        if (at < _index) --_index;
    }
    const int insertAt = std::clamp(_index + 1, 0, int(copy.size()));
    copy.insert(copy.begin() + insertAt, std::move(e));
    _queue = std::move(copy);
    notify();
}

QCoro::Task<void> BlogPlayer::next() {
    if (_queue.empty()) co_return;
    const int n = int(_queue.size());
    // Wraps at the end: from index 2 of 3, (2 + 1) % 3 is 0. A queue of one loads the same episode
    // again, also when its own end leads here.
    _index = ((_index + 1) % n + n) % n;
    co_await _load();
}

QCoro::Task<void> BlogPlayer::prev() {
    if (_queue.empty()) co_return;
    const int n = int(_queue.size());
    // Adding n before subtracting keeps the sum from going negative: from index 0 of 3, (0 + 3 -
    // 1) % 3 is 2.
    _index = ((_index + n - 1) % n + n) % n;
    co_await _load();
}

QCoro::Task<void> BlogPlayer::jumpTo(int i) {
    if (i < 0 || i >= int(_queue.size())) co_return;
    _index = i;
    co_await _load();
}

QCoro::Task<void> BlogPlayer::removeAt(int i) {
    switch (removeQueueEntry(_queue, _index, i)) {
    case QueueRemoval::none: break;
    // Goes through `clearQueue` so that the backend stops and the focus is given up as well.
    case QueueRemoval::lastEntry: co_await clearQueue(); break;
    case QueueRemoval::current: co_await _load(); break;
    case QueueRemoval::beforeCurrent:
    case QueueRemoval::afterCurrent: notify(); break;
    }
}

void BlogPlayer::forget(const QString& id) {
    const int at = findId(_queue, id);
    if (at < 0) return;
    auto copy = _queue;
    copy.erase(copy.begin() + at);
    _queue = std::move(copy);
    if (at < _index) --_index;
    else if (at == _index) _index = _queue.empty() ? -1 : std::min(_index, int(_queue.size()) - 1);
    if (_queue.empty()) {
        _positionMs = _durationMs = 0;
        _clearMediaSession();
    }
    notify();
}

QCoro::Task<void> BlogPlayer::clearQueue() {
    // A load still waiting at an await sees the new number when it resumes and leaves without
    // touching the state set below.
    ++_loadGeneration;
    if (_backend) _backend->stop();
    _needsOpen = true;
    _loading = false;
    _queue = {};
    _index = -1;
    _positionMs = _durationMs = 0;
    _playing = false;
    _focus.release(this);
    _clearMediaSession();
    notify();
    co_return;
}

QCoro::Task<void> BlogPlayer::toggle() {
    if (!_backend) {
        if (episode()) co_await _load();
        co_return;
    }
    // Nothing open any more (stopped, or the last open failed), or the engine could not play what it opened (no sound
    // output, a broken stream): open the current episode again, a new attempt.
    if (_needsOpen || _error) {
        if (episode()) co_await _load();
        co_return;
    }
    // Focus is needed only on the way to playing; a press that pauses does not ask for it.
    if (!_playing) co_await takeFocus();
    if (_backend) _backend->playOrPause();
}

QCoro::Task<void> BlogPlayer::pause() {
    if (_backend) _backend->pause();
    _playing = false;
    notify();
    co_return;
}

QCoro::Task<void> BlogPlayer::stop() {
    // Read before the release below, which would make it false. Without the focus, the media
    // session may show another player's title and must not be cleared from here.
    const bool held = holdsFocus();
    ++_loadGeneration;
    if (_backend) _backend->stop();
    _needsOpen = true;
    _loading = false;
    _playing = false;
    _focus.release(this);
    if (held) _clearMediaSession();
    notify();
    co_return;
}

QCoro::Task<void> BlogPlayer::seek(qint64 ms) {
    if (_backend) _backend->seek(std::max<qint64>(0, ms));
    co_return;
}

QCoro::Task<void> BlogPlayer::setRate(double rate) {
    // Kept even while there is no backend: `_load` applies it after the open. A request for 3.0
    // becomes 2.0.
    _rate = std::clamp(rate, 0.5, 2.0);
    if (_backend) _backend->setRate(_rate);
    notify();
    co_return;
}

QCoro::Task<void> BlogPlayer::takeFocus() {
    QPointer<BlogPlayer> self(this);
    // Holds a weak pointer, so a call that comes after the player is destroyed does nothing.
    AudioFocus::Stop stopper = [self]() -> QCoro::Task<void> {
        if (self) co_await self->pause();
    };
    co_await _focus.request(this, std::move(stopper));
}

QCoro::Task<void> BlogPlayer::_load() {
    const BlogEpisodeItem* current = episode();
    if (!current) co_return;
    const quint64 generation = ++_loadGeneration;
    // Copied now, because the queue may change during the awaits below and take `current` with it.
    const QString id = current->id;
    const double storedSeconds = current->durationSec;
    QPointer<BlogPlayer> self(this);
    co_await takeFocus();
    // Repeated after the awaits below. `self` is tested first, since no member may be read once
    // the player is gone. With two quick calls of `next`, the first load may hold generation 5
    // while the second has made it 6, so the first ends here.
    if (!self || generation != _loadGeneration) co_return;
    _error.reset();
    _soundMissing = false;
    _loading = true;
    // From here the engine's file is no longer the current episode's: Play opens the episode until its open is done.
    _needsOpen = true;
    _positionMs = 0;
    // The stored length serves until the backend reports its own: 61.6 seconds become 62000 ms,
    // and a negative value becomes 0.
    _durationMs = std::llround(std::max(0.0, storedSeconds)) * 1000;
    notify();
    try {
        const QString channel = nas::tr("audio.channelName");
        co_await audioBackground().activate(channel);
        if (!self || generation != _loadGeneration) co_return;
        if (!_address) throw NotSignedInError();
        const QString address = co_await _address(id);
        if (!self || generation != _loadGeneration) co_return;
        SimpleAudioPlayer& backend = _ensure();
        co_await backend.open(address);
        if (!self || generation != _loadGeneration) co_return;
        _needsOpen = false;
        backend.setRate(_rate);
        _playing = true;
        _loading = false;
        _syncMediaSession();
        notify();
    } catch (...) {
        // An overtaken load must not put its failure over the state of the newer one.
        if (!self || generation != _loadGeneration) co_return;
        if (!_soundMissing) _error = playbackFailure(std::current_exception());
        _loading = false;
        // Nothing plays: not the episode before it either.
        if (_backend) _backend->stop();
        _playing = false;
        notify();
    }
}

SimpleAudioPlayer& BlogPlayer::_ensure() {
    if (_backend) return *_backend;
    _backend = _backendFactory();
    SimpleAudioPlayer* b = _backend.get();
    connect(b, &SimpleAudioPlayer::positionChanged, this, [this](qint64 ms) {
        _positionMs = ms;
        if (holdsFocus()) _syncMediaSession();
        emit positionMoved();
    });
    connect(b, &SimpleAudioPlayer::durationChanged, this, [this](qint64 ms) {
        _durationMs = ms;
        _syncMediaSession();
        notify();
    });
    connect(b, &SimpleAudioPlayer::playingChanged, this, [this](bool playing) {
        _playing = playing;
        _syncMediaSession();
        notify();
    });
    connect(b, &SimpleAudioPlayer::completed, this, [this] {
        // An end reported while stopped or during a load is not that of the episode now wanted,
        // and must not move the queue on.
        if (_needsOpen || _loading) return;
        runNext();
    });
    // The engine says why (no sound output, a refused or broken stream); the player tells it in words. Once the
    // engine found no sound output, that is why the episode ends, whatever the words of its end.
    connect(b, &SimpleAudioPlayer::errorOccurred, this, [this](const QString& message) {
        std::function<QString()> why = playbackFailure(message);
        if (!_soundMissing) _error = std::move(why);
        _loading = false;
        notify();
    });
    connect(b, &SimpleAudioPlayer::audioOutputMissing, this, [this] {
        // Stays set until the next `_load`, so later errors do not replace this reason and
        // `serverAnswered` does not drop it.
        _soundMissing = true;
        _error = [] { return nas::tr(QStringLiteral("player.noSoundOutput")); };
        notify();
    });
    return *_backend;
}

void BlogPlayer::runNext() { runDetached(next()); }

void BlogPlayer::serverAnswered() {
    if (!_error || _soundMissing || _playing || _loading) return;
    // Only a failure to reach the server is gone once it answers; any other reason stands.
    const QString shown = (*_error)();
    for (const auto kind : {TransportError::Kind::ConnectionFailed, TransportError::Kind::HeadTimeout, TransportError::Kind::BrokenStream}) {
        if (shown != errorMessageOf(TransportError(kind, {}))) continue;
        _error.reset();
        notify();
        return;
    }
}

void BlogPlayer::_syncMediaSession() {
    const BlogEpisodeItem* e = episode();
    if (!e || !holdsFocus()) return;
    audioBackground().publish(e->title);
}

void BlogPlayer::_clearMediaSession() { audioBackground().clear(); }

BlogPlayer::AudioAddress sessionAudioAddress(ApiSession& session) {
    // Weak, because the returned function may outlive the session; a call after that fails as not
    // signed in.
    QPointer<ApiSession> s(&session);
    return [s](QString id) -> QCoro::Task<QString> {
        if (!s) throw NotSignedInError();
        // Client and base address are both read before the await, as `s` may have become null by
        // the time the answer arrives.
        const auto client = s->clientPtr();
        const QString base = s->baseUrl();
        const BlogAudioUrlResponse answer = co_await client->blogAudioUrl(id);
        co_return joinServerUrl(base, answer.url);
    };
}

}  // namespace nas::blog

#include "moc_blog_player.cpp"
