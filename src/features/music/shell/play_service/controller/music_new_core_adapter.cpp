/*
 * Connects the player service to a playback core that it builds over the given engine. The core
 * asks the service for addresses and further songs through callbacks, and each change it signals
 * runs the service's _mirrorCore(). Songs become tracks that carry the whole song as payload.
 */
#include "features/music/shell/play_service/controller/music_new_core_adapter.h"

#include "features/music/shell/compat/api_controller.h"
#include "features/music/shell/play_service/controller/music_play_service_controller.h"

namespace nas::music {

_MusicNewCoreAdapter::_MusicNewCoreAdapter(MusicPlayServiceController& service, PlaybackEngine* engine)
    : _engine(engine), _core(std::make_unique<PlaybackController>(engine)) {
    // The callbacks hold a plain reference to the service, which owns this adapter and so must
    // outlive the core.
    _core->setResolveUri([&service](Track track) { return service._resolveUri(std::move(track)); });
    _core->setLoadMore([&service] { return service._loadMore(); });
    _core->setRenewAccess([](QString refusedUri) { return ApiController::instance().renewStreamToken(std::move(refusedUri)); });
    QObject::connect(_core.get(), &PlaybackController::changed, &service, [&service] { service._mirrorCore(); });
    QObject::connect(engine, &PlaybackEngine::audioOutputMissing, &service, &MusicPlayServiceController::audioOutputMissing);
    QObject::connect(_core.get(), &PlaybackController::failed, &service, &MusicPlayServiceController::playbackFailed);
}

Track _MusicNewCoreAdapter::trackOf(const MusicListItem& item) {
    Track track;
    track.id = idOf(item);
    track.uri = Track::uriOf(track.id);
    track.title = item.displayTitle();
    // A length below one second counts as unknown and leaves the track's duration at its default.
    if (item.duration >= 1) track.duration = std::chrono::seconds(item.duration);
    track.payload = std::make_shared<const std::any>(item);
    return track;
}

std::vector<Track> _MusicNewCoreAdapter::tracksOf(const std::vector<MusicListItem>& items, std::size_t from) {
    std::vector<Track> tracks;
    // The test keeps the unsigned subtraction from wrapping: 3 items from place 5 reserve 0.
    tracks.reserve(items.size() > from ? items.size() - from : 0);
    for (std::size_t i = from; i < items.size(); ++i) tracks.push_back(trackOf(items[i]));
    return tracks;
}

}  // namespace nas::music
