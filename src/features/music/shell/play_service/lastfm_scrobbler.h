#pragma once

#include "features/music/shell/compat/music_list_item.h"

#include <QDateTime>
#include <QMetaObject>
#include <QString>

#include <functional>
#include <optional>

namespace nas::music {

class MusicPlayServiceController;

// Reports each song the music player really played (30 s, and half of its length when that is known) to the
// server, once per play of the song.
class LastfmScrobbler {
public:
    using Clock = std::function<QDateTime()>;

    explicit LastfmScrobbler(MusicPlayServiceController& service, Clock clock = {});
    ~LastfmScrobbler();
    LastfmScrobbler(const LastfmScrobbler&) = delete;
    LastfmScrobbler& operator=(const LastfmScrobbler&) = delete;

    void _bind();
    void dispose();

    static QString _keyOf(const MusicListItem& entry);

private:
    std::optional<MusicListItem> _current() const;
    void _onTrackChanged();
    void _tick();
    void _report(const MusicListItem& entry);

    MusicPlayServiceController& _service;
    Clock _clock;
    QString _key;
    std::optional<QDateTime> _startedAt;
    bool _done = false;
    bool _inFlight = false;
    QMetaObject::Connection _positionWorker;
    QMetaObject::Connection _indexWorker;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace nas::music
