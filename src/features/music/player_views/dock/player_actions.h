#pragma once

#include "features/music/shell/compat/music_list_item.h"

#include <QObject>
#include <functional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace nas::music {

class MusicPlayServiceController;

// The cover URL of a queue entry at a size: none without an embedded cover or a path.
QString resolveMusicCoverUrl(const MusicListItem& item, int size);

// The favourite heart of the dock and the stage: one request at a time; on success the queue entry is marked.
class MusicFavoriteToggle : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    bool busy() const { return _busy; }
    QCoro::Task<void> toggle(MusicPlayServiceController& service, MusicListItem item);

signals:
    void busyChanged(bool busy);

private:
    void _setBusy(bool busy);
    bool _busy = false;
};

// Calls `onState` on every change of what the player bars show and `onTimes` on position and duration changes,
// while `receiver` lives.
void followMusicPlayer(MusicPlayServiceController& service, QObject* receiver, const std::function<void()>& onState,
                       const std::function<void()>& onTimes);

// Lets the user pick a playlist and adds the entry to it ("操作成功", the server's message or "操作失败").
QCoro::Task<void> addMusicEntryToPlayList(MusicListItem item);

}  // namespace nas::music
