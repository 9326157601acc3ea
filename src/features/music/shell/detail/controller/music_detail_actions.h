#pragma once

#include "features/music/shell/compat/music_list_item.h"

#include <qcoro/qcorotask.h>

#include <vector>

namespace nas::music {

class MusicSubListController;

// What the album, artist and playlist pages do with the tracks of their embedded track list (absent until the
// page has loaded).
class MusicDetailActions {
public:
    virtual ~MusicDetailActions() = default;
    virtual MusicSubListController* trackList() const = 0;
    // The line "copy info" puts on the clipboard; blank copies nothing.
    virtual QString summaryText() const { return {}; }

    // The loaded tracks; none without a track list.
    const std::vector<MusicListItem>& items() const;
    bool isEmpty() const { return items().empty(); }
    // There are tracks and every one is a favourite.
    bool allFavorited() const;
    // All favourites become plain tracks, else every track becomes a favourite, in one request; each row follows
    // on success. Nothing without tracks; tracks without an index id are not sent.
    QCoro::Task<void> toggleFavoriteAll();
    // The whole list from its first track, the player going on page by page with the list's query.
    QCoro::Task<void> playAll();
    // The tracks loaded so far in a random order, and nothing after them.
    QCoro::Task<void> playShuffled();
    QCoro::Task<void> downloadAll();
    // Puts the trimmed summary on the clipboard and says so; a blank summary does nothing.
    void copySummary() const;
};

}  // namespace nas::music
