/*
 * Carries out the actions for a detail page's whole track list: favourite, play, shuffle, copy and
 * download. Each works on trackList(), which may be null, and then does nothing. Playing in order
 * and downloading are left to the list's own controller, while shuffling hands a mixed copy to the
 * play service.
 */
#include "features/music/shell/detail/controller/music_detail_actions.h"

#include "core/platform/native_dialogs.h"
#include "features/music/shell/compat/music_text_table.h"
#include "features/music/shell/compat/ui/toast_util.h"
#include "features/music/shell/list/batch/music_batch_actions.h"
#include "features/music/shell/play_service/controller/music_play_service_controller.h"
#include "features/music/shell/sub_list/controller/music_sub_list_controller.h"

#include <QPointer>

#include <algorithm>
#include <memory>
#include <random>

namespace nas::music {

const std::vector<MusicListItem>& MusicDetailActions::items() const {
    // Static, so the returned reference stays valid when there is no list.
    static const std::vector<MusicListItem> none;
    const MusicSubListController* list = trackList();
    return list ? list->rows() : none;
}

bool MusicDetailActions::allFavorited() const {
    const std::vector<MusicListItem>& tracks = items();
    return !tracks.empty() && std::all_of(tracks.begin(), tracks.end(), [](const MusicListItem& t) { return t.isFavorite; });
}

QCoro::Task<void> MusicDetailActions::toggleFavoriteAll() {
    QPointer<MusicSubListController> list = trackList();
    if (!list || items().empty()) co_return;
    // Anything short of all favourites means set: with two of three marked, the target is true for
    // all three. Only a fully marked list is cleared.
    const bool target = !allFavorited();
    std::vector<qint64> ids;
    for (const MusicListItem& track : items())
        if (track.id > 0) ids.push_back(track.id);
    // Collects the ids reported back by the batch, so that only those change state in the list and
    // not every id sent.
    auto taken = std::make_shared<std::vector<qint64>>();
    QCoro::Task<bool> applied = applyBatchFavorite(std::move(ids), target, [taken](qint64 id, bool) { taken->push_back(id); });
    co_await std::move(applied);
    // The list may have been destroyed during the wait, which the QPointer shows as null. Only
    // locals are used from here on.
    if (list && !taken->empty()) list->updateFavoriteStates(*taken, target);
}

QCoro::Task<void> MusicDetailActions::playAll() {
    MusicSubListController* list = trackList();
    if (!list) co_return;
    QCoro::Task<void> playing = list->playAll();
    co_await std::move(playing);
}

QCoro::Task<void> MusicDetailActions::playShuffled() {
    // A copy, so shuffling leaves the order of the list on screen alone.
    std::vector<MusicListItem> tracks = items();
    if (tracks.empty()) co_return;
    std::random_device seed;
    std::mt19937 random(seed());
    std::shuffle(tracks.begin(), tracks.end(), random);
    // Must be copied out before the vector is moved into the call.
    MusicListItem first = tracks.front();
    QCoro::Task<void> playing = MusicPlayServiceController::instance().playFromList(std::move(tracks), std::move(first));
    co_await std::move(playing);
}

void MusicDetailActions::copySummary() const {
    const QString summary = summaryText().trimmed();
    // A blank summary leaves the clipboard as it was and shows no toast.
    if (summary.isEmpty()) return;
    nativeDialogs().setClipboardText(summary);
    ToastUtil::show(textOf("music_detail_copied"));
}

QCoro::Task<void> MusicDetailActions::downloadAll() {
    MusicSubListController* list = trackList();
    if (!list) co_return;
    QCoro::Task<void> saving = list->downloadAll();
    co_await std::move(saving);
}

}  // namespace nas::music
