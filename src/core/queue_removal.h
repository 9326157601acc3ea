#pragma once

#include <algorithm>
#include <vector>

namespace nas {

// What taking one entry out of a play queue did to its current position.
enum class QueueRemoval {
    none,           // the position was outside the queue: nothing changed
    lastEntry,      // the queue held only this entry: the caller empties and stops it
    beforeCurrent,  // the current entry moved up by one; playback goes on
    current,        // the current entry went; `index` now names the entry to play in its place
    afterCurrent,   // nothing else changed
};

// Removes entry `i` from `queue` (a new list, never changed in place) and keeps `index` on the current entry.
template <class T>
QueueRemoval removeQueueEntry(std::vector<T>& queue, int& index, int i) {
    if (i < 0 || i >= int(queue.size())) return QueueRemoval::none;
    if (queue.size() == 1) return QueueRemoval::lastEntry;
    auto copy = queue;
    copy.erase(copy.begin() + i);
    queue = std::move(copy);
    if (i < index) {
        --index;
        return QueueRemoval::beforeCurrent;
    }
    if (i > index) return QueueRemoval::afterCurrent;
    index = std::clamp(index, 0, int(queue.size()) - 1);
    return QueueRemoval::current;
}

}  // namespace nas
