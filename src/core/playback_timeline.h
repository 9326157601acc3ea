#pragma once

#include <chrono>

namespace nas {

using Micros = std::chrono::microseconds;

// The length the seek bar shows: the server's full length when known, else what the engine reports.
Micros timelineDuration(Micros local, Micros reported);
// Whether a seek must leave the running transcoded stream (before its start, or past what it has loaded).
bool seekNeedsJump(Micros loadedEnd, Micros streamStart, Micros target);
// The furthest a seek may go.
Micros seekLimit(bool transcoding, Micros local, Micros reported);

}  // namespace nas
