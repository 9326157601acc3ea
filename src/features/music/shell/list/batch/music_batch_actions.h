#pragma once

#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <vector>

namespace nas::music {

// The actions of a music list on one row or a selection, with their feedback (toasts and dialogs over the music
// host window). The lists own their rows and pass in what changes them.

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

}  // namespace nas::music
