/*
 * Pure rules for the seek bar's length and for where a seek may go, with zero or negative
 * durations treated as unknown.
 */
#include "core/playback_timeline.h"

#include <algorithm>

namespace nas {

using std::chrono::duration_cast;
using std::chrono::milliseconds;

Micros timelineDuration(Micros local, Micros reported) {
    if (reported > Micros::zero()) return reported;
    if (local > Micros::zero()) return local;
    return Micros::zero();
}

bool seekNeedsJump(Micros loadedEnd, Micros streamStart, Micros target) {
    if (target < streamStart) return true;
    // Compares whole milliseconds with 800 ms of tolerance: with 10.000 s loaded, 10.800 s stays
    // in the stream and 10.801 s jumps.
    return duration_cast<milliseconds>(target).count() > duration_cast<milliseconds>(loadedEnd).count() + 800;
}

Micros seekLimit(bool transcoding, Micros local, Micros reported) {
    const Micros total = timelineDuration(local, reported);
    // While transcoding, 5 minutes local and 20 reported limit a seek to 5.
    return transcoding && local > Micros::zero() ? std::min(local, total) : total;
}

}  // namespace nas
