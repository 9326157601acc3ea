#pragma once

#include "features/music/shell/compat/music_list_item.h"

#include <QString>

namespace nas::music {

class MusicPlayServiceController;

// What a track row shows and how it relates to the player, apart from painting.
struct MusicSubListRowFacts {
    // The chip of a row: the bit depth ("24bit") and the sample rate in kHz ("44.1khz") or, without a rate, the
    // bit rate ("320kbps"), joined by "|"; empty without either.
    static QString audioTagText(const MusicListItem& item);
    // The file whose cover the row shows: the full path, else folder and name; empty without both.
    static QString coverPath(const MusicListItem& item);
    // The server cover of the row at `size`, or empty when the file has no cover of its own.
    static QString coverUrl(const MusicListItem& item, int size);
    // The packaged picture shown without a cover: one of "musicCover/other1.jpg" to "other20.jpg", always the same
    // for one cover path.
    static QString fallbackPicture(const QString& coverPath);
    // The artist and album that are there, joined by " · ".
    static QString subtitle(const MusicListItem& item);
    // The row is the player's current track (compared by playable path); never without a player.
    static bool isCurrent(const MusicListItem& item, const MusicPlayServiceController* player);
};

}  // namespace nas::music
