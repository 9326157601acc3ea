#pragma once

#include "core/live_text.h"
#include "nas_core/api/models/music.h"

#include <QString>
#include <qcoro/qcorotask.h>

#include <vector>

class QWidget;

namespace nas {
class ApiSession;
}

namespace nas::ui {
class NasImageLoader;
}

namespace nas::music {

class MusicPlaybackService;

// Opens the full player over the window of `opener` and starts `tracks` at `index`; nothing for an empty list.
// `images` none: the shared image loader.
void musicPlayTracks(QWidget* opener, MusicPlaybackService& player, const std::vector<MusicTrack>& tracks, int index,
                     ui::NasImageLoader* images = nullptr);
// Marks or unmarks a favourite on the server; the words of its failure (none when the server took it), never raises.
QCoro::Task<LiveText> musicSetFavorite(ApiSession& session, QString trackId, bool favorite);
// The cover of a track from the server's music library.
QString musicCoverUrl(const ApiSession& session, const QString& trackId);
// The non-blank ones of artist and album, joined with " · ".
QString musicTrackSubtitle(const MusicTrack& track);
// Whole minutes (unpadded, not wrapped at the hour), ":" and two-digit seconds.
QString musicClock(qint64 ms);

}  // namespace nas::music
