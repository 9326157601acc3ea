#pragma once

#include <QObject>

namespace nas::music {

// Favourite flags changed outside the lists (the player's heart): the open lists follow, so their hearts agree with
// the player's without a reload.
class MusicFavoriteEvents : public QObject {
    Q_OBJECT
public:
    static MusicFavoriteEvents& instance();

signals:
    void changed(qint64 id, bool favorite);
};

}  // namespace nas::music
