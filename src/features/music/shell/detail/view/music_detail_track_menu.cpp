#include "features/music/shell/detail/view/music_detail_track_menu.h"

#include "features/music/shell/compat/format_util.h"
#include "features/music/shell/compat/music_host.h"
#include "features/music/shell/compat/music_list_item.h"
#include "features/music/shell/compat/music_text_table.h"
#include "features/music/shell/list/batch/music_batch_actions.h"
#include "features/music/shell/list/service/download_controller.h"
#include "features/music/shell/list/service/music_batch_targets.h"
#include "features/music/shell/play_service/controller/music_play_service_controller.h"
#include "features/music/shell/sub_list/controller/music_sub_list_controller.h"
#include "nas_core/detached_task.h"

#include <QPointer>

namespace nas::music {

namespace {

QString text(const char* key) { return MusicCompatTr::tr(QString::fromLatin1(key)); }

// Each action works on the one track; a list that went meanwhile is left alone.
QCoro::Task<void> favoriteTrack(QPointer<MusicSubListController> list, MusicListItem item) {
    std::vector<qint64> ids;
    if (item.id > 0) ids.push_back(item.id);
    const auto update = [list](qint64 id, bool isFavorite) {
        if (list) list->updateFavoriteState(id, isFavorite);
    };
    QCoro::Task<bool> applying = applyBatchFavorite(std::move(ids), !item.isFavorite, update);
    co_await std::move(applying);
}

QCoro::Task<void> addTrackToPlayList(MusicListItem item) {
    if (item.id <= 0) co_return;
    QCoro::Task<std::optional<PlayListItem>> picking = pickMusicPlayList();
    const std::optional<PlayListItem> picked = co_await std::move(picking);
    if (!picked) co_return;
    QCoro::Task<bool> adding = addIndexesToPlayList({item.id}, picked->id);
    co_await std::move(adding);
}

// The list reads its rows again once a track left it.
void reloadList(const QPointer<MusicSubListController>& list) {
    if (list) runDetached(list->refreshList());
}

QCoro::Task<void> removeTrackFromPlayList(QPointer<MusicSubListController> list, MusicListItem item, qint64 listId) {
    if (item.id <= 0) co_return;
    const auto removed = [list](const std::vector<qint64>&) { reloadList(list); };
    QCoro::Task<bool> removing = removeIndexesFromPlayList({item.id}, listId, removed);
    co_await std::move(removing);
}

QCoro::Task<void> deleteTrack(QPointer<MusicSubListController> list, MusicListItem item) {
    const MusicDeleteTargets targets = musicDeleteTargetsOf({item});
    if (targets.isEmpty()) co_return;
    QCoro::Task<std::optional<bool>> asking = confirmMusicDeletion(targets.paths);
    const std::optional<bool> toRecycle = co_await std::move(asking);
    if (!toRecycle) co_return;
    const auto deleted = [list](const QStringList&) { reloadList(list); };
    QCoro::Task<bool> deleting = performMusicDeletion(targets.paths, *toRecycle, deleted);
    co_await std::move(deleting);
}

}  // namespace

std::vector<ui::NasMenuEntry> detailTrackMenuEntries(MusicSubListController& controller, const MusicListItem& item, bool selecting) {
    if (selecting) return {};
    QPointer<MusicSubListController> list(&controller);
    const qint64 listId = controller.options().listId.value_or(0);
    std::vector<ui::NasMenuEntry> entries;
    entries.push_back({text("file_browse"), ui::NasIcon::folderOpen, [item] { openTrackInFiles(item); }});
    entries.push_back(ui::NasMenuEntry::divider());
    entries.push_back({text(item.isFavorite ? "unfavorite" : "favorites"), item.isFavorite ? ui::NasIcon::favorite : ui::NasIcon::favoriteBorder,
                       [list, item] { runDetached(favoriteTrack(list, item)); }});
    entries.push_back({text("download"), ui::NasIcon::download, [item] { runDetached(submitMusicDownload(musicPathsOf({item}))); }});
    entries.push_back(ui::NasMenuEntry::divider());
    entries.push_back({text("add_to_play_list"), ui::NasIcon::playlistAdd, [item] { runDetached(addTrackToPlayList(item)); }});
    if (listId > 0)
        entries.push_back({text("remove_from_play_list"), ui::NasIcon::removeCircleOutline,
                           [list, item, listId] { runDetached(removeTrackFromPlayList(list, item, listId)); }});
    entries.push_back(ui::NasMenuEntry::divider());
    entries.push_back({text("delete"), ui::NasIcon::deleteIcon, [list, item] { runDetached(deleteTrack(list, item)); }, true});
    return entries;
}

void openTrackInFiles(const MusicListItem& item) {
    const QString full = item.fullPath.trimmed();
    const QString folder = browseFolderPathMusic(full.isEmpty() ? item.path.trimmed() : full);
    if (folder.isEmpty()) return;
    AppRoutes::toFiles(folder);
}

bool isTrackCurrent(const MusicListItem& item, const MusicPlayServiceController& player) {
    const int index = player.currentIndex();
    const auto& queue = player.playlist();
    if (index < 0 || std::size_t(index) >= queue.size()) return false;
    const QString current = queue[std::size_t(index)].playablePath().trimmed();
    return !current.isEmpty() && current == item.playablePath().trimmed();
}

}  // namespace nas::music
