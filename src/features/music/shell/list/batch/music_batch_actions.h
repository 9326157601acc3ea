#pragma once

#include "features/music/shell/compat/music_list_item.h"
#include "features/music/shell/playlist/service/play_list_records.h"

#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <vector>

namespace nas::music {

// The actions of a music list on one row or a selection, with their feedback (toasts and dialogs over the music
// host window). The lists own their rows and pass in what changes them.

// A failure as the user reads it: the server's message without the error kind in front, or "操作失败" when there
// is none ("network_failure" is the services' word for none).
std::function<QString()> musicFailureText(std::optional<QString> message);

// Sets or clears the favourite flag; on success `onEach` updates each id passed in and "操作成功" shows, on a failure
// "操作失败". An empty list does nothing and answers false.
QCoro::Task<bool> applyBatchFavorite(std::vector<qint64> ids, bool isFavorite, std::function<void(qint64, bool)> onEach);

// Asks before a delete: none when dismissed (or without paths or a window), true to move the files to the system
// recycle bin, false to delete them for good.
QCoro::Task<std::optional<bool>> confirmMusicDeletion(QStringList paths);

// Deletes the files. On success `removeDeleted` gets the paths (the list drops their rows, see dropDeletedRows),
// "删除成功" shows and `onRemoved` runs; a failure shows the server's message (or "操作失败") in a dialog and
// changes nothing. No paths answer false without a request.
QCoro::Task<bool> performMusicDeletion(QStringList paths, bool toRecycle, std::function<void(const QStringList&)> removeDeleted,
                                       std::function<void()> onRemoved = {});

// The playlist picker: the playlists page in select mode, in a dialog over the music window. The page registers
// how it is shown; without one (or when dismissed) the answer is none.
using MusicPlayListPicker = std::function<QCoro::Task<std::optional<PlayListItem>>()>;
void setMusicPlayListPicker(MusicPlayListPicker picker);
QCoro::Task<std::optional<PlayListItem>> pickMusicPlayList();

// Adds index entries to a playlist: "操作成功", or the server's message ("操作失败" without one).
QCoro::Task<bool> addIndexesToPlayList(std::vector<qint64> ids, qint64 playListId);
// Removes index entries from a playlist; on success their rows leave `rows` (through `removeRows`, which answers
// how many left, see removeRowsWithIds), then `onDone` runs. Feedback as for adding.
QCoro::Task<bool> removeIndexesFromPlayList(std::vector<qint64> ids, qint64 playListId,
                                            std::function<void(const std::vector<qint64>&)> removeRows, std::function<void()> onDone = {});

}  // namespace nas::music
