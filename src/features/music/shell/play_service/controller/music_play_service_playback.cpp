// The player service's playback operations: starting lists, jumping, transport, resolving what a track opens
// and continuing the list when the queue runs out.
#include "core/audio_focus.h"
#include "features/music/shell/compat/api_controller.h"
#include "features/music/shell/play_service/controller/music_new_core_adapter.h"
#include "features/music/shell/play_service/controller/music_play_service_controller.h"
#include "nas_core/detached_task.h"

#include <QPointer>
#include <QSet>
#include <QUrl>

namespace nas::music {
namespace {

// Shuffle maps to looping the whole list; the mixed order itself is switched on separately through
// setShuffle in _startPlaylist.
PlaybackLoop coreLoopOf(MusicLoopMode mode) {
    switch (mode) {
    case MusicLoopMode::sequence: return PlaybackLoop::none;
    case MusicLoopMode::singleLoop: return PlaybackLoop::one;
    case MusicLoopMode::listLoop:
    case MusicLoopMode::shuffle: return PlaybackLoop::all;
    }
    return PlaybackLoop::none;
}

// Where an item is in a list: by playable path for entries without an index id, else by id.
int indexOfItem(const std::vector<MusicListItem>& list, const MusicListItem& item) {
    if (item.id < 1) {
        const QString path = item.playablePath();
        if (path.isEmpty()) return -1;
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i].playablePath() == path) return int(i);
        return -1;
    }
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].id == item.id) return int(i);
    return -1;
}

// The extension of an entry: its own, else the suffix of its file name.
QString extensionOf(const MusicListItem& entry) {
    const QString own = entry.ext.trimmed();
    if (!own.isEmpty()) return own;
    QString path = entry.filePath();
    // Cuts the folders off first, so a dot in a folder name is not taken for an extension:
    // "/disc.1/song" gives "song" and then nothing. Without a separator both searches give -1 and
    // the cut starts at 0.
    path = path.mid(std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\')) + 1);
    const qsizetype dot = path.lastIndexOf(u'.');
    return dot < 0 ? QString() : path.mid(dot + 1);
}

}  // namespace

// The stop callback is handed to the focus service and may be called after the player is gone, so
// it holds a guarded pointer instead of a bare one.
QCoro::Task<void> MusicPlayServiceController::_requestFocus() {
    QPointer<MusicPlayServiceController> self(this);
    AudioFocus::Stop stop = [self]() -> QCoro::Task<void> {
        if (self) self->pause();
        co_return;
    };
    QCoro::Task<void> handover = AudioFocus::instance().request(this, std::move(stop));
    co_await std::move(handover);
}

QCoro::Task<void> MusicPlayServiceController::playFromList(std::vector<MusicListItem> items, MusicListItem clicked,
                                                           std::optional<MusicPlaylistPaging> paging) {
    // The clicked entry, or when it cannot play the first playable entry after it; the playable entries are moved
    // (not copied) into the new list, each entry judged once.
    std::vector<char> playableAt(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) playableAt[i] = items[i].isPlayable();
    // Looked up before the loop below moves entries out, since a moved entry can no longer be
    // compared by path.
    const int found = indexOfItem(items, clicked);
    int start = -1;
    std::vector<MusicListItem> playable;
    playable.reserve(std::size_t(std::count(playableAt.begin(), playableAt.end(), 1)));
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!playableAt[i]) continue;
        // Fixes the start at the first playable entry at or after the clicked one, counted in the
        // new list. With A, B, C, where B is clicked but not playable, found is 1, A takes place
        // 0, and C sets start to 1.
        if (start < 0 && found >= 0 && int(i) >= found) start = int(playable.size());
        playable.push_back(std::move(items[i]));
    }
    if (playable.empty()) {
        _emptyPlayer();
        co_return;
    }
    // The start is still -1 when the clicked entry is not in the list or nothing from it onwards
    // can play; the list then begins at its first entry.
    QCoro::Task<void> starting = _startPlaylist(std::move(playable), std::move(paging), std::max(start, 0));
    co_await std::move(starting);
}

QCoro::Task<void> MusicPlayServiceController::setPlaylist(std::vector<MusicListItem> items, std::optional<MusicPlaylistPaging> paging,
                                                          int startIndex) {
    std::vector<MusicListItem> playable;
    playable.reserve(items.size());
    for (auto& item : items)
        if (item.isPlayable()) playable.push_back(std::move(item));
    if (playable.empty()) {
        _emptyPlayer();
        co_return;
    }
    QCoro::Task<void> starting = _startPlaylist(std::move(playable), std::move(paging), startIndex);
    co_await std::move(starting);
}

// Puts the list in place for the views at once, then fetches details, takes the audio focus and
// hands the tracks to the core. Each wait can be overtaken by another request, so the request
// number is compared after each one.
QCoro::Task<void> MusicPlayServiceController::_startPlaylist(std::vector<MusicListItem> playable, std::optional<MusicPlaylistPaging> paging,
                                                             int startIndex) {
    const quint64 request = ++_playRequestSeq;
    _paging = std::move(paging);
    // Outdates a page still being fetched for the previous list, which would otherwise be appended
    // to this one.
    ++_loadMoreEpoch;
    // Needs a non-empty list, since clamp is undefined when its upper bound falls below the lower.
    // The size must also be read before the list is moved away.
    const int index = std::clamp(startIndex, 0, int(playable.size()) - 1);
    _setPlaylist(std::move(playable));
    _setCurrentIndex(index);
    QPointer<MusicPlayServiceController> self(this);
    QCoro::Task<void> refreshing = _refreshDetailForIndex(index);
    co_await std::move(refreshing);
    // A newer start, a jump or an emptied player has raised the number, and this start must then
    // leave the core alone.
    if (!self || _closed || request != _playRequestSeq) co_return;
    _runStartup();
    QCoro::Task<void> focusing = _requestFocus();
    co_await std::move(focusing);
    if (!self || _closed || request != _playRequestSeq) co_return;
    PlaybackController& c = core();
    // The tracks are built only now, so they carry the detail record merged into the queue by the
    // refresh above.
    QCoro::Task<void> playing = c.playAll(_MusicNewCoreAdapter::tracksOf(_playlist), coreLoopOf(_loopMode), index);
    co_await std::move(playing);
    if (!self || request != _playRequestSeq) co_return;
    // The core may have been made for this very start, so the volume and shuffle choice kept here
    // are passed on to it.
    c.setVolume(_volume);
    c.setShuffle(_loopMode == MusicLoopMode::shuffle);
}

// Jumps within the present queue. The index is clamped, so 12 in a list of ten plays entry 9, and
// the views see the new index before any waiting starts.
QCoro::Task<void> MusicPlayServiceController::playAt(int index) {
    if (_playlist.empty()) co_return;
    const quint64 request = ++_playRequestSeq;
    const int i = std::clamp(index, 0, int(_playlist.size()) - 1);
    _setCurrentIndex(i);
    QPointer<MusicPlayServiceController> self(this);
    QCoro::Task<void> refreshing = _refreshDetailForIndex(i);
    co_await std::move(refreshing);
    // The queue may have become shorter during the wait, so the index is checked again before it
    // is used.
    if (!self || _closed || request != _playRequestSeq || i >= int(_playlist.size())) co_return;
    QCoro::Task<void> focusing = _requestFocus();
    co_await std::move(focusing);
    if (!self || _closed || request != _playRequestSeq || i >= int(_playlist.size())) co_return;
    // The entry's place in the core's own order (the same index unless shuffled).
    PlaybackController& c = core();
    const QString id = _MusicNewCoreAdapter::idOf(_playlist[std::size_t(i)]);
    const auto& tracks = c.queue().tracks();
    const auto it = std::find_if(tracks.begin(), tracks.end(), [&](const Track& t) { return t.id == id; });
    // If the core's queue has no track with this id, the list index itself is used.
    const int target = it == tracks.end() ? i : int(it - tracks.begin());
    QCoro::Task<void> jumping = c.jumpTo(target);
    co_await std::move(jumping);
}

QCoro::Task<void> MusicPlayServiceController::play() {
    // The core is resumed through a toggle, so calling it while music plays would pause instead.
    // Without an adapter nothing has been opened that could resume.
    if (!_adapter || core().isPlaying()) co_return;
    QPointer<MusicPlayServiceController> self(this);
    QCoro::Task<void> focusing = _requestFocus();
    co_await std::move(focusing);
    if (!self || _closed) co_return;
    QCoro::Task<void> toggling = core().togglePlayPause();
    co_await std::move(toggling);
}

void MusicPlayServiceController::pause() {
    // The toggle runs only while playing, so a second pause, from a view or from the audio focus,
    // does not start the music again.
    if (_adapter && core().isPlaying()) runDetached(core().togglePlayPause());
}

void MusicPlayServiceController::seekTo(Micros position) {
    if (_adapter) core().seek(position);
}

// Only asks the core to move on; the focus is taken first so that other players are silent before
// the next song sounds.
QCoro::Task<void> MusicPlayServiceController::playNext() {
    if (_playlist.empty() || !_adapter) co_return;
    QPointer<MusicPlayServiceController> self(this);
    QCoro::Task<void> focusing = _requestFocus();
    co_await std::move(focusing);
    if (!self || _closed) co_return;
    QCoro::Task<void> moving = core().next();
    co_await std::move(moving);
}

QCoro::Task<void> MusicPlayServiceController::playPrevious() {
    if (_playlist.empty() || !_adapter) co_return;
    QPointer<MusicPlayServiceController> self(this);
    QCoro::Task<void> focusing = _requestFocus();
    co_await std::move(focusing);
    if (!self || _closed) co_return;
    QCoro::Task<void> moving = core().previous();
    co_await std::move(moving);
}

// Used when a list has no playable entry. Raising the request number and the load epoch makes
// starts and page loads still waiting give up, so they cannot refill or restart the emptied
// player.
void MusicPlayServiceController::_emptyPlayer() {
    ++_playRequestSeq;
    _setPlaylist({});
    _setCurrentIndex(0);
    _setLyricText(QString());
    _setPosition(Micros(0));
    _setDuration(Micros(0));
    _paging.reset();
    ++_loadMoreEpoch;
    // Goes through the adapter directly, because core() would make a core merely to stop it.
    if (_adapter) _adapter->core().stop();
    _setIsPlaying(false);
    AudioFocus::instance().release(this);
}

// Chooses what the core opens for a track: a local cached file, the address the cache returns, or
// the plain stream. A track without a list item as its payload has no address.
QCoro::Task<std::optional<QString>> MusicPlayServiceController::_resolveUri(Track track) {
    const MusicListItem* entry = track.payloadAs<MusicListItem>();
    if (!entry) co_return std::nullopt;
    const QString streamUrl = ApiController::instance().getRawFileUrl(entry->playablePath());
    const QString ext = extensionOf(*entry);
    const QString lower = ext.trimmed().toLower();
    if (lower == QLatin1String("ape") || lower == QLatin1String("wma")) co_return streamUrl;  // always streamed
    // The cache is an aid, not a condition for playing: whatever it throws, the song is streamed.
    try {
        QPointer<MusicPlayServiceController> self(this);
        const QString hash = entry->fileHash;
        UrlProvider provider = [streamUrl]() -> QCoro::Task<QString> { co_return streamUrl; };
        // The sink can be called while the player is being torn down or after it, hence the
        // guarded pointer; the hash tells which song the progress belongs to.
        ProgressSink progress = [self, hash](const MusicAudioCacheProgress& p) {
            if (self) self->_onCacheProgress(hash, p);
        };
        TokenRefresh refresh = []() -> QCoro::Task<bool> {
            QCoro::Task<bool> asking = ApiController::instance().refreshAuthToken();
            co_return co_await std::move(asking);
        };
        // An entry with neither an extension of its own nor a suffix in its file name is cached as
        // "dat".
        QCoro::Task<MusicPlaySource> preparing = _cache->prepareSource(std::move(provider), ext.isEmpty() ? QStringLiteral("dat") : ext,
                                                                        hash.trimmed(), entry->size, std::move(progress), std::move(refresh));
        const MusicPlaySource source = co_await std::move(preparing);
        if (source.isLocal()) co_return QUrl::fromLocalFile(*source.local).toString();
        co_return source.url.isEmpty() ? streamUrl : source.url;
    } catch (...) {
        co_return streamUrl;
    }
}

// Continues the queue and reports whether it grew. The page goes into the visible list first, and
// the core then gets only the tracks from the old size onwards: growing from 50 to 70 hands over
// the last 20.
QCoro::Task<bool> MusicPlayServiceController::_loadMore() {
    const std::size_t before = _playlist.size();
    QPointer<MusicPlayServiceController> self(this);
    QCoro::Task<void> loading = _loadMoreAndAppendInPlace();
    co_await std::move(loading);
    if (!self || _playlist.size() <= before || !_adapter) co_return false;
    _adapter->core().appendToQueue(_MusicNewCoreAdapter::tracksOf(_playlist, before));
    co_return true;
}

QCoro::Task<void> MusicPlayServiceController::_loadMoreAndAppendInPlace() {
    if (!_paging || !_paging->fetchNext) co_return;
    // Each load takes a new epoch, so only the latest one may append, and none may once the list
    // was replaced.
    const quint64 epoch = ++_loadMoreEpoch;
    QPointer<MusicPlayServiceController> self(this);
    try {
        QCoro::Task<std::vector<MusicListItem>> fetching = _paging->fetchNext();
        std::vector<MusicListItem> page = co_await std::move(fetching);
        // An empty page adds nothing but leaves the paging in place, so a later call asks again.
        if (!self || _closed || epoch != _loadMoreEpoch || page.empty()) co_return;
        // Paths already queued are skipped, and each accepted path joins the set, so repeats
        // within the page go too: with a and b queued, a page of b, c, c adds one c.
        QSet<QString> known;
        known.reserve(qsizetype(_playlist.size() + page.size()));
        for (const MusicListItem& item : _playlist) known.insert(item.playablePath());
        std::vector<MusicListItem> added;
        for (MusicListItem& item : page) {
            if (item.isSeries()) continue;
            const QString path = item.playablePath();
            if (path.isEmpty() || known.contains(path)) continue;
            known.insert(path);
            added.push_back(std::move(item));
        }
        if (!added.empty()) _appendToPlaylist(std::move(added));
    } catch (...) {
        // A failed continuation ends it quietly, for good.
        if (self && epoch == _loadMoreEpoch) _paging.reset();
    }
}

}  // namespace nas::music
