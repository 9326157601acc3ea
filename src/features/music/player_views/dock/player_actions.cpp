/*
 * Holds the actions and wiring that the player views share: finding a cover URL, switching a
 * favourite, following the player's signals and adding a song to a playlist. The two coroutines
 * take the song by value, because the caller's object may be gone by the time a request answers. A
 * favourite change goes first to the server, and only a success reaches the player's entry and the
 * shared event. Failures differ: toggle passes an exception on to its awaiter, while the playlist
 * action turns it into a toast.
 */
#include "features/music/player_views/dock/player_actions.h"

#include "features/music/shell/compat/api_controller.h"
#include "features/music/shell/compat/music_text_table.h"
#include "features/music/shell/compat/ui/toast_util.h"
#include "features/music/shell/list/batch/music_batch_actions.h"
#include "features/music/shell/list/service/music_favorite_api_service.h"
#include "features/music/shell/list/service/music_favorite_events.h"
#include "features/music/shell/play_service/controller/music_play_service_controller.h"
#include "features/music/shell/playlist/service/play_list_records.h"

#include <QPointer>

namespace nas::music {

QString resolveMusicCoverUrl(const MusicListItem& item, int size) {
    if (item.hasInnerCover != 1) return {};
    QString path = item.isSeries() ? item.firstFilePath.trimmed() : item.fullPath.trimmed();
    // Only a single song falls back to its playable path; a series without a first file gets no
    // cover.
    if (path.isEmpty() && !item.isSeries()) path = item.playablePath();
    return path.isEmpty() ? QString() : ApiController::instance().getMusicCoverUrl(path, size);
}

void MusicFavoriteToggle::_setBusy(bool busy) {
    if (busy == _busy) return;
    _busy = busy;
    emit busyChanged(busy);
}

QCoro::Task<void> MusicFavoriteToggle::toggle(MusicPlayServiceController& service, MusicListItem item) {
    // The busy flag is the lock: a second tap during a request ends here, as does an entry without
    // a positive id.
    if (_busy || item.id <= 0) co_return;
    _setBusy(true);
    const bool wanted = !item.isFavorite;
    // Toggle object and player can both be destroyed while the request is under way, so after the
    // co_await each is used only through its guarded pointer.
    const QPointer<MusicFavoriteToggle> alive = this;
    const QPointer<MusicPlayServiceController> player = &service;
    try {
        const auto api = MusicFavoriteApiService::instance();
        QCoro::Task<bool> asked = wanted ? api->addFavorite(item.id) : api->removeFavorite(item.id);
        const bool ok = co_await std::move(asked);
        if (!ok) {
            ToastUtil::show(textOf("operation_failed"));
        } else {
            if (player) player->setEntryFavorite(item.id, wanted);
            // Sent even when the player is gone, so other listeners still learn of the change.
            emit MusicFavoriteEvents::instance().changed(item.id, wanted);
        }
    } catch (...) {
        // Busy must be cleared on this path too, or the lock above would refuse further taps.
        if (alive) _setBusy(false);
        throw;
    }
    if (alive) _setBusy(false);
}

// The receiver is the context of each connection, so Qt drops them when it or the service is
// destroyed. Nothing is called at connect time: the caller does the first fill itself, and calling
// this twice for one receiver doubles the calls.
void followMusicPlayer(MusicPlayServiceController& service, QObject* receiver, const std::function<void()>& onState,
                       const std::function<void()>& onTimes) {
    using S = MusicPlayServiceController;
    QObject::connect(&service, &S::playlistChanged, receiver, onState);
    QObject::connect(&service, &S::serviceReadyChanged, receiver, onState);
    QObject::connect(&service, &S::cacheDownloadChanged, receiver, onState);
    QObject::connect(&service, &S::currentIndexChanged, receiver, onState);
    QObject::connect(&service, &S::isPlayingChanged, receiver, onState);
    QObject::connect(&service, &S::loopModeChanged, receiver, onState);
    QObject::connect(&service, &S::volumeChanged, receiver, onState);
    QObject::connect(&service, &S::discStyleIndexChanged, receiver, onState);
    QObject::connect(&service, &S::lyricTextChanged, receiver, onState);
    QObject::connect(&service, &S::stopReasonChanged, receiver, onState);
    // Times are kept apart so that a position change does not run the whole state refresh.
    QObject::connect(&service, &S::positionChanged, receiver, onTimes);
    QObject::connect(&service, &S::durationChanged, receiver, onTimes);
}

QCoro::Task<void> addMusicEntryToPlayList(MusicListItem item) {
    if (item.id <= 0) co_return;
    try {
        QCoro::Task<std::optional<PlayListItem>> picking = pickMusicPlayList();
        const std::optional<PlayListItem> list = co_await std::move(picking);
        // Nothing picked: ends quietly, without a toast.
        if (!list) co_return;
        QCoro::Task<bool> adding = addIndexesToPlayList({item.id}, list->id);
        co_await std::move(adding);
    } catch (...) {
        ToastUtil::show(textOf("operation_failed"));
    }
}

}  // namespace nas::music

#include "moc_player_actions.cpp"
