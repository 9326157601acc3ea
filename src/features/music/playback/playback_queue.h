#pragma once

#include "features/music/playback/track.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace nas::music {

// What the core plays: the tracks in play order, the current index, the loop and, while shuffled, the order to
// go back to. A value over shared immutable lists: a jump, an advance or a loop change copies no list.
class PlaybackQueue {
public:
    using TrackList = std::vector<Track>;
    // Answers a uniformly random index in [0, bound).
    using Random = std::function<std::size_t(std::size_t bound)>;

    PlaybackQueue();  // the empty queue
    static PlaybackQueue of(TrackList tracks, PlaybackLoop loop, int index);

    const TrackList& tracks() const { return *_tracks; }
    int count() const { return int(_tracks->size()); }
    bool isEmpty() const { return _tracks->empty(); }
    int index() const { return _index; }
    PlaybackLoop loop() const { return _loop; }
    bool isShuffled() const { return _original != nullptr; }
    // 0..count-1 while shuffled, empty otherwise.
    std::vector<int> shuffleOrder() const;
    const TrackList* originalTracks() const { return _original.get(); }
    const Track* current() const;

    PlaybackQueue jumpTo(int index) const;
    // The old tracks and then the new ones, same index and loop, no longer shuffled.
    PlaybackQueue append(TrackList tracks) const;
    std::pair<PlaybackQueue, QueueAdvance> advance() const;
    PlaybackQueue retreat() const;
    PlaybackQueue withLoop(PlaybackLoop loop) const;
    // On: the tracks after the current one in a random order. Off: the order from before, at the same track.
    PlaybackQueue withShuffle(bool on, const Random& random = {}) const;

private:
    std::shared_ptr<const TrackList> _tracks;
    int _index = 0;
    PlaybackLoop _loop = PlaybackLoop::none;
    std::shared_ptr<const TrackList> _original;  // present exactly while shuffled
};

}  // namespace nas::music
