/*
 * Runs favourite, playlist, download and delete actions as coroutines, for the current selection
 * or for a single row. An action takes its ids, paths or rows before the first wait, asks the user
 * where needed, sends the request, and then updates the rows through the accessors the derived
 * list supplies. Selected-row and single-row versions of download, delete and playlist removal
 * share one routine, told apart by a flag that says whether multi-select should end. Code that
 * resumes after a wait tests a local copy of the owner pointer before it touches the list.
 */
#include "features/music/shell/common/music_multi_select_actions.h"

#include "features/music/shell/common/music_download_told.h"
#include "features/music/shell/list/batch/music_batch_actions.h"
#include "features/music/shell/list/service/download_controller.h"
#include "features/music/shell/list/service/music_batch_targets.h"
#include "features/music/shell/list/service/music_favorite_api_service.h"
#include "features/music/shell/list/service/music_favorite_events.h"

#include <memory>

namespace nas::music {

MusicSelectedRowsActions::MusicSelectedRowsActions(QObject* owner) : _owner(owner) {
    // With `owner` as context the connection ends when the owner is destroyed. The lambda holds a
    // plain `this`, so this object must live at least as long as the owner.
    QObject::connect(&MusicFavoriteEvents::instance(), &MusicFavoriteEvents::changed, owner,
                     [this](qint64 id, bool isFavorite) { updateFavoriteState(id, isFavorite); });
}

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
    // Copied into the coroutine's own frame: after the wait `this` may be gone, so the `_owner`
    // member could not be read to find out.
    QPointer<QObject> owner = _owner;
    // Fixed before the wait, so flags or a selection that change meanwhile cannot flip the
    // direction halfway.
    const bool target = !isSelectedAllFavorited();
    auto taken = std::make_shared<std::vector<qint64>>();
    QCoro::Task<bool> applied = applyBatchFavorite(ids, target, [taken](qint64 id, bool) { taken->push_back(id); });
    const bool ok = co_await std::move(applied);
    // Applied even when the batch as a whole answered false, so the rows whose ids were reported
    // still show their new flag. Multi-select stays on in that case.
    if (owner && !taken->empty()) updateFavoriteStates(*taken, target);
    if (ok && owner) exitMultiSelectMode();
}

QCoro::Task<void> MusicSelectedRowsActions::addToPlayListSelected() {
    const std::vector<qint64> ids = selectedIndexIds();
    if (ids.empty()) co_return;
    QPointer<QObject> owner = _owner;
    QCoro::Task<std::optional<PlayListItem>> picking = pickMusicPlayList();
    const std::optional<PlayListItem> picked = co_await std::move(picking);
    // A dismissed picker leaves the selection as it was, so the user can try again.
    if (!picked || !owner) co_return;
    QCoro::Task<bool> adding = addIndexesToPlayList(ids, picked->id);
    const bool ok = co_await std::move(adding);
    if (ok && owner) exitMultiSelectMode();
}

QCoro::Task<void> MusicSelectedRowsActions::downloadSelected() {
    // The rows are passed by value, so a selection or list that changes during the wait does not
    // alter what is downloaded.
    QCoro::Task<void> downloading = downloadRows(_selection.selectedRows(selectableRows()), true);
    co_await std::move(downloading);
}

QCoro::Task<void> MusicSelectedRowsActions::deleteSelected() {
    QCoro::Task<bool> deleting = deleteRows(_selection.selectedRows(selectableRows()), true);
    co_await std::move(deleting);
}

QCoro::Task<void> MusicSelectedRowsActions::downloadRows(std::vector<MusicListItem> rows, bool leaveMultiSelect) {
    const QStringList paths = musicPathsOf(rows);
    if (paths.isEmpty()) co_return;
    QPointer<QObject> owner = _owner;
    QCoro::Task<void> submitting = downloadMusicAndTell(paths);
    co_await std::move(submitting);
    if (owner && leaveMultiSelect) exitMultiSelectMode();
}

QCoro::Task<bool> MusicSelectedRowsActions::deleteRows(std::vector<MusicListItem> rows, bool leaveMultiSelect) {
    const MusicDeleteTargets targets = musicDeleteTargetsOf(rows);
    if (targets.isEmpty()) co_return false;
    QPointer<QObject> owner = _owner;
    QCoro::Task<std::optional<bool>> asking = confirmMusicDeletion(targets.paths);
    const std::optional<bool> toRecycle = co_await std::move(asking);
    // This tests whether there was an answer, not what it was: an answer of false goes on to
    // delete, with false handed over as the recycle choice.
    if (!toRecycle || !owner) co_return false;
    // Rows leave the list here, as paths are reported deleted, and not after the final result. The
    // guard is captured by value because the callback may run after the owner has gone.
    const auto removeDeleted = [this, owner](const QStringList& deleted) {
        if (!owner) return;
        dropDeletedRows(mutableRows(), mutableTotal(), deleted);
        notifyChanged(true);
    };
    QCoro::Task<bool> deleting = performMusicDeletion(targets.paths, *toRecycle, removeDeleted);
    const bool ok = co_await std::move(deleting);
    // With the owner gone the result is still passed on: it speaks of the files, not of the rows.
    if (!ok || !owner) co_return ok;
    if (leaveMultiSelect) exitMultiSelectMode();
    afterRowsRemoved();
    co_return true;
}

QCoro::Task<bool> MusicSelectedRowsActions::removeIdsFromPlayList(std::vector<qint64> ids, qint64 playListId, bool leaveMultiSelect) {
    if (playListId <= 0 || ids.empty()) co_return false;
    QPointer<QObject> owner = _owner;
    const auto removeRows = [this, owner](const std::vector<qint64>& removed) {
        if (!owner) return;
        // The result of removing the rows feeds the new total, so both have changed before the
        // views are told.
        mutableTotal() = lowerMusicTotal(mutableTotal(), removeRowsWithIds(mutableRows(), removed));
        notifyChanged(true);
    };
    QCoro::Task<bool> removing = removeIndexesFromPlayList(std::move(ids), playListId, removeRows);
    const bool ok = co_await std::move(removing);
    // A failure leaves multi-select on and skips afterRowsRemoved().
    if (!ok || !owner) co_return ok;
    if (leaveMultiSelect) exitMultiSelectMode();
    afterRowsRemoved();
    co_return true;
}

QCoro::Task<bool> MusicSelectedRowsActions::setFavorite(qint64 id, bool isFavorite) {
    if (id <= 0) co_return false;
    QPointer<QObject> owner = _owner;
    const auto service = MusicFavoriteApiService::instance();
    QCoro::Task<bool> asked = isFavorite ? service->addFavorite(id) : service->removeFavorite(id);
    const bool ok = co_await std::move(asked);
    // The row changes only after the server accepted, so a refusal needs no rollback.
    if (ok && owner) updateFavoriteState(id, isFavorite);
    co_return ok;
}

// No owner guard is needed: after the waits only `item` and `picked` are used, and both live in
// the coroutine's frame.
QCoro::Task<void> MusicSelectedRowsActions::addToPlayListItem(MusicListItem item) {
    if (item.id <= 0) co_return;
    QCoro::Task<std::optional<PlayListItem>> picking = pickMusicPlayList();
    const std::optional<PlayListItem> picked = co_await std::move(picking);
    if (!picked) co_return;
    QCoro::Task<bool> adding = addIndexesToPlayList({item.id}, picked->id);
    co_await std::move(adding);
}

QCoro::Task<bool> MusicSelectedRowsActions::removeFromPlayListItem(MusicListItem item, qint64 playListId) {
    if (item.id <= 0) co_return false;
    // Passing false keeps a running multi-select untouched; the playlist id is checked in the
    // shared routine.
    QCoro::Task<bool> removing = removeIdsFromPlayList({item.id}, playListId, false);
    const bool removed = co_await std::move(removing);
    co_return removed;
}

}  // namespace nas::music
