/*
 * Reports a song to the scrobble service once enough of it has been played. Position changes from
 * the player drive the check, while index changes note the new song and its start time. A key made
 * from the entry tells songs apart, one flag limits each song to one attempt and another holds
 * back further reports while one is on its way. Reports run detached and check a shared life mark
 * before they touch the object again.
 */
#include "features/music/shell/play_service/lastfm_scrobbler.h"

#include "core/log_redaction.h"
#include "features/music/shell/detail/service/music_detail_api_service.h"
#include "features/music/shell/play_service/controller/music_play_service_controller.h"
#include "nas_core/detached_task.h"

#include <QDebug>

namespace nas::music {

LastfmScrobbler::LastfmScrobbler(MusicPlayServiceController& service, Clock clock)
    : _service(service), _clock(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTimeUtc(); })) {}

LastfmScrobbler::~LastfmScrobbler() {
    dispose();
    *_alive = false;
}

QString LastfmScrobbler::_keyOf(const MusicListItem& entry) {
    // The prefixes keep the two kinds apart, so id 5 and a path "5" give different keys.
    return entry.id >= 1 ? QStringLiteral("id:") + QString::number(entry.id) : QStringLiteral("p:") + entry.fullPath;
}

void LastfmScrobbler::_bind() {
    // Drops earlier connections first, so binding twice does not handle each signal twice.
    dispose();
    _positionWorker = QObject::connect(&_service, &MusicPlayServiceController::positionChanged, [this] { _tick(); });
    _indexWorker = QObject::connect(&_service, &MusicPlayServiceController::currentIndexChanged, [this] { _onTrackChanged(); });
}

void LastfmScrobbler::dispose() {
    QObject::disconnect(_positionWorker);
    QObject::disconnect(_indexWorker);
}

std::optional<MusicListItem> LastfmScrobbler::_current() const {
    const int i = _service.currentIndex();
    const auto& list = _service.playlist();
    if (i < 0 || i >= int(list.size())) return std::nullopt;
    return list[std::size_t(i)];
}

void LastfmScrobbler::_onTrackChanged() {
    const auto entry = _current();
    if (!entry) {
        _key.clear();
        _startedAt.reset();
        _done = false;
        return;
    }
    const QString key = _keyOf(*entry);
    if (key == _key) return;  // the same song, even when its index moved
    _key = key;
    _startedAt = _clock();
    _done = false;
}

void LastfmScrobbler::_tick() {
    if (_inFlight || _done) return;
    auto entry = _current();
    if (!entry) return;
    // Catches a song whose change was not seen, such as one already current when the signals were
    // connected.
    if (_keyOf(*entry) != _key) {
        _onTrackChanged();
        entry = _current();
    }
    qint64 length = std::chrono::duration_cast<std::chrono::seconds>(_service.duration()).count();
    if (length < 1) length = entry->duration;
    const qint64 played = std::chrono::duration_cast<std::chrono::seconds>(_service.position()).count();
    // Needs at least 30 seconds and half the length: a 200 second song is due at 100, a 40 second
    // one at 30. With no known length, 30 seconds suffice.
    if (played < 30 || (length > 0 && played * 2 < length)) return;
    // Set before sending, so neither a failed report nor missing tags lead to another try on the
    // next tick.
    _done = true;
    _inFlight = true;
    _report(*entry);
}

void LastfmScrobbler::_report(const MusicListItem& entry) {
    const QString artist = entry.artist.trimmed();
    QString track = entry.title.trimmed();
    if (track.isEmpty()) track = entry.filename.trimmed();
    if (artist.isEmpty() || track.isEmpty()) {
        // No task will start that could clear the flag, and leaving it set would block the songs
        // that follow.
        _inFlight = false;
        return;
    }
    // Without a noted start, it is worked out as the present time less the position played.
    const QDateTime start = _startedAt.value_or(_clock().addMSecs(-std::chrono::duration_cast<std::chrono::milliseconds>(_service.position()).count()));
    const std::optional<qint64> duration = entry.duration >= 1 ? std::optional<qint64>(entry.duration) : std::nullopt;
    std::weak_ptr<bool> alive = _alive;
    runDetached([](LastfmScrobbler* self, std::weak_ptr<bool> alive, QString artist, QString track, QString album, qint64 at,
                   std::optional<qint64> duration) -> QCoro::Task<void> {
        try {
            const auto service = MusicDetailApiService::instance();
            QCoro::Task<bool> sent = service->scrobble(artist, track, album, at, duration);
            co_await std::move(sent);
        } catch (const std::exception& e) {
            qDebug().noquote() << QStringLiteral("[music] scrobble failed: ") + redactSecrets(QString::fromUtf8(e.what()));
        }
        // The destructor sets the mark to false and lets go of it, so self is touched only while
        // the object lives.
        if (auto still = alive.lock(); still && *still) self->_inFlight = false;
    }(this, alive, artist, track, entry.album.trimmed(), start.toSecsSinceEpoch(), duration));
}

}  // namespace nas::music
