/*
 * Computes each queue change as a new value: a method copies the queue, adjusts the copy and
 * leaves the one it was called on as it was. A track list is not edited once it is shared; a
 * changed order goes into a fresh list. While shuffled, `_tracks` holds the shuffled order itself
 * and `_original` the list to return to.
 */
#include "features/music/playback/playback_queue.h"

#include <algorithm>
#include <random>

namespace nas::music {
namespace {

// Gives a default queue a real list to dereference, one shared by all of them.
const std::shared_ptr<const PlaybackQueue::TrackList>& emptyList() {
    static const auto empty = std::make_shared<const PlaybackQueue::TrackList>();
    return empty;
}

// Zero is handled apart because std::clamp needs an upper bound, here -1, that is not below the
// lower one.
int clampIndex(int index, int count) { return count == 0 ? 0 : std::clamp(index, 0, count - 1); }

std::size_t defaultRandom(std::size_t bound) {
    static std::mt19937_64 engine{std::random_device{}()};
    return std::uniform_int_distribution<std::size_t>(0, bound - 1)(engine);
}

}  // namespace

PlaybackQueue::PlaybackQueue() : _tracks(emptyList()) {}

PlaybackQueue PlaybackQueue::of(TrackList tracks, PlaybackLoop loop, int index) {
    PlaybackQueue q;
    // Reads the size before the next line moves the tracks away.
    q._index = clampIndex(index, int(tracks.size()));
    q._tracks = std::make_shared<const TrackList>(std::move(tracks));
    q._loop = loop;
    return q;
}

std::vector<int> PlaybackQueue::shuffleOrder() const {
    std::vector<int> order;
    if (!isShuffled()) return order;
    order.resize(_tracks->size());
    for (int i = 0; i < count(); ++i) order[std::size_t(i)] = i;
    return order;
}

const Track* PlaybackQueue::current() const {
    if (_index < 0 || _index >= count()) return nullptr;
    return &(*_tracks)[std::size_t(_index)];
}

PlaybackQueue PlaybackQueue::jumpTo(int index) const {
    PlaybackQueue q = *this;
    q._index = clampIndex(index, count());
    return q;
}

PlaybackQueue PlaybackQueue::append(TrackList tracks) const {
    if (tracks.empty()) return *this;
    TrackList all;
    all.reserve(_tracks->size() + tracks.size());
    all.insert(all.end(), _tracks->begin(), _tracks->end());
    std::move(tracks.begin(), tracks.end(), std::back_inserter(all));
    PlaybackQueue q = *this;
    q._tracks = std::make_shared<const TrackList>(std::move(all));
    // The order being played becomes the plain one, so switching shuffle off later changes
    // nothing.
    q._original = nullptr;
    return q;
}

// With three tracks at index 2, `all` goes on to 0 and `none` is exhausted, while `one` repeats at
// any index. The exhausted and repeating answers carry the queue unchanged.
std::pair<PlaybackQueue, QueueAdvance> PlaybackQueue::advance() const {
    if (isEmpty()) return {*this, QueueAdvance::exhausted};
    if (_loop == PlaybackLoop::one) return {*this, QueueAdvance::repeatCurrent};
    if (_index + 1 < count()) return {jumpTo(_index + 1), QueueAdvance::next};
    if (_loop == PlaybackLoop::all) return {jumpTo(0), QueueAdvance::next};
    return {*this, QueueAdvance::exhausted};
}

PlaybackQueue PlaybackQueue::retreat() const { return _index <= 0 ? *this : jumpTo(_index - 1); }

PlaybackQueue PlaybackQueue::withLoop(PlaybackLoop loop) const {
    PlaybackQueue q = *this;
    q._loop = loop;
    return q;
}

PlaybackQueue PlaybackQueue::withShuffle(bool on, const Random& random) const {
    if (on) {
        if (isShuffled() || isEmpty()) return *this;
        TrackList shuffled = *_tracks;
        const Random& pick = random ? random : Random(defaultRandom);
        // Fisher-Yates over the tracks after the current one; those up to it keep their places.
        const std::size_t first = std::size_t(_index) + 1;
        // With five tracks and index 1, `first` is 2: i = 5 swaps slot 4 with one of 2..4, i = 4
        // swaps slot 3 with one of 2..3, and the loop ends. `pick` is therefore never asked for a
        // bound below 2.
        for (std::size_t i = shuffled.size(); i > first + 1; --i) {
            const std::size_t j = first + pick(i - first);
            std::swap(shuffled[i - 1], shuffled[j]);
        }
        PlaybackQueue q = *this;
        q._original = _tracks;
        q._tracks = std::make_shared<const TrackList>(std::move(shuffled));
        return q;
    }
    if (!isShuffled()) return *this;
    PlaybackQueue q = *this;
    q._tracks = _original ? _original : _tracks;
    q._original = nullptr;
    // Points into this queue's own list, which outlives the search. The track is looked up by id
    // because its place differs between the two orders; if it is not found, the index stays 0.
    const Track* now = current();
    q._index = 0;
    if (now) {
        const auto& list = *q._tracks;
        const auto it = std::find_if(list.begin(), list.end(), [&](const Track& t) { return t.id == now->id; });
        if (it != list.end()) q._index = int(it - list.begin());
    }
    return q;
}

}  // namespace nas::music
