/*
 * Stateless helpers for playing, marking and labelling a track, each working only from its
 * arguments.
 */
#include "features/music/standalone/music_track_actions.h"

#include "core/api_session.h"
#include "features/music/standalone/music_player_page.h"
#include "nas_core/api/client.h"
#include "shell/full_window_route.h"

#include <QStringList>

#include <algorithm>

namespace nas::music {

void musicPlayTracks(QWidget* opener, MusicPlaybackService& player, const std::vector<MusicTrack>& tracks, int index,
                     ui::NasImageLoader* images) {
    if (tracks.empty()) return;
    openFullWindowPage(opener, new MusicPlayerPage(player, tracks, index, images));
}

QCoro::Task<LiveText> musicSetFavorite(ApiSession& session, QString trackId, bool favorite) {
    const auto client = session.clientPtr();
    // A local of the coroutine, so it lives on in the coroutine frame while the request is
    // suspended.
    const MusicFavoriteBody body{.id = trackId, .favorite = favorite};
    // Holds whatever the request throws, so failure and success both end in the same return and
    // the caller gets a text, not an exception.
    std::exception_ptr failure;
    try {
        co_await client->musicFavorite(body);
    } catch (...) {
        failure = std::current_exception();
    }
    co_return failure ? LiveText::withFailure(QStringLiteral("common.errorWith"), failure) : LiveText();
}

QString musicCoverUrl(const ApiSession& session, const QString& trackId) { return session.coverUrl(trackId); }

QString musicTrackSubtitle(const MusicTrack& track) {
    QStringList parts;
    for (const auto& part : {track.artist, track.album})
        if (part && !part->trimmed().isEmpty()) parts << *part;
    return parts.join(QStringLiteral(" · "));
}

QString musicClock(qint64 ms) {
    // Negative input counts as 0 and part seconds are dropped: 125999 ms gives 125 seconds, shown
    // as "2:05".
    const qint64 seconds = std::max<qint64>(0, ms) / 1000;
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace nas::music
