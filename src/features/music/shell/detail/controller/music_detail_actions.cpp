#include "features/music/shell/detail/controller/music_detail_actions.h"

#include "features/music/shell/list/batch/music_batch_actions.h"
#include "features/music/shell/sub_list/controller/music_sub_list_controller.h"

#include <QPointer>

#include <algorithm>

namespace nas::music {

std::vector<MusicListItem> MusicDetailActions::items() const {
    const MusicSubListController* list = trackList();
    return list ? list->rows() : std::vector<MusicListItem>();
}

bool MusicDetailActions::allFavorited() const {
    const std::vector<MusicListItem> tracks = items();
    return !tracks.empty() && std::all_of(tracks.begin(), tracks.end(), [](const MusicListItem& t) { return t.isFavorite; });
}

QCoro::Task<void> MusicDetailActions::toggleFavoriteAll() {
    QPointer<MusicSubListController> list = trackList();
    const std::vector<MusicListItem> tracks = items();
    if (!list || tracks.empty()) co_return;
    const bool target = !allFavorited();
    std::vector<qint64> ids;
    for (const MusicListItem& track : tracks)
        if (track.id > 0) ids.push_back(track.id);
    const auto update = [list](qint64 id, bool isFavorite) {
        if (list) list->updateFavoriteState(id, isFavorite);
    };
    QCoro::Task<bool> applied = applyBatchFavorite(std::move(ids), target, update);
    co_await std::move(applied);
}

QCoro::Task<void> MusicDetailActions::playAll() {
    MusicSubListController* list = trackList();
    if (!list) co_return;
    QCoro::Task<void> playing = list->playAll();
    co_await std::move(playing);
}

QCoro::Task<void> MusicDetailActions::downloadAll() {
    MusicSubListController* list = trackList();
    if (!list) co_return;
    QCoro::Task<void> saving = list->downloadAll();
    co_await std::move(saving);
}

}  // namespace nas::music
