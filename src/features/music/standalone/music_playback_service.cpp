/*
 * Plays a queue of tracks through one audio player created on first use, and mirrors that player's
 * signals into fields that views read after `changed`. Picking a track, skipping and reaching the
 * end of one lead to `_load`, which takes the audio focus, resets the per-track fields, opens an
 * offline copy or a stream address and then fetches the lyrics. A load generation counter ties
 * these steps together: a load or lyrics answer whose number is no longer current leaves the
 * shared fields alone. Repeat, shuffle and equalizer are read from the settings when the player is
 * created and written back on change.
 */
#include "features/music/standalone/music_playback_service.h"

#include "core/api_session.h"
#include "core/audio_background.h"
#include "core/audio_focus.h"
#include "core/player/playback_error_text.h"
#include "core/queue_removal.h"
#include "features/music/standalone/music_cache.h"
#include "features/music/standalone/music_equalizer.h"
#include "nas_core/api/client.h"
#include "nas_core/api/url_join.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_core/settings_store.h"

#include <QPointer>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <qcoro/qcorotimer.h>

#include <algorithm>

namespace nas::music {
namespace {

const QString kEqualizerKey = QStringLiteral("music.equalizer");
const QString kRepeatKey = QStringLiteral("music.repeat");
const QString kShuffleKey = QStringLiteral("music.shuffle");

// These names are what `player()` compares the stored value with, so both places must change
// together.
QString repeatName(MusicRepeatMode mode) {
    switch (mode) {
    case MusicRepeatMode::all: return QStringLiteral("all");
    case MusicRepeatMode::one: return QStringLiteral("one");
    case MusicRepeatMode::off: break;
    }
    return QStringLiteral("off");
}

}  // namespace

MusicPlaybackService& MusicPlaybackService::instance() {
    // Allocated once and not deleted, so the destructor does not run for this instance at exit.
    static auto* service = new MusicPlaybackService({.session = &ApiSession::instance(), .settings = &SettingsStore::instance(),
                                                     .cache = &MusicCache::instance(), .focus = &AudioFocus::instance(),
                                                     .makePlayer = [] {
                                                         // Read when the player is made, at the first
                                                         // `player()` call, not when the service is
                                                         // constructed.
                                                         const QString copies = MusicCache::instance().directory();
                                                         return makeMpvAudioPlayer({}, {copies});
                                                     }});
    return *service;
}

MusicPlaybackService::MusicPlaybackService(Services services, QObject* parent) : QObject(parent), _services(std::move(services)) {
    // With this fallback the destructor, `takeFocus` and `clearQueue` can use the focus without a
    // null check.
    if (!_services.focus) _services.focus = &AudioFocus::instance();
}

MusicPlaybackService::~MusicPlaybackService() { _services.focus->release(this); }

// Null while no valid entry is current. The pointer goes into `_queue`, so it must not be kept
// across a wait or a queue change; `_load` copies the track for that reason.
const MusicTrack* MusicPlaybackService::track() const {
    return _index >= 0 && _index < int(_queue.size()) ? &_queue[std::size_t(_index)] : nullptr;
}

std::optional<QString> MusicPlaybackService::error() const {
    const std::function<QString()> why = failure();
    return why ? std::optional<QString>(why()) : std::nullopt;
}

std::function<QString()> MusicPlaybackService::failure() const {
    // Without a sound output the track's open ends in the engine's own words for it: the plain notice is told.
    if (_noAudioOutput) return [] { return nas::t("music.noAudioOutput"); };
    return _error ? *_error : std::function<QString()>();
}

bool MusicPlaybackService::bilingual() const {
    return _lyrics && std::any_of(_lyrics->lines.begin(), _lyrics->lines.end(), [](const auto& l) { return l.translation && !l.translation->isEmpty(); });
}

int MusicPlaybackService::activeLine() const {
    if (!_lyrics || !_lyrics->synced || _lyricLineTimes.empty()) return -1;
    int result = -1;
    for (int i = 0; i < int(_lyricLineTimes.size()); ++i) {
        const auto& time = _lyricLineTimes[std::size_t(i)];
        if (!time) continue;
        if (*time > _positionMs) break;
        result = i;
    }
    return result;
}

// Creates the player on the first call and reads the stored choices just before. The setters for
// repeat, shuffle and equalizer call this first; otherwise a later creation would overwrite the
// new choice with the stored one. An unknown equalizer or repeat value falls back to off.
SimpleAudioPlayer& MusicPlaybackService::player() {
    if (_player) return *_player;
    SettingsStore& settings = *_services.settings;
    const EqualizerPreset* preset = equalizerPresetOf(settings.getString(kEqualizerKey));
    _equalizer = preset ? QString::fromLatin1(preset->id) : QStringLiteral("off");
    const QString repeat = settings.getString(kRepeatKey).value_or(QString());
    _repeatMode = repeat == QLatin1String("all") ? MusicRepeatMode::all : repeat == QLatin1String("one") ? MusicRepeatMode::one : MusicRepeatMode::off;
    _shuffle = settings.getBool(kShuffleKey).value_or(false);
    _player = _services.makePlayer();
    SimpleAudioPlayer* p = _player.get();
    connect(p, &SimpleAudioPlayer::positionChanged, this, [this](qint64 ms) {
        _positionMs = ms;
        notify();
    });
    connect(p, &SimpleAudioPlayer::durationChanged, this, [this](qint64 ms) {
        _durationMs = ms;
        notify();
    });
    connect(p, &SimpleAudioPlayer::playingChanged, this, [this](bool playing) {
        _playing = playing;
        notify();
    });
    connect(p, &SimpleAudioPlayer::completed, this, [this] { runDetached(_onCompleted()); });
    connect(p, &SimpleAudioPlayer::errorOccurred, this, [this](const QString& message) {
        _error = playbackFailure(message);
        notify();
    });
    connect(p, &SimpleAudioPlayer::audioOutputMissing, this, [this] {
        _noAudioOutput = true;
        notify();
    });
    return *_player;
}

QCoro::Task<void> MusicPlaybackService::takeFocus() {
    QPointer<MusicPlaybackService> self(this);
    // The focus keeps this callback, which may outlast the service; the guarded pointer turns it
    // into a no-op then.
    AudioFocus::Stop stopper = [self]() -> QCoro::Task<void> {
        if (self) co_await self->pause();
    };
    co_await _services.focus->request(this, std::move(stopper));
}

// An empty list leaves the present queue playing. The start index is clamped, so 7 in a list of
// three starts the entry at index 2.
QCoro::Task<void> MusicPlaybackService::playQueue(std::vector<MusicTrack> tracks, int startIndex) {
    if (tracks.empty()) co_return;
    _queue = std::move(tracks);
    ++_queueRevision;
    co_await _load(std::clamp(startIndex, 0, int(_queue.size()) - 1));
}

QCoro::Task<void> MusicPlaybackService::jumpTo(int i) {
    if (i >= 0 && i < int(_queue.size())) co_await _load(i);
}

// Starts the entry at `i` and makes any earlier load outdated. The focus wait comes before the new
// number is taken, so the queue has to be checked again: it may have been cleared meanwhile.
QCoro::Task<void> MusicPlaybackService::_load(int i) {
    if (_queue.empty()) co_return;
    QPointer<MusicPlaybackService> self(this);
    co_await takeFocus();
    if (!self || _queue.empty()) co_return;
    const quint64 generation = ++_loadGeneration;
    // `self` is tested first, because reading the generation of a destroyed service would touch
    // freed memory. The test is repeated after a wait, before fields are written.
    const auto outdated = [&] { return !self || _loadGeneration != generation; };
    _index = std::clamp(i, 0, int(_queue.size()) - 1);
    // A copy, since the queue may be replaced while the steps below wait.
    const MusicTrack track = _queue[std::size_t(_index)];
    _positionMs = 0;
    _durationMs = track.durationMs.value_or(0);
    _playing = false;
    _ended = false;
    _error.reset();
    _noAudioOutput = false;
    _lyrics.reset();
    _lyricsLoading = true;
    _lyricLineTimes.clear();
    notify();
    const auto client = _services.session->clientPtr();
    const QString base = _services.session->baseUrl();
    // The client and id are passed as parameters, which live in the coroutine's own frame;
    // captures would vanish with the temporary lambda at the first suspension.
    runDetached([](std::shared_ptr<const ApiClient> c, QString id) -> QCoro::Task<void> {
        try {
            const MusicTrackRefBody body{.id = id};
            co_await c->musicPlay(body);
        } catch (...) {
            // Counting the play on the server is a side matter; the track plays whatever it answers.
        }
    }(client, track.id));
    try {
        co_await _services.cache->ensureIndexed();
        QString address;
        // An offline copy spares the request for a stream address, so such a track can start
        // without that answer.
        if (const auto copy = _services.cache->pathOf(track.id)) {
            address = *copy;
        } else {
            const MusicStreamUrlResponse stream = co_await client->musicStreamUrl(track.id);
            address = joinServerUrl(base, stream.url);
        }
        if (outdated()) co_return;
        co_await player().open(address);
        if (outdated()) co_return;
        _applyEqualizer();
        audioBackground().publish(track.title);
    } catch (...) {
        if (outdated()) co_return;
        // Keeps a function rather than a finished text, so the message is worded anew in the
        // current language on each read.
        _error = [why = playbackFailure(std::current_exception())] { return nas::tr("ui.music.040", {{"error", why()}}); };
        notify();
    }
    // Reached after a failed open too: the lyrics are loaded even when the track cannot play.
    if (outdated()) co_return;
    co_await _loadLyrics(generation, track.id);
}

// Fills the lyrics for the load numbered `generation`. A failed request counts as no lyrics and
// does not touch `_error`.
QCoro::Task<void> MusicPlaybackService::_loadLyrics(quint64 generation, QString id) {
    QPointer<MusicPlaybackService> self(this);
    const auto client = _services.session->clientPtr();
    const QString locale = I18n::instance().locale();
    try {
        MusicLyricsResponse lyrics = co_await client->musicLyrics(id, locale);
        if (!self || _loadGeneration != generation) co_return;
        _lyricLineTimes.clear();
        // One entry per line, untimed ones included, so that the result of `activeLine` is also an
        // index into the lyric lines. It has to run before the lyrics are moved away.
        for (const auto& line : lyrics.lines) _lyricLineTimes.push_back(line.timeMs);
        _lyrics = std::move(lyrics);
    } catch (...) {
        if (!self || _loadGeneration != generation) co_return;
        _lyrics.reset();
        _lyricLineTimes.clear();
    }
    _lyricsLoading = false;
    notify();
}

// Redraws until the number differs from the current index, which keeps the other entries equally
// likely. Below two entries there is no other, and the loop would not end.
int MusicPlaybackService::_randomOtherIndex() const {
    const int n = int(_queue.size());
    if (n < 2) return _index;
    const auto draw = [this, n] { return _services.random ? _services.random(n) : int(QRandomGenerator::global()->bounded(n)); };
    int pick = draw();
    while (pick == _index) pick = draw();
    return pick;
}

// A skip by hand wraps whatever the repeat mode: from index 2 of 3 it goes to (2 + 1) % 3 = 0. A
// single track is loaded again.
QCoro::Task<void> MusicPlaybackService::next() {
    if (_queue.empty()) co_return;
    const int n = int(_queue.size());
    co_await _load(_shuffle && n >= 2 ? _randomOtherIndex() : (_index + 1) % n);
}

QCoro::Task<void> MusicPlaybackService::previous() {
    if (_queue.empty()) co_return;
    const int n = int(_queue.size());
    // Adding `n` keeps the remainder from going negative: index 0 of 5 gives (0 - 1 + 5) % 5 = 4.
    co_await _load((_index - 1 + n) % n);
}

// Repeat-one wins over shuffle, and shuffle with two or more tracks goes on without an end even
// when repeat is off. In order, index 3 of 4 stops with repeat off and goes to 0 with repeat-all.
QCoro::Task<void> MusicPlaybackService::_onCompleted() {
    if (_queue.empty()) co_return;
    const int n = int(_queue.size());
    // The engine's copy of a track at its end is never started again (a stream whose server is gone would show
    // playing and stay silent): the track is opened anew, which plays its offline copy or says why it cannot.
    if (_repeatMode == MusicRepeatMode::one) {
        co_await _load(_index);
    } else if (_shuffle && n >= 2) {
        co_await _load(_randomOtherIndex());
    } else if (_index >= n - 1 && _repeatMode == MusicRepeatMode::off) {
        // The index stays on the last track, so `toggle` can load it again.
        _ended = true;
        _playing = false;
        _positionMs = 0;
        notify();
    } else {
        co_await _load((_index + 1) % n);
    }
}

QCoro::Task<void> MusicPlaybackService::toggle() {
    if (_playing) {
        player().pause();
        co_return;
    }
    // A track that failed, or played to its end, holds nothing to resume: it is loaded again.
    if ((failure() || _ended) && track()) {
        co_await _load(_index);
        co_return;
    }
    co_await _playWithFocus();
}

QCoro::Task<void> MusicPlaybackService::_playWithFocus() {
    QPointer<MusicPlaybackService> self(this);
    co_await takeFocus();
    if (self) player().play();
}

// Finishes without waiting; it is a task so that the focus callback can await it. `_playing`
// follows later through the player's own signal.
QCoro::Task<void> MusicPlaybackService::pause() {
    player().pause();
    co_return;
}

void MusicPlaybackService::seek(qint64 ms) { player().seek(std::max<qint64>(0, ms)); }

QCoro::Task<void> MusicPlaybackService::moveTo(int from, int to) {
    if (from < 0 || from >= int(_queue.size()) || from == to) co_return;
    auto copy = _queue;
    const MusicTrack moved = copy[std::size_t(from)];
    copy.erase(copy.begin() + from);
    // `to` counts in the list after the removal: with four entries, 9 is clamped to 3, the end.
    const int at = std::clamp(to, 0, int(copy.size()));
    copy.insert(copy.begin() + at, moved);
    // The current entry is followed by its position (a track may be queued twice).
    int current = _index;
    if (current == from) current = at;
    else {
        // With A B C D and C current at 2, moving A to 3 gives B C D A, so the index drops to 1.
        // Moving D to 0 gives D A B C, so it rises to 3.
        if (from < current) --current;
        if (at <= current) ++current;
    }
    _queue = std::move(copy);
    ++_queueRevision;
    _index = current;
    notify();
}

QCoro::Task<void> MusicPlaybackService::removeAt(int i) {
    const QueueRemoval removal = removeQueueEntry(_queue, _index, i);
    if (removal != QueueRemoval::none) ++_queueRevision;
    // Taking out the current entry loads whatever `_index` then points at; for an entry before or
    // after it playback goes on and views are just told.
    switch (removal) {
    case QueueRemoval::none: break;
    case QueueRemoval::lastEntry: clearQueue(); break;
    case QueueRemoval::current: co_await _load(_index); break;
    case QueueRemoval::beforeCurrent:
    case QueueRemoval::afterCurrent: notify(); break;
    }
}

void MusicPlaybackService::clearQueue() {
    // Raised first so that a load or lyrics request still waiting finds itself outdated and cannot
    // fill the emptied state.
    ++_loadGeneration;
    _queue = {};
    ++_queueRevision;
    _index = -1;
    _positionMs = _durationMs = 0;
    _playing = false;
    _lyrics.reset();
    _lyricLineTimes.clear();
    player().stop();
    _services.focus->release(this);
    audioBackground().clear();
    notify();
}

QCoro::Task<void> MusicPlaybackService::cycleRepeatMode() {
    player();  // the stored choices are read first
    _repeatMode = _repeatMode == MusicRepeatMode::off ? MusicRepeatMode::all : _repeatMode == MusicRepeatMode::all ? MusicRepeatMode::one : MusicRepeatMode::off;
    notify();
    const QString name = repeatName(_repeatMode);
    co_await _services.settings->setString(kRepeatKey, name);
}

QCoro::Task<void> MusicPlaybackService::setShuffle(bool on) {
    player();
    _shuffle = on;
    notify();
    co_await _services.settings->setBool(kShuffleKey, on);
}

QCoro::Task<void> MusicPlaybackService::setEqualizer(QString id) {
    player();
    const EqualizerPreset* preset = equalizerPresetOf(id);
    if (!preset || id == _equalizer) co_return;
    _equalizer = id;
    _applyEqualizer();
    notify();
    co_await _services.settings->setString(kEqualizerKey, id);
}

void MusicPlaybackService::_applyEqualizer() {
    // Without a player the choice just stays in `_equalizer`; `_load` applies it after opening a
    // track.
    if (_player) _player->setAudioFilter(audioFilterForEqualizer(_equalizer));
}

bool MusicPlaybackService::isCached(const QString& trackId) const { return _services.cache->pathOf(trackId).has_value(); }

// Accepts both slash kinds and looks at the last segment alone: `v1.2/song.flac` gives `flac`,
// while `v1.2/song` gives `bin` despite the dot in the folder.
QString MusicPlaybackService::copyExtension(const QString& path) {
    const qsizetype slash = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    const QString segment = path.mid(slash + 1);
    const qsizetype dot = segment.lastIndexOf(QLatin1Char('.'));
    if (dot < 0) return QStringLiteral("bin");
    return MusicCache::fileStem(segment.mid(dot + 1));
}

// Returns the path of the finished copy or rethrows the download's failure. The first caller
// downloads; the others poll its shared job and get the same path or exception.
QCoro::Task<QString> MusicPlaybackService::cacheTrack(MusicTrack track) {
    // Declared outside the condition: GCC 12 loses variables of an if-condition across a suspension.
    const std::shared_ptr<MusicCopyJob> running = _copying.value(track.id);
    if (running) {
        while (!running->done) co_await QCoro::sleepFor(std::chrono::milliseconds(20));
        if (running->failure) std::rethrow_exception(running->failure);
        const QString path = running->path.value_or(QString());
        co_return path;
    }
    auto job = std::make_shared<MusicCopyJob>();
    // Registered before the first wait, so a second call for this track finds the job instead of
    // starting another download.
    _copying.insert(track.id, job);
    const QString id = track.id;
    QPointer<MusicPlaybackService> self(this);
    try {
        const QString path = co_await downloadCopy(std::move(track));
        job->path = path;
    } catch (...) {
        job->failure = std::current_exception();
    }
    // Set on failure as well, and even if the service is gone, or the waiting callers would poll
    // without end. The entry is then removed in both cases, so a later call after a failure tries
    // again.
    job->done = true;
    if (self) _copying.remove(id);
    if (job->failure) std::rethrow_exception(job->failure);
    if (self) notify();
    const QString path = *job->path;
    co_return path;
}

QCoro::Task<QString> MusicPlaybackService::downloadCopy(MusicTrack track) {
    // Client, address and token are taken together before the request, so a session change during
    // the wait cannot mix two of them.
    const auto client = _services.session->clientPtr();
    const QString base = _services.session->baseUrl();
    const std::optional<QString> token = _services.session->token();
    const MusicStreamUrlResponse stream = co_await client->musicStreamUrl(track.id);
    // A path on the session's own server only, so the sign-in token never goes anywhere else.
    const QString url = joinServerUrl(base, stream.url);
    QMap<QString, QString> headers;
    if (token) headers.insert(QStringLiteral("authorization"), QStringLiteral("Bearer ") + *token);
    const QString extension = copyExtension(track.path);
    co_return co_await _services.cache->download(extension, headers, track.id, url);
}

}  // namespace nas::music

#include "moc_music_playback_service.cpp"
