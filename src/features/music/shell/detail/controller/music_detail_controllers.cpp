/*
 * Drives the album, artist and playlist pages: each controller finds or makes its embedded track
 * list in the registry and relays that list's changes. Album and artist controllers also load a
 * record: load() shows a cached one at once and refreshes it quietly, or else asks the server,
 * caches the answer and shows it. The requests are coroutines that can outlast the page, so they
 * check that the controller still exists before they touch it. The playlist controller has no
 * record and reads its track list instead. onInit() must run before a track list is there.
 */
#include "features/music/shell/detail/controller/music_detail_controllers.h"

#include "features/music/shell/compat/music_list_item.h"
#include "features/music/shell/compat/music_registry.h"
#include "features/music/shell/compat/music_text_table.h"
#include "features/music/shell/detail/controller/music_detail_cache.h"
#include "features/music/shell/detail/service/music_detail_api_service.h"
#include "features/music/shell/sub_list/controller/music_sub_list_controller.h"
#include "nas_core/detached_task.h"

#include <QDebug>
#include <QPointer>
#include <QTimer>

namespace nas::music {

MusicDetailHooks MusicDetailHooks::standard() {
    return {MusicDetailApiService::instance(), [](int delayMs, std::function<void()> call) { QTimer::singleShot(delayMs, std::move(call)); }};
}

// Hooks may come partly filled: an empty service or an empty timer function is replaced by the
// standard one, so later code calls both without checking.
MusicDetailController::MusicDetailController(MusicDetailHooks hooks, QObject* parent) : QObject(parent), _hooks(std::move(hooks)) {
    if (!_hooks.service) _hooks.service = MusicDetailApiService::instance();
    if (!_hooks.later) _hooks.later = MusicDetailHooks::standard().later;
}

MusicDetailController::~MusicDetailController() = default;

// This work can't move into the constructor, because tracksTag() and makeTracks() are pure virtual
// there. A list found under the tag is used as it stands; only a new one gets its own onInit().
// The signal is connected in both cases, since a list taken over knows nothing of this controller.
void MusicDetailController::onInit() {
    auto& registry = MusicRegistry::instance();
    const QString tag = tracksTag();
    _tracks = registry.find<MusicSubListController>(tag);
    if (!_tracks) {
        _tracks = registry.put(std::shared_ptr<MusicSubListController>(makeTracks()), tag);
        _tracks->onInit();
    }
    connect(_tracks.get(), &MusicSubListController::changed, this, &MusicDetailController::tracksChanged);
}

void MusicDetailController::onClose() {
    _closed = true;
    // Cuts only the connections from the list to this controller. The list itself lives on through
    // the shared pointer and keeps its other listeners.
    if (_tracks) _tracks->disconnect(this);
}

bool MusicDetailController::toggleIntro() {
    _introExpanded = !_introExpanded;
    emit changed();
    return _introExpanded;
}

// ---- album and artist records ----

template <class Info>
void MusicDetailRecordController<Info>::onInit() {
    // The base runs first, so the track list exists before load() can emit changed(), which a
    // cache hit does before load() returns.
    MusicDetailController::onInit();
    runDetached(load());
}

namespace {

// The process-wide records by kind.
std::optional<AlbumDetailInfo> cachedRecord(const QString& key, const AlbumDetailInfo*) { return MusicDetailCache::instance().album(key); }
// The unnamed pointer only selects the overload by record type; callers pass null and it is never
// read.
std::optional<ArtistDetailInfo> cachedRecord(const QString& key, const ArtistDetailInfo*) { return MusicDetailCache::instance().artist(key); }
void cacheRecord(const QString& key, const AlbumDetailInfo& info) { MusicDetailCache::instance().putAlbum(key, info); }
void cacheRecord(const QString& key, const ArtistDetailInfo& info) { MusicDetailCache::instance().putArtist(key, info); }

}  // namespace

// Publishes a record. One with found unset is stored in _info as well, but raises the failure
// flag, so listeners see both together.
template <class Info>
void MusicDetailRecordController<Info>::show(const Info& info) {
    _info = info;
    _failed = !info.found;
    emit changed();
}

// Must be called on a living controller, as everything up to the co_await uses members. The key is
// taken before the wait so that the answer is stored under the identity it was asked for.
template <class Info>
QCoro::Task<void> MusicDetailRecordController<Info>::load() {
    const QString key = cacheKey();
    // Counted before the cache lookup, so a cache hit also outdates a request still under way.
    // Example: load 1 waits, load 2 raises _loads to 2, then the answer to load 1 finds 1 != 2 and
    // is dropped.
    const quint64 number = ++_loads;
    if (const std::optional<Info> hit = cachedRecord(key, static_cast<const Info*>(nullptr))) {
        show(*hit);
        runDetached(_silentRefresh());
        co_return;
    }
    // Clears the failure flag before asking, so a retry leaves the failed state while it waits.
    // _info is not touched, so a record shown earlier stays.
    _failed = false;
    emit changed();
    QPointer<QObject> self(this);
    QCoro::Task<std::optional<Info>> asking = fetch();
    const std::optional<Info> answer = co_await std::move(asking);
    // The pointer is tested first because _loads is a member and can't be read once the controller
    // is gone. An outdated answer is neither cached nor shown.
    if (!self || number != _loads) co_return;
    if (!answer) {
        // A failure is not "not found": nothing is cached, and the retry asks again.
        qDebug().noquote() << failureLine() << "the request failed";
        _failed = true;
        emit changed();
        co_return;
    }
    const Info record = *answer;
    cacheRecord(key, record);
    show(record);
    _scheduleCrowdRefresh(record.crowd.cached);
}

// Asks once more after kCrowdRefreshMs when the figures were not cached yet. Only load() calls
// this and the silent refresh does not, so one load leads to at most one delayed refresh, even if
// its answer again lacks the figures.
template <class Info>
void MusicDetailRecordController<Info>::_scheduleCrowdRefresh(bool cached) {
    if (cached) return;
    QPointer<MusicDetailController> self(this);
    _hooks.later(kCrowdRefreshMs, [self] {
        // The timer may fire after the page has closed or the controller is destroyed, hence both
        // checks. The cast back holds because the pointer was made from this same object.
        if (self && !self->closed()) runDetached(static_cast<MusicDetailRecordController*>(self.data())->_silentRefresh());
    });
}

// Asks again without touching the failure flag or emitting anything until a usable answer is
// there. The key is read before the wait, because cacheKey() needs the controller alive.
template <class Info>
QCoro::Task<void> MusicDetailRecordController<Info>::_silentRefresh() {
    const QString key = cacheKey();
    QPointer<QObject> self(this);
    QCoro::Task<std::optional<Info>> asking = fetch();
    const std::optional<Info> answer = co_await std::move(asking);
    // A failure or a not-found answer never replaces what is shown.
    if (!answer || !answer->found) co_return;
    const Info record = *answer;
    // Stored even when the page has gone meanwhile, so the next page for this key starts with the
    // newer record. Only showing it needs a living, open controller.
    cacheRecord(key, record);
    if (self && !closed()) show(record);
}

// The template's members are defined in this source file, so both record types must be
// instantiated here for other sources to link. A further record type needs its own line, plus
// cachedRecord and cacheRecord overloads.
template class MusicDetailRecordController<AlbumDetailInfo>;
template class MusicDetailRecordController<ArtistDetailInfo>;

// ---- album ----

AlbumDetailController::AlbumDetailController(QString artist, QString name, MusicDetailHooks hooks, QObject* parent)
    : MusicDetailRecordController(std::move(hooks), parent), _name(std::move(name)), _artist(std::move(artist)) {}

// Name and artist both enter the tag, so albums of the same name by different artists get separate
// lists.
QString AlbumDetailController::tracksTag() const { return QStringLiteral("album_tracks::") + _name + QStringLiteral("::") + _artist; }

// Uses the record's own name and artist, not the ones the page was opened with, which may differ
// or lack the artist.
QString AlbumDetailController::summaryText() const {
    if (!info()) return {};
    QString text = info()->name;
    if (!info()->artist.isEmpty()) text += QStringLiteral(" - ") + info()->artist;
    return CompatTrParams::trParams(QStringLiteral("music_summary_songs"), {{QStringLiteral("name"), text}, {QStringLiteral("songs"), countText("music_song_count", info()->trackCount)}});
}

std::unique_ptr<MusicSubListController> AlbumDetailController::makeTracks() const {
    return std::make_unique<MusicSubListController>(MusicSubListSortBy::albumOrder, QStringLiteral("album"), _name,
                                                    MusicSubListOptions{.ignoreStoredSort = true});
}

QCoro::Task<std::optional<AlbumDetailInfo>> AlbumDetailController::fetch() const {
    // The local shared pointer keeps the service alive in the coroutine's frame. Nothing after the
    // co_await uses a member, so the controller may be destroyed while the request runs.
    const std::shared_ptr<MusicDetailApiService> service = _hooks.service;
    QCoro::Task<std::optional<AlbumDetailInfo>> asking = service->albumDetail(_artist, _name);
    std::optional<AlbumDetailInfo> answer = co_await std::move(asking);
    co_return answer;
}

// ---- artist ----

ArtistDetailController::ArtistDetailController(QString name, MusicDetailHooks hooks, QObject* parent)
    : MusicDetailRecordController(std::move(hooks), parent), _name(std::move(name)) {}

QString ArtistDetailController::tracksTag() const { return QStringLiteral("artist_tracks::") + _name; }

QString ArtistDetailController::summaryText() const {
    if (!info()) return {};
    return CompatTrParams::trParams(QStringLiteral("music_summary_artist"), {{QStringLiteral("name"), info()->name},
                                                                             {QStringLiteral("songs"), countText("music_song_count", info()->trackCount)},
                                                                             {QStringLiteral("albums"), countText("music_album_count", info()->albumCount)}});
}

std::unique_ptr<MusicSubListController> ArtistDetailController::makeTracks() const {
    return std::make_unique<MusicSubListController>(MusicSubListSortBy::albumOrder, QStringLiteral("artist"), _name,
                                                    MusicSubListOptions{.dedupe = true, .ignoreStoredSort = true});
}

QCoro::Task<std::optional<ArtistDetailInfo>> ArtistDetailController::fetch() const {
    // Held locally for the same reason as in the album's fetch(): the request may outlive the
    // controller.
    const std::shared_ptr<MusicDetailApiService> service = _hooks.service;
    QCoro::Task<std::optional<ArtistDetailInfo>> asking = service->artistDetail(_name);
    std::optional<ArtistDetailInfo> answer = co_await std::move(asking);
    co_return answer;
}

// The text is stored and announced before the list hears of it, so listeners already read the new
// search() value. Without a track list it is still kept, but no search is started.
void ArtistDetailController::onSearchChanged(const QString& text) {
    _search = text;
    emit changed();
    if (trackList()) trackList()->onSearchChanged(text);
}

void ArtistDetailController::clearSearch() {
    _search.clear();
    emit changed();
    if (trackList()) trackList()->clearSearch();
}

void ArtistDetailController::setSortBy(MusicSubListSortBy sortBy) {
    if (!trackList()) return;
    // Picking hot passes desc, while filename, for example, passes asc; the caller has no say in
    // the direction.
    trackList()->setSort(sortBy, sortBy == MusicSubListSortBy::hot ? MusicSubListSortOrder::desc : MusicSubListSortOrder::asc);
}

// ---- playlist ----

PlaylistDetailController::PlaylistDetailController(QString name, qint64 playlistId, MusicDetailHooks hooks, QObject* parent)
    : MusicDetailController(std::move(hooks), parent), _name(std::move(name)), _playlistId(playlistId) {}

// The tag rests on the id alone, so two playlists with the same name never share a list.
QString PlaylistDetailController::tracksTag() const { return QStringLiteral("playlist_tracks::") + QString::number(_playlistId); }

// Empty without a list, without rows, or when the first row's hasInnerCover is anything but 1. The
// result can change as rows load or are reordered, so callers have to ask again after
// tracksChanged().
QString PlaylistDetailController::coverUrl() const {
    const MusicSubListController* list = trackList();
    if (!list || list->rows().empty() || list->rows().front().hasInnerCover != 1) return {};
    return list->headerCoverPath();
}

QString PlaylistDetailController::summaryText() const {
    // This is the list's total, not the number of rows loaded so far; without a list it counts as
    // 0.
    const qint64 total = trackList() ? trackList()->total() : 0;
    return CompatTrParams::trParams(QStringLiteral("music_summary_songs"), {{QStringLiteral("name"), _name}, {QStringLiteral("songs"), countText("music_song_count", total)}});
}

std::unique_ptr<MusicSubListController> PlaylistDetailController::makeTracks() const {
    return std::make_unique<MusicSubListController>(MusicSubListSortBy::filename, QStringLiteral("playlist"), _name,
                                                    MusicSubListOptions{.ignoreStoredSort = true, .listId = _playlistId});
}

}  // namespace nas::music

#include "moc_music_detail_controllers.cpp"
