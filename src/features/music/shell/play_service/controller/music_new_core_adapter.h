#pragma once

#include "features/music/playback/playback_controller.h"
#include "features/music/shell/compat/music_list_item.h"

namespace nas::music {

class MusicPlayServiceController;

// Between the player service and the playback core: builds the core over the engine, maps songs onto tracks,
// installs the core's two hooks and mirrors its changes back into the service.
class _MusicNewCoreAdapter {
public:
    _MusicNewCoreAdapter(MusicPlayServiceController& service, PlaybackEngine* engine);

    static QString idOf(const MusicListItem& item) { return item.trackId(); }
    static Track trackOf(const MusicListItem& item);
    static std::vector<Track> tracksOf(const std::vector<MusicListItem>& items, std::size_t from = 0);

    PlaybackEngine* engine() const { return _engine; }
    PlaybackController& core() { return *_core; }

private:
    PlaybackEngine* _engine;
    std::unique_ptr<PlaybackController> _core;
};

}  // namespace nas::music
