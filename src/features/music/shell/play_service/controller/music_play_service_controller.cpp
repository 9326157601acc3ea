/*
 * Holds the player state that the interface watches and keeps it in step with the playback core,
 * the stored settings and the audio cache. Commands such as volume and loop mode update the own
 * state, the store and the core. In the other direction each change of the core arrives in
 * _mirrorCore(), which passes it through setters that signal real changes only. The engine and
 * core are made on the first call of core(), while onInit() reads settings and starts the cache.
 * Once _closed is set, late changes from the core and cache progress are ignored.
 */
#include "features/music/shell/play_service/controller/music_play_service_controller.h"
#include "nas_core/i18n.h"

#include "core/audio_focus.h"
#include "features/music/playback/mpv_playback_engine.h"
#include "features/music/shell/compat/cache_manager.h"
#include "features/music/shell/compat/music_registry.h"
#include "features/music/shell/compat/music_session.h"
#include "features/music/shell/play_service/controller/music_new_core_adapter.h"
#include "nas_core/detached_task.h"

#include <algorithm>


namespace nas::music {
namespace {

const QString kVolume = QStringLiteral("music_volume");
const QString kVolumeBeforeMute = QStringLiteral("music_volume_before_mute");
const QString kLoopMode = QStringLiteral("music_loop_mode_index");
const QString kDiscStyle = QStringLiteral("music_disc_style_index");
const QString kCacheEnabled = QStringLiteral("music_audio_cache_enabled");
const QString kCacheMaxItems = QStringLiteral("music_audio_cache_max_items");

CacheManager& store() { return CacheManager::instance(); }

// libmpv, allowed to open the session's server and the files of this player's own cache.
PlaybackEngine* defaultEngine(QObject* parent, const QString& cacheFolder) {
    MpvPlaybackEngine::Options options;
    options.cacheFolders = {cacheFolder};
    options.serverOrigin = [] { return musicBaseUrl(); };
    return new MpvPlaybackEngine(std::move(options), parent);
}

QString noAudioOutputWords() { return nas::tr(QStringLiteral("music.noAudioOutput")); }

}  // namespace

MusicPlayServiceController& MusicPlayServiceController::instance() {
    auto& registry = MusicRegistry::instance();
    if (auto registered = registry.find<MusicPlayServiceController>()) return *registered;
    // Registered before onInit() runs, so a call of instance() from within it finds this object
    // instead of making a second one.
    auto made = registry.put(std::make_shared<MusicPlayServiceController>(), {}, true);
    made->onInit();
    return *made;
}

MusicPlayServiceController::MusicPlayServiceController(EngineFactory engine, std::unique_ptr<MusicAudioCacheService> cache,
                                                       QObject* parent)
    : QObject(parent), _engineFactory(std::move(engine)),
      _cache(cache ? std::move(cache) : std::make_unique<MusicAudioCacheService>()) {
    // The factory is only stored here and runs in core(). The cache can name its folder before
    // init() has made it.
    if (!_engineFactory) _engineFactory = [this](QObject* owner) { return defaultEngine(owner, _cache->folder()); };
    // The reason stays with the player (the dock shows it) after its toast has gone, until something plays. Without
    // a sound output the song's open fails too: the missing output is the reason, also when the player has shown
    // "playing" for a moment in between (it does, before the output's failure ends the file).
    connect(this, &MusicPlayServiceController::audioOutputMissing, this, [this] {
        _soundMissingThisOpen = true;
        _setStopReason(noAudioOutputWords);
    });
    connect(this, &MusicPlayServiceController::playbackFailed, this, [this](const std::function<QString()>& why) {
        _setStopReason(_soundMissingThisOpen ? std::function<QString()>(noAudioOutputWords) : why);
    });
}

MusicPlayServiceController::~MusicPlayServiceController() {
    // Keeps changes that arrive during teardown from being mirrored into a service that is going
    // away.
    _closed = true;
    AudioFocus::instance().release(this);
}

PlaybackController& MusicPlayServiceController::core() {
    // _adapter is set only after the adapter's constructor returns, which is why _mirrorCore()
    // tests it as well.
    if (!_adapter) _adapter = std::make_unique<_MusicNewCoreAdapter>(*this, _engineFactory(this));
    return _adapter->core();
}

void MusicPlayServiceController::onInit() {
    if (const auto disc = store().getInt(kDiscStyle)) {
        // A stored style out of range is clamped, so 7 becomes 2, while a loop mode out of range
        // is ignored and the default stays.
        _discStyleIndex = int(std::clamp<qint64>(*disc, 0, 2));
        emit discStyleIndexChanged(_discStyleIndex);
    }
    if (const auto loop = store().getInt(kLoopMode); loop && *loop >= 0 && *loop <= 3) {
        _loopMode = MusicLoopMode(*loop);
        emit loopModeChanged(_loopMode);
    }
    _audioCacheEnabled = store().getBool(kCacheEnabled).value_or(true);
    _audioCacheMaxItems = store().getInt(kCacheMaxItems).value_or(300);
    emit audioCacheEnabledChanged(_audioCacheEnabled);
    emit audioCacheMaxItemsChanged(_audioCacheMaxItems);
    // The options must be in place before init(), which trims the folder to their limit.
    _applyCacheOptions();
    runDetached(_cache->init());
}

void MusicPlayServiceController::onClose() {
    // Set first, so that the changes caused by stop() are no longer mirrored.
    _closed = true;
    runDetached(_cache->cancelActiveDownload());
    if (_adapter) _adapter->core().stop();
    AudioFocus::instance().release(this);
}

// ---- observables ----

void MusicPlayServiceController::_setPlaylist(std::vector<MusicListItem> items) {
    _playlist = std::move(items);
    // An empty index means "not built"; the next lookup builds it from the new list.
    _firstIndexById.clear();
    emit playlistChanged();
}

void MusicPlayServiceController::setEntryFavorite(qint64 id, bool favorite) {
    const auto it = std::find_if(_playlist.begin(), _playlist.end(), [id](const MusicListItem& e) { return e.id == id; });
    if (it == _playlist.end()) return;
    *it = it->copyWith(favorite);
    // No entry changes its place, so the index by track id is left alone.
    emit playlistChanged();
}

// Grows the list in place: a long list is neither copied nor indexed again.
void MusicPlayServiceController::_appendToPlaylist(std::vector<MusicListItem> items) {
    // An index not built yet is left to the first lookup, which covers the appended songs too.
    const bool indexed = !_firstIndexById.isEmpty();
    const int first = int(_playlist.size());
    _playlist.insert(_playlist.end(), std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
    if (indexed)
        for (int i = first; i < int(_playlist.size()); ++i) {
            const QString id = _playlist[std::size_t(i)].trackId();
            // The first place of a repeated song wins. Appending b, c to a, b leaves b at 1 and
            // puts c at 3.
            if (!_firstIndexById.contains(id)) _firstIndexById.insert(id, i);
        }
    emit playlistChanged();
}

int MusicPlayServiceController::_firstIndexOfTrackId(const QString& trackId) const {
    if (_firstIndexById.isEmpty() && !_playlist.empty()) {
        auto& map = const_cast<QHash<QString, int>&>(_firstIndexById);
        map.reserve(qsizetype(_playlist.size()));
        // Filled from the back, so that a repeated id ends with its lowest place: for a, b, a the
        // entry for a is first 2 and then 0.
        for (int i = int(_playlist.size()) - 1; i >= 0; --i) map.insert(_playlist[std::size_t(i)].trackId(), i);
    }
    // Gives -1 for a track that is not in the list.
    return _firstIndexById.value(trackId, -1);
}

void MusicPlayServiceController::_setCurrentIndex(int index) {
    if (_currentIndex == index) return;
    _currentIndex = index;
    emit currentIndexChanged(index);
}

void MusicPlayServiceController::_setPosition(Micros position) {
    if (_position == position) return;
    _position = position;
    emit positionChanged(position);
}

void MusicPlayServiceController::_setDuration(Micros duration) {
    if (_duration == duration) return;
    _duration = duration;
    emit durationChanged(duration);
}

void MusicPlayServiceController::_setIsPlaying(bool playing) {
    if (_isPlaying == playing) return;
    _isPlaying = playing;
    // The old reason is cleared before the signal, so listeners to isPlayingChanged no longer see
    // it.
    if (playing) _setStopReason({});
    emit isPlayingChanged(playing);
}

void MusicPlayServiceController::_setStopReason(std::function<QString()> why) {
    // Functions cannot be compared, so only clearing an already empty reason is skipped; setting
    // the same reason twice signals twice.
    if (!why && !_stopReason) return;
    _stopReason = std::move(why);
    emit stopReasonChanged();
}

void MusicPlayServiceController::_setLyricText(const QString& text) {
    if (_lyricText == text) return;
    _lyricText = text;
    emit lyricTextChanged(text);
}

void MusicPlayServiceController::_setVolumeValue(double volume) {
    if (_volume == volume) return;
    _volume = volume;
    emit volumeChanged(volume);
}

// Runs on each change of the core, often with most values unchanged, and relies on the setters to
// stay silent then.
void MusicPlayServiceController::_mirrorCore() {
    if (_closed || !_adapter) return;
    const PlaybackController& c = _adapter->core();
    // A new open (another song, or the same one again) finds out afresh whether the sound output works.
    const bool loading = std::holds_alternative<PlaybackLoading>(c.state());
    // Only the step into loading resets the flag. Further changes during the same loading must not
    // wipe a missing output reported meanwhile.
    if (loading && !_mirroredLoading) _soundMissingThisOpen = false;
    _mirroredLoading = loading;
    _setIsPlaying(c.isPlaying());
    // States other than loading, ready and paused show position 0.
    Micros position{0};
    if (const auto* l = std::get_if<PlaybackLoading>(&c.state())) position = l->start;
    if (const auto* r = std::get_if<PlaybackReady>(&c.state())) position = r->position;
    if (const auto* p = std::get_if<PlaybackPaused>(&c.state())) position = p->position;
    _setPosition(position);
    // A duration not known yet leaves the last one standing.
    if (c.duration() > Micros(0)) _setDuration(c.duration());
    const Track* track = c.currentTrack();
    if (!track) return;
    const int first = _firstIndexOfTrackId(track->id);
    // A repeated song maps to its first place. Details are fetched only when the index really
    // moves, not on each position change.
    if (first < 0 || first == _currentIndex) return;
    _setCurrentIndex(first);
    runDetached(_refreshDetailForIndex(first));
}

void MusicPlayServiceController::_runStartup() {
    if (_serviceReady) return;
    // Read before the volume, which replaces it when audible. With 0 stored as volume and 0.6
    // here, the player starts muted and unmutes to 0.6.
    if (const auto before = store().getDouble(kVolumeBeforeMute)) _volumeBeforeMute = std::clamp(*before, 0.0, 1.0);
    if (const auto stored = store().getDouble(kVolume)) {
        const double v = std::clamp(*stored, 0.0, 1.0);
        _setVolumeValue(v);
        core().setVolume(v);
        if (v > 0.01) _volumeBeforeMute = v;
    }
    _serviceReady = true;
    emit serviceReadyChanged(true);
}

// ---- settings ----

void MusicPlayServiceController::setLoopMode(MusicLoopMode mode) {
    if (mode == _loopMode) return;
    _loopMode = mode;
    store().setInt(kLoopMode, int(mode));
    emit loopModeChanged(mode);
    PlaybackController& c = core();
    c.setShuffle(mode == MusicLoopMode::shuffle);
    // Shuffle shares the "all" loop with the remaining mode, so a shuffled list also starts over.
    c.setLoop(mode == MusicLoopMode::sequence ? PlaybackLoop::none : mode == MusicLoopMode::singleLoop ? PlaybackLoop::one : PlaybackLoop::all);
}

void MusicPlayServiceController::setVolume(double volume) {
    // A value that is not finite becomes 0, so infinity mutes rather than giving full volume.
    const double v = std::isfinite(volume) ? std::clamp(volume, 0.0, 1.0) : 0.0;
    _setVolumeValue(v);
    core().setVolume(v);
    store().setDouble(kVolume, v);
    // Volumes up to 0.01 count as mute and do not replace the level to return to.
    if (v > 0.01) {
        _volumeBeforeMute = v;
        store().setDouble(kVolumeBeforeMute, v);
    }
}

void MusicPlayServiceController::toggleMute() {
    if (_volume > 0.01) {
        _volumeBeforeMute = _volume;
        store().setDouble(kVolumeBeforeMute, _volume);
        // From 0.6 this stores 0.6 and sets 0, which setVolume() does not remember as a level, so
        // the next toggle returns to 0.6.
        setVolume(0);
        return;
    }
    // Without an audible level to return to, full volume is used.
    setVolume(_volumeBeforeMute > 0.01 ? _volumeBeforeMute : 1.0);
}

void MusicPlayServiceController::nextDiscStyle() {
    _discStyleIndex = (_discStyleIndex + 1) % 3;
    store().setInt(kDiscStyle, _discStyleIndex);
    emit discStyleIndexChanged(_discStyleIndex);
}

QString MusicPlayServiceController::discAsset() const {
    // Styles count from 0 and the image names from 1, so style 2 gives player_disc3.png.
    return QStringLiteral("assets/music/icons/player_disc%1.png").arg(std::clamp(_discStyleIndex, 0, 2) + 1);
}

// ---- audio cache ----

void MusicPlayServiceController::_applyCacheOptions() { _cache->options = {_audioCacheEnabled, _audioCacheMaxItems}; }

MusicAudioCacheStats MusicPlayServiceController::getAudioCacheStats() { return _cache->getStats(); }

QCoro::Task<void> MusicPlayServiceController::clearAudioCache() {
    QCoro::Task<void> clearing = _cache->clearAll();
    co_await std::move(clearing);
}

void MusicPlayServiceController::setAudioCacheMaxItems(qint64 maxItems) {
    // Negative values become 0, which means no limit. Nothing is evicted here; a lower limit takes
    // effect at the cache's next trim.
    _audioCacheMaxItems = std::max<qint64>(0, maxItems);
    store().setInt(kCacheMaxItems, _audioCacheMaxItems);
    emit audioCacheMaxItemsChanged(_audioCacheMaxItems);
    _applyCacheOptions();
}

// Switching off makes later lookups stream. Files already cached and a running download are left
// alone.
void MusicPlayServiceController::setAudioCacheEnabled(bool enabled) {
    _audioCacheEnabled = enabled;
    store().setBool(kCacheEnabled, enabled);
    emit audioCacheEnabledChanged(enabled);
    _applyCacheOptions();
}

void MusicPlayServiceController::_onCacheProgress(const QString& fileHash, const MusicAudioCacheProgress& progress) {
    if (_closed) return;
    // The last report comes after failure and cancelling too, so the display is cleared however
    // the download ended.
    if (progress.done) {
        _cacheDownload = {};
        _cacheDownloadReceived = _cacheDownloadTotal = 0;
    } else {
        // 250 of 1000 bytes give 0.25. An unknown total gives 0, and more bytes than expected stay
        // at 1.
        const double fraction = progress.total > 0 ? std::clamp(double(progress.received) / double(progress.total), 0.0, 1.0) : 0.0;
        _cacheDownload = {true, fileHash, fraction};
        _cacheDownloadReceived = progress.received;
        _cacheDownloadTotal = progress.total;
    }
    emit cacheDownloadChanged();
}

}  // namespace nas::music

#include "moc_music_play_service_controller.cpp"
