#include "features/music/shell/common/music_multi_select_actions.h"

#include "features/music/shell/list/batch/music_batch_actions.h"
#include "features/music/shell/list/service/download_controller.h"
#include "features/music/shell/list/service/music_batch_targets.h"

namespace nas::music {

std::vector<qint64> MusicSelectedRowsActions::selectedIndexIds() const {
    return sortedIndexIds({_selection.selectedIds().begin(), _selection.selectedIds().end()});
}

void MusicSelectedRowsActions::toggleSelection(qint64 id) {
    _selection.toggle(id);
    notifyChanged(false);
}

bool MusicSelectedRowsActions::isAllCurrentSelected() const {
    return _selection.isAllSelected(selectableRows());
}

void MusicSelectedRowsActions::toggleSelectAllCurrent() {
    _selection.toggleSelectAll(selectableRows());
    notifyChanged(false);
}

bool MusicSelectedRowsActions::isSelectedAllFavorited() const {
    return _selection.isSelectedAllFavorited(selectableRows());
}

void MusicSelectedRowsActions::exitMultiSelectMode() {
    _selection.clear();
    notifyChanged(false);
}

QCoro::Task<void> MusicSelectedRowsActions::toggleFavoriteSelected() {
    const std::vector<qint64> ids = selectedIndexIds();
    QPointer<QObject> owner = _owner;
    const auto update = [this, owner](qint64 id, bool isFavorite) {
        if (owner) updateFavoriteState(id, isFavorite);
    };
    QCoro::Task<bool> applied = applyBatchFavorite(ids, !isSelectedAllFavorited(), update);
    const bool ok = co_await std::move(applied);
    if (ok && owner) exitMultiSelectMode();
}

QCoro::Task<void> MusicSelectedRowsActions::addToPlayListSelected() {
    QCoro::Task<void> adding = addIdsToPlayList(selectedIndexIds(), true);
    co_await std::move(adding);
}

QCoro::Task<void> MusicSelectedRowsActions::addIdsToPlayList(std::vector<qint64> ids, bool leaveMultiSelect) {
    ids = sortedIndexIds(ids);
    if (ids.empty()) co_return;
    QPointer<QObject> owner = _owner;
    QCoro::Task<std::optional<PlayListItem>> picking = pickMusicPlayList();
    const std::optional<PlayListItem> picked = co_await std::move(picking);
    if (!picked || !owner) co_return;
    QCoro::Task<bool> adding = addIndexesToPlayList(ids, picked->id);
    const bool ok = co_await std::move(adding);
    if (ok && owner && leaveMultiSelect) exitMultiSelectMode();
}

QCoro::Task<void> MusicSelectedRowsActions::downloadSelected() {
    QCoro::Task<void> downloading = downloadRows(_selection.selectedRows(selectableRows()), true);
    co_await std::move(downloading);
}

QCoro::Task<void> MusicSelectedRowsActions::deleteSelected() {
    QCoro::Task<void> deleting = deleteRows(_selection.selectedRows(selectableRows()), true);
    co_await std::move(deleting);
}

QCoro::Task<void> MusicSelectedRowsActions::downloadRows(std::vector<MusicListItem> rows, bool leaveMultiSelect) {
    const QStringList paths = musicPathsOf(rows);
    if (paths.isEmpty()) co_return;
    QPointer<QObject> owner = _owner;
    QCoro::Task<void> submitting = submitMusicDownload(paths);
    co_await std::move(submitting);
    if (owner && leaveMultiSelect) exitMultiSelectMode();
}

QCoro::Task<void> MusicSelectedRowsActions::deleteRows(std::vector<MusicListItem> rows, bool leaveMultiSelect) {
    const MusicDeleteTargets targets = musicDeleteTargetsOf(rows);
    if (targets.isEmpty()) co_return;
    QPointer<QObject> owner = _owner;
    QCoro::Task<std::optional<bool>> asking = confirmMusicDeletion(targets.paths);
    const std::optional<bool> toRecycle = co_await std::move(asking);
    if (!toRecycle || !owner) co_return;
    const auto removeDeleted = [this, owner](const QStringList& deleted) {
        if (!owner) return;
        dropDeletedRows(mutableRows(), mutableTotal(), deleted);
        notifyChanged(true);
    };
    QCoro::Task<bool> deleting = performMusicDeletion(targets.paths, *toRecycle, removeDeleted);
    const bool ok = co_await std::move(deleting);
    if (!ok || !owner) co_return;
    if (leaveMultiSelect) exitMultiSelectMode();
    afterRowsRemoved();
}

}  // namespace nas::music
